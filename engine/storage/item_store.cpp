#include "storage/item_store.h"

#include "json_text.h"
#include "records_json.h"
#include "storage/item_document.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <SQLiteCpp/Statement.h>

namespace {

std::string documentText(const QJsonObject &document)
{
    return QJsonDocument(document).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

StoredItem decodeStoredItem(qint64 id, const QString &kind, const QByteArray &document,
                            const QByteArray &statementKeys)
{
    StoredItem stored;
    // Stored documents are our own output, read exactly all the same: money
    // never passes through double.
    stored.document = parseJsonText(document, nullptr).toObject();
    stored.unknownKeys = unknownKeysOf(stored.document);
    QJsonObject fields = stored.document;
    for (auto it = stored.unknownKeys.begin(); it != stored.unknownKeys.end(); ++it)
        fields.remove(it.key());
    fields.insert(QStringLiteral("id"), id);
    fields.insert(QStringLiteral("kind"), kind);
    const QJsonArray keys = parseJsonText(statementKeys, nullptr).toArray();
    if (!keys.isEmpty())
        fields.insert(QStringLiteral("statement_keys"), keys);
    stored.item = itemFromJson(fields);
    return stored;
}

std::optional<StoredItem> readStoredItem(SQLite::Database &db, qint64 id)
{
    SQLite::Statement query(db, "SELECT kind, doc, statement_keys FROM items WHERE id = ?");
    query.bind(1, static_cast<int64_t>(id));
    if (!query.executeStep())
        return std::nullopt;
    return decodeStoredItem(id, QString::fromStdString(query.getColumn(0).getString()),
                            QByteArray::fromStdString(query.getColumn(1).getString()),
                            QByteArray::fromStdString(query.getColumn(2).getString()));
}

qint64 storedItemCount(SQLite::Database &db)
{
    SQLite::Statement query(db, "SELECT count(*) FROM items");
    return query.executeStep() ? query.getColumn(0).getInt64() : 0;
}

std::optional<StoredItem> firstStoredSettings(SQLite::Database &db)
{
    SQLite::Statement query(db, "SELECT id FROM items WHERE kind = 'settings' ORDER BY id LIMIT 1");
    if (!query.executeStep())
        return std::nullopt;
    return readStoredItem(db, query.getColumn(0).getInt64());
}

std::vector<qint64> primaryMarkedAccounts(SQLite::Database &db)
{
    SQLite::Statement query(db, "SELECT id FROM items WHERE kind = 'account' "
                                "AND json_extract(doc, '$.is_primary') IS 1 ORDER BY id");
    std::vector<qint64> ids;
    while (query.executeStep())
        ids.push_back(query.getColumn(0).getInt64());
    return ids;
}

qint64 insertItem(SQLite::Database &db, const QString &kind, bool active, const QJsonObject &document,
                  const QString &updatedAt)
{
    SQLite::Statement insert(db, "INSERT INTO items(kind, active, doc, updated_at) VALUES (?, ?, ?, ?)");
    insert.bind(1, kind.toStdString());
    insert.bind(2, active ? 1 : 0);
    insert.bind(3, documentText(document));
    insert.bind(4, updatedAt.toStdString());
    insert.exec();
    return db.getLastInsertRowid();
}

void updateItem(SQLite::Database &db, qint64 id, bool active, const QJsonObject &document, const QString &updatedAt)
{
    SQLite::Statement update(db, "UPDATE items SET active = ?, doc = ?, updated_at = ? WHERE id = ?");
    update.bind(1, active ? 1 : 0);
    update.bind(2, documentText(document));
    update.bind(3, updatedAt.toStdString());
    update.bind(4, static_cast<int64_t>(id));
    update.exec();
}
