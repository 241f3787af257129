#pragma once

// What the engine's computations read: the stored records as plain values,
// loaded by storage in one read transaction. Nothing here touches SQL or HTTP.

#include "records.h"

#include <QSet>
#include <QString>

#include <vector>

struct BalanceAnchor {
    qint64 id = 0;
    qint64 account = 0;
    QString date;
    Pence amount = 0;
    QString file_hash;
};

// A row of a statement file that stands for a payment another file of the
// account saved (the commit paired the two): the file, the day the file
// printed the row on, and the saved payment's transaction id.
struct PairedRow {
    QString file_hash;
    QString date;
    qint64 payment = 0;
    // The text the file printed, where it holds a run of seven digits or
    // more (the only texts that can name an account number); else empty.
    QString description;
};

struct Household {
    // Every item, deleted ones included, ascending id, as stored: user-owned
    // fields plus `statement_keys`; engine-owned fields not yet filled.
    std::vector<Item> items;
    // Every saved transaction by (date, id); `match` and `file_hash` as stored.
    std::vector<Transaction> transactions;
    std::vector<BalanceAnchor> anchors;
    // Every row a file printed that another file's payment stands for, so
    // what each file printed is known whichever file was saved first.
    std::vector<PairedRow> pairedRows;
    // The files of statements shown to be of another account than the one
    // they were saved to (filesOfOtherAccounts): neither their closing
    // balances nor their rows tell that account's balance.
    QSet<QString> otherAccountFiles;
};
