#pragma once

// The SQL of saving one item. Run inside Storage::write.

#include "records.h"

#include <QJsonObject>
#include <QString>

#include <SQLiteCpp/Database.h>

#include <optional>

struct StoredItem {
    Item item;               // id, kind, document fields and statement_keys
    QJsonObject unknownKeys; // document keys the record type does not name
    QJsonObject document;    // the stored document as it is
};

// Decodes one stored row; throws DecodeError for a document that is not a
// valid item (a damaged or foreign file).
StoredItem decodeStoredItem(qint64 id, const QString &kind, const QByteArray &document,
                            const QByteArray &statementKeys);

std::optional<StoredItem> readStoredItem(SQLite::Database &db, qint64 id);
qint64 storedItemCount(SQLite::Database &db);
// The settings record with the lowest id, if any.
std::optional<StoredItem> firstStoredSettings(SQLite::Database &db);
// Ids of account items whose document marks them primary.
std::vector<qint64> primaryMarkedAccounts(SQLite::Database &db);

// Inserts a new item and returns its id: one global sequence over all kinds,
// never reused.
qint64 insertItem(SQLite::Database &db, const QString &kind, bool active, const QJsonObject &document,
                  const QString &updatedAt);
void updateItem(SQLite::Database &db, qint64 id, bool active, const QJsonObject &document, const QString &updatedAt);
