/*
 * Turns the stored fields of one imported statement into the text its list row shows, and decides
 * whether its PDF can be offered. The text functions depend on their arguments alone, and where
 * data may be absent they answer with a fallback or no value. The PDF check asks the disk on each
 * call, so its answer can change between calls.
 */
#include "saved_statement_rows.h"

#include "counted_noun.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

QString uploadDate(const std::optional<QString> &savedAt)
{
    const QString notRecorded = QStringLiteral("Not recorded");
    if (!savedAt || savedAt->isEmpty())
        return notRecorded;
    // Qt's ISO reader also takes a bare date or a time without a zone, which
    // name no instant; only the internet date-time form is accepted.
    static const QRegularExpression internetForm(QRegularExpression::anchoredPattern(
        QStringLiteral(R"([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]+)?(Z|[+-][0-9]{2}:[0-9]{2}))")));
    if (!internetForm.match(*savedAt).hasMatch())
        return notRecorded;
    // The pattern checks only the shape: 2025-13-40T10:00:00Z passes it but names no real date,
    // which shows up here as an invalid moment.
    const QDateTime moment = QDateTime::fromString(*savedAt, Qt::ISODateWithMs);
    if (!moment.isValid())
        return notRecorded;
    // The day can move: 2025-07-01T23:30:00Z is already 00:30 in London on summer time, so it
    // reads "Wed 2 Jul 25".
    const QDateTime london = moment.toTimeZone(QTimeZone("Europe/London"));
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(london, QStringLiteral("ddd d MMM yy"));
}

QString statementAccountName(const std::optional<Snapshot> &snapshot, qint64 account)
{
    if (snapshot) {
        for (const Item &item : snapshot->items) {
            if (item.id && *item.id == account)
                return item.title();
        }
    }
    return QStringLiteral("Account");
}

QString statementAccountLine(const QString &accountName, qint64 transactionCount)
{
    return accountName + QStringLiteral(" \u00B7 ") + countedNoun(transactionCount, QStringLiteral("saved transaction"));
}

std::optional<QString> statementSpanLine(const SavedStatement &statement)
{
    if (!statement.start || !statement.end)
        return std::nullopt;
    return QStringLiteral("Transactions: ") + *statement.start + QStringLiteral(" to ") + *statement.end;
}

bool canOpenOriginalPdf(const std::optional<QString> &originalPath)
{
    if (!originalPath || !originalPath->toLower().endsWith(QStringLiteral(".pdf")))
        return false;
    return QFileInfo(*originalPath).isFile();
}
