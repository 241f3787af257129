#include "storage/item_document.h"

#include "item_fields.h"
#include "records_json.h"

#include <QRegularExpression>

namespace {

QSet<QString> itemKeys(bool engineOwnedOnly)
{
    QSet<QString> keys;
    forEachItemField([&](const auto &field) {
        if (!engineOwnedOnly || field.owner == FieldOwner::Engine)
            keys.insert(QString::fromLatin1(field.key));
    });
    return keys;
}

} // namespace

const QSet<QString> &itemFieldNames()
{
    static const QSet<QString> names = itemKeys(false);
    return names;
}

const QSet<QString> &engineOwnedFieldNames()
{
    static const QSet<QString> names = itemKeys(true);
    return names;
}

bool isKeepableUnknownKey(const QString &key)
{
    // Anchored whole: "$" alone would let a final newline through.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z0-9_]{0,63}")));
    return pattern.match(key).hasMatch();
}

QJsonObject itemDocument(const Item &item, const QJsonObject &unknownKeys)
{
    QJsonObject document = toJson(item);
    document.remove(QStringLiteral("id"));
    document.remove(QStringLiteral("kind"));
    for (const QString &key : engineOwnedFieldNames())
        document.remove(key);
    for (auto it = unknownKeys.begin(); it != unknownKeys.end(); ++it)
        document.insert(it.key(), it.value());
    return document;
}

QJsonObject unknownKeysOf(const QJsonObject &object)
{
    QJsonObject unknown;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!itemFieldNames().contains(it.key()))
            unknown.insert(it.key(), it.value());
    }
    return unknown;
}
