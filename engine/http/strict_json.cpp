#include "http/strict_json.h"

#include "json_text.h"

namespace {

constexpr JsonTextRules strictRules{maxJsonDepth, true, true};

} // namespace

bool isStrictJsonObject(const QByteArray &text)
{
    // The same rules without building anything; the first byte that is not
    // white space tells an object from any other value.
    qsizetype first = 0;
    while (first < text.size() && (text[first] == ' ' || text[first] == '\t' || text[first] == '\n' || text[first] == '\r'))
        ++first;
    return first < text.size() && text[first] == '{' && isValidJsonText(text, strictRules);
}

std::optional<QJsonObject> parseStrictJsonObject(const QByteArray &text)
{
    // The model's parser keeps integers exact, where QJsonDocument would
    // clamp or round some literals without a word; the rules add what a body
    // from outside must not do. One pass: a 100,000-row statement is read once.
    QString error;
    const QJsonValue value = parseJsonText(text, &error, strictRules);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}
