#include "http/request.h"

#include <QJsonDocument>

Reply jsonReply(const QJsonObject &object)
{
    return Reply{200, QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

Reply errorReply(int status, const QString &text)
{
    return Reply{status, QJsonDocument(QJsonObject{{QStringLiteral("error"), text}}).toJson(QJsonDocument::Compact)};
}
