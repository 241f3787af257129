// The engine's strict request parser and the model's JSON text reader on
// arbitrary bytes: they must agree with themselves, and what the strict
// parser accepts must survive a round trip.

#include "http/strict_json.h"
#include "json_text.h"

#include <QJsonDocument>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QJsonObject> strict = parseStrictJsonObject(text);
    if (strict.has_value() != isStrictJsonObject(text))
        failure("the syntax check and the parser disagree");
    if (strict) {
        const QByteArray again = QJsonDocument(*strict).toJson(QJsonDocument::Compact);
        const std::optional<QJsonObject> reread = parseStrictJsonObject(again);
        if (!reread || *reread != *strict)
            failure("an accepted object does not survive a round trip");
    }
    QString error;
    const QJsonValue value = parseJsonText(text, &error);
    if (value.isUndefined() == error.isEmpty())
        failure("the text reader returned neither a value nor an error");
    return 0;
}
