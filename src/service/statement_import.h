#pragma once

// The pure steps of a statement import: which engine endpoint reads a file,
// which of a statement's rows are committed and how they are numbered, the
// closing-balance anchor, and the notice that sums up the run.

#include "records.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The engine refuses anything larger; checked on the bytes read, before base64.
inline constexpr qint64 maxStatementBytes = 12'000'000;
// Rows dated before this are skipped: no month before January 2000 is shown.
inline const QString earliestStatementDate = QStringLiteral("2000-01-01");

// "csv" for a .csv file, "pdf" for a .pdf file (any letter case), else absent.
std::optional<QString> statementEndpoint(const QString &fileName);

// The rows of one statement ready for "statement-commit", or the reason the
// whole file is refused.
struct CommitRows {
    QJsonArray rows;
    // The newest committed "yyyy-MM-dd" date; empty when nothing is committed.
    QString latestDate;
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

// The closing balance of a reconciled statement with a closing date, as the
// engine's balance anchor; absent otherwise.
std::optional<QJsonObject> balanceAnchor(const ParsedStatement &statement, qint64 account);

// The body of "statement-commit".
QJsonObject commitBody(const CommitRows &rows, const std::optional<QJsonObject> &anchor);

// "7 transactions added · 3 already saved and skipped.", then the candidates
// line and the failure lines when there are any.
QString importNotice(qint64 added, qint64 duplicates, qsizetype candidateCount, const QStringList &failures);
