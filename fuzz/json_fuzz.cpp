// The engine's strict request parser and the model's JSON text readers on
// arbitrary bytes: the check without building, the reader value by value and
// the parser must agree, and what the strict parser accepts must survive a
// round trip.

#include "http/strict_json.h"
#include "json_text.h"

#include <QHash>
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

// Reads the next value value by value. Whether it steps into an object or
// array, or takes it whole, follows the bits of `choices` in turn, so runs
// try many mixes of the reader's calls at every depth.
void pullValue(JsonPullReader &reader, quint32 &choices)
{
    const bool stepIn = (choices & 1) != 0;
    choices = (choices >> 1) | (choices << 31);
    QByteArrayView key;
    if (stepIn && reader.nextIsObject()) {
        reader.beginObject();
        while (reader.nextKey(key))
            pullValue(reader, choices);
        return;
    }
    if (stepIn && reader.nextIsArray()) {
        reader.beginArray();
        while (reader.nextElement())
            pullValue(reader, choices);
        return;
    }
    if (!reader.plainString())
        reader.readValue();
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
    for (quint32 choices : {~quint32(0), quint32(qHash(text))}) {
        JsonPullReader reader(text, strictJsonRules);
        pullValue(reader, choices);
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
