#include "http/strict_json.h"

#include "json_text.h"

bool isStrictJsonObject(const QByteArray &text)
{
    return parseStrictJsonObject(text).has_value();
}

std::optional<QJsonObject> parseStrictJsonObject(const QByteArray &text)
{
    // The model's parser keeps integers exact, where QJsonDocument would
    // clamp or round some literals without a word; the rules add what a body
    // from outside must not do. One pass: a 100,000-row statement is read once.
    constexpr JsonTextRules strictRules{maxJsonDepth, true, true};
    QString error;
    const QJsonValue value = parseJsonText(text, &error, strictRules);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}
