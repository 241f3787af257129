#pragma once

// The pure steps of a statement import: which engine endpoint reads a file
// and the body it is sent in, which of a statement's rows are committed and
// how they are numbered, the closing-balance anchor, the commit body, and the
// notice that sums up the run. Plain functions of values, so the Store runs
// them on its worker threads.

#include "records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The engine refuses anything larger; checked on the bytes read, before base64.
inline constexpr qint64 maxStatementBytes = 12'000'000;
// Rows dated before this are skipped: no month before January 2000 is shown.
inline const QString earliestStatementDate = QStringLiteral("2000-01-01");

// "csv" for a .csv file, "pdf" for a .pdf file (any letter case), else absent.
std::optional<QString> statementEndpoint(const QString &fileName);

// The body of "pdf" or "csv" for a file's bytes: {"file":"<base64>"}.
QByteArray statementReadBody(const QByteArray &fileBytes);

// One statement row as "statement-commit" takes it.
struct CommitRow {
    QString date;
    QString description;
    Pence amount = 0;
    // 1 for the first row of its date, description and amount in the file,
    // then 2, 3…
    qint64 occurrence = 1;
    std::optional<qint64> match;
};

// The rows of one statement ready for "statement-commit", or the reason the
// whole file is refused. Plain values, so that a statement of 100,000 rows is
// prepared and written without a JSON object per row.
struct CommitRows {
    // What every row carries: the bank account and the file it came from.
    qint64 account = 0;
    QString fileHash;
    QString fileName;
    QString path;
    std::vector<CommitRow> rows;
    // The newest committed "yyyy-MM-dd" date; empty when nothing is committed.
    QString latestDate;
    // The last four digits of the account number the file prints, sent so
    // the engine keeps them with the statement.
    std::optional<QString> accountEnding;
    // The kind of account the read said the file is of, sent back with the
    // commit so the engine keeps it with the statement.
    std::optional<QString> accountKind;
    // The day the read said the file dates its payments by, sent back so
    // the engine pairs and keeps the file by it.
    std::optional<QString> dates;
    // Set when the file must not be committed at all.
    std::optional<QString> failure;
};

// Every row must be complete (a real "yyyy-MM-dd" date written exactly so, an
// amount, a description that is not blank) or nothing of the file is saved;
// complete rows before 2000 are skipped. Rows that repeat the same date,
// description and amount within the file are numbered 1, 2, 3… so that the
// engine can tell them from a re-import of the same payment.
CommitRows commitRows(const ParsedStatement &statement, qint64 account, const QString &fileName,
                      const QString &path);

// The engine's balance anchor: a closing balance on a date.
struct CommitAnchor {
    qint64 account = 0;
    Pence amount = 0;
    QString date;
    QString fileHash;
    bool operator==(const CommitAnchor &) const = default;
};

// The closing balance of a reconciled statement with a closing date; absent
// otherwise.
std::optional<CommitAnchor> balanceAnchor(const ParsedStatement &statement, qint64 account);

// The body of "statement-commit" as compact JSON text:
// {"balance_anchors":[…],"rows":[…]}, keys in the order QJsonDocument writes
// them, the anchors only when there is one.
QByteArray commitBodyText(const CommitRows &rows, const std::optional<CommitAnchor> &anchor);

// "7 transactions added · 3 already saved and skipped.", then the lines on
// single files (from another account, amounts not read), the candidates line
// and the failure lines when there are any.
QString importNotice(qint64 added, qint64 duplicates, qsizetype candidateCount, const QStringList &failures,
                     const QStringList &fileNotes = {});

// The account endings of the statements already saved to `account`, newest
// first, each once.
QStringList savedAccountEndings(const std::vector<SavedStatement> &statements, qint64 account);

// "October.pdf is from the account ending 8765; your earlier statements are
// from the account ending 4321." when the file prints an ending none of the
// earlier statements has; absent when it prints none, or when no earlier
// statement printed one.
std::optional<QString> otherAccountNote(const QString &fileName, const std::optional<QString> &ending,
                                        const QStringList &earlierEndings);

// "October.pdf: 3 amounts were not read as transactions, so they were not
// saved." when the reader found lines with amounts it could not place in any
// transaction; absent when it read every amount.
std::optional<QString> unreadAmountsNote(const QString &fileName, std::optional<qint64> unreadAmounts);
