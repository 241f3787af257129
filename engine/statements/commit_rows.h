#pragma once

// The rows and closing balances a statement commit sends, as plain values:
// the pairing decisions take them, and storage saves them.

#include "records.h"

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
};

struct CommitAnchor {
    qint64 account = 0;
    QString date;
    Pence amount = 0;
    QString fileHash;
};
