#pragma once

// The rows and closing balances a statement commit sends, as plain values:
// the pairing decisions take them, and storage saves them; and what the
// commit did with them.

#include "records.h"
#include "statements/file_dating.h"

#include <QString>

#include <optional>

struct CommitRow {
    qint64 account = 0;
    QString date;
    QString description;
    Pence amount = 0;
    qint64 occurrence = 1;
    QString fileHash;
    QString fileName;
    QString originalPath;
    std::optional<qint64> match;
    // Which day the row's file dates it by, the same for every row of a
    // file: what the file's read found, else what the commit said.
    FileDating dating = FileDating::Unknown;
};

struct CommitAnchor {
    qint64 account = 0;
    QString date;
    Pence amount = 0;
    QString fileHash;
};

struct CommitCounts {
    qint64 added = 0;
    qint64 duplicates = 0;
    qint64 pairedAgain = 0; // accounts whose files were all paired again
    // Files new to the records paired while their rows were looked up: the
    // pairing stood (none of their rows was found stored), or was done
    // again after the look-up.
    qint64 pairedBeforeLookUp = 0;
    qint64 pairedAfterLookUp = 0;
    // Closing balances kept but not applied to their account: the commit's
    // files print another ending than the account's own statements.
    qint64 balancesAside = 0;
};
