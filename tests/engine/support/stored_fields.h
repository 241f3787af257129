#pragma once

// Saved records compared field for field, as the routes give them back:
// each as one line of its fields but its id, so a failing comparison prints
// both sides.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
