#pragma once

// What the collections panel lists and saves, as plain functions over the
// records, so each rule is checked without a widget.

#include "app_error.h"
#include "records.h"

#include <QDate>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

enum class CollectionFace { Accounts, Reserves, Settings };

// "accounts" → "Your accounts", "reserves" → "Keep some money back", anything
// else "Settings & backups".
QString collectionTitle(const QString &kind);
// "tools" is the settings face, "accounts" the accounts face, anything else
// (including an unknown kind) the reserves face.
CollectionFace collectionFace(const QString &kind);

// One clickable row: the record it opens and the texts it shows.
struct CollectionRow {
    Item record;
    QString title;
    QString amount;
};

// Current accounts, savings pots included, in snapshot order, with their
// balance ("—" when unknown).
std::vector<CollectionRow> accountRows(const std::vector<Item> &items);
// Current allocations, in snapshot order, with the sum kept back.
std::vector<CollectionRow> allocationRows(const std::vector<Item> &items);
// Deleted bills, income, accounts, goals and allocations, in snapshot order;
// a settings record is never listed, deleted or not.
std::vector<CollectionRow> deletedRows(const std::vector<Item> &items);

// The first current settings record, if any.
std::optional<Item> settingsRecord(const std::vector<Item> &items);
// The buffer field's text when the panel opens: "%.2f" pounds or empty.
QString bufferFieldText(const std::vector<Item> &items);

// The record to send for a typed buffer: the existing settings record with
// only `buffer` changed, or a new one holding nothing but its kind and the
// buffer. Blank text clears the buffer. An unreadable amount gives the
// message to show instead.
std::variant<Item, AppError> bufferRecord(const std::vector<Item> &items, const QString &typed);

// The new allocation the reserves' add button opens the editor on (the
// accounts' button opens newBankAccount, as the accounts card does).
Item newAllocationRecord();
