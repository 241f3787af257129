// The engine's strict request parser and the model's JSON text readers on
// arbitrary bytes: the check without building, the reader value by value and
// the parser must agree, and what the strict parser accepts must survive a
// round trip.

#include "http/strict_json.h"
#include "json_text.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void failure(const char *what)
{
    std::fprintf(stderr, "JSON rule broken: %s\n", what);
    std::abort();
}

// Equal after writing and reading back. A number the reader cannot hold
// exactly (beyond the double range, or a whole double Qt would pass off as
// an integer) is read as NaN by design, and JSON writes NaN as null.
bool sameAfterRoundTrip(const QJsonValue &before, const QJsonValue &after)
{
    if (before.isDouble() && !std::isfinite(before.toDouble()))
        return after.isNull();
    if (before.isObject()) {
        const QJsonObject a = before.toObject();
        const QJsonObject b = after.toObject();
        if (!after.isObject() || a.size() != b.size())
            return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key()) || !sameAfterRoundTrip(it.value(), b.value(it.key())))
                return false;
        }
        return true;
    }
    if (before.isArray()) {
        const QJsonArray a = before.toArray();
        const QJsonArray b = after.toArray();
        if (!after.isArray() || a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!sameAfterRoundTrip(a.at(i), b.at(i)))
                return false;
        }
        return true;
    }
    return before == after;
}

// Reads the next value value by value, stepping into objects and arrays down
// to `stepInto` levels and taking each deeper value whole, as the statement
// routes read their bodies.
void pullValue(JsonPullReader &reader, int stepInto)
{
    QByteArrayView key;
    if (stepInto > 0 && reader.beginObject()) {
        while (reader.nextKey(key))
            pullValue(reader, stepInto - 1);
    } else if (stepInto > 0 && reader.beginArray()) {
        while (reader.nextElement())
            pullValue(reader, stepInto - 1);
    } else if (!reader.plainString()) {
        reader.readValue();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QJsonObject> strict = parseStrictJsonObject(text);
    const bool strictValue = !parseJsonText(text, nullptr, strictJsonRules).isUndefined();
    if (strict && !strictValue)
        failure("the strict object is not a strict value");
    if (strictValue != isValidJsonText(text, strictJsonRules))
        failure("the syntax check and the parser disagree");
    for (const int stepInto : {1, 3}) {
        JsonPullReader reader(text, strictJsonRules);
        pullValue(reader, stepInto);
        if (reader.finished() != strictValue || reader.finished() == reader.failed())
            failure("the reader value by value and the parser disagree");
    }
    if (strict) {
        const QByteArray again = QJsonDocument(*strict).toJson(QJsonDocument::Compact);
        const std::optional<QJsonObject> reread = parseStrictJsonObject(again);
        if (!reread || !sameAfterRoundTrip(*strict, *reread))
            failure("an accepted object does not survive a round trip");
    }
    QString error;
    const QJsonValue value = parseJsonText(text, &error);
    if (value.isUndefined() == error.isEmpty())
        failure("the text reader returned neither a value nor an error");
    return 0;
}
