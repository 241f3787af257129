#pragma once

// Saved records compared field for field, as the routes give them back:
// each as one line of its fields but its id, so a failing comparison prints
// both sides; their ids compared apart.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

#include <algorithm>
#include <string>
#include <vector>

inline std::string storedFields(const QJsonObject &record)
{
    QJsonObject fields = record;
    fields.remove("id");
    return QJsonDocument(fields).toJson(QJsonDocument::Compact).toStdString();
}

// Every record's fields, sorted, so the order they were saved in is left out.
inline std::vector<std::string> storedFieldsOf(const QJsonArray &records)
{
    std::vector<std::string> fields;
    for (const QJsonValue &value : records)
        fields.push_back(storedFields(value.toObject()));
    std::sort(fields.begin(), fields.end());
    return fields;
}

// Every record's id, sorted.
inline std::vector<qint64> storedIds(const QJsonArray &records)
{
    std::vector<qint64> ids;
    for (const QJsonValue &value : records)
        ids.push_back(value.toObject().value("id").toInteger());
    std::sort(ids.begin(), ids.end());
    return ids;
}
