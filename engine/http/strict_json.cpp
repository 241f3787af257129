#include "http/strict_json.h"

std::optional<QJsonObject> parseStrictJsonObject(const QByteArray &text)
{
    // The model's parser keeps integers exact, where QJsonDocument would
    // clamp or round some literals without a word; the rules add what a body
    // from outside must not do.
    QString error;
    const QJsonValue value = parseJsonText(text, &error, strictJsonRules);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}
