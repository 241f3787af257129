/*
 * Builds JSON replies as compact UTF-8 text, leaving `generation` empty in each, so the shell
 * sends no generation header unless the handler sets one on the returned Reply.
 */
#include "http/request.h"

#include <QJsonDocument>

Reply jsonReply(const QJsonObject &object)
{
    return Reply{200, QJsonDocument(object).toJson(QJsonDocument::Compact), std::nullopt};
}

Reply errorReply(int status, const QString &text)
{
    return Reply{status, QJsonDocument(QJsonObject{{QStringLiteral("error"), text}}).toJson(QJsonDocument::Compact), std::nullopt};
}

Reply errorReply(int status, const QString &text, const QString &cause)
{
    return Reply{status, QJsonDocument(QJsonObject{{QStringLiteral("error"), text}, {QStringLiteral("cause"), cause}})
                             .toJson(QJsonDocument::Compact), std::nullopt};
}
