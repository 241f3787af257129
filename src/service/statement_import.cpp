#include "statement_import.h"

#include "dates.h"
#include "text_trim.h"

#include <QHash>

std::optional<QString> statementEndpoint(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    const QString extension = fileName.mid(dot + 1).toLower();
    if (extension == QLatin1String("csv") || extension == QLatin1String("pdf"))
        return extension;
    return std::nullopt;
}

namespace {

bool isComplete(const ParsedRow &row)
{
    // dateFromIso is strict: 2024-02-30 and 2024-2-3 are not record dates.
    if (!row.date || !dateFromIso(*row.date))
        return false;
    if (!row.amount)
        return false;
    return !trimSpacesAndTabs(row.description).isEmpty();
}

} // namespace

CommitRows commitRows(const ParsedStatement &statement, qint64 account, const QString &fileName,
                      const QString &path)
{
    CommitRows result;
    if (statement.rows.empty()) {
        result.failure = QStringLiteral("No transactions recognised; nothing saved.");
        return result;
    }
    QHash<QString, qint64> occurrences;
    for (const ParsedRow &row : statement.rows) {
        if (!isComplete(row)) {
            result = CommitRows{};
            result.failure =
                QStringLiteral("A transaction could not be read reliably; nothing from this file was saved.");
            return result;
        }
        if (*row.date < earliestStatementDate)
            continue;
        const QString key = *row.date + QLatin1Char('|') + row.description + QLatin1Char('|')
            + QString::number(*row.amount);
        const qint64 occurrence = ++occurrences[key];
        QJsonObject object{
            {QStringLiteral("account"), account},
            {QStringLiteral("date"), *row.date},
            {QStringLiteral("description"), row.description},
            {QStringLiteral("amount"), *row.amount},
            {QStringLiteral("occurrence"), occurrence},
            {QStringLiteral("file_hash"), statement.file_hash},
            {QStringLiteral("file_name"), fileName},
            {QStringLiteral("original_path"), path},
        };
        if (row.match)
            object.insert(QStringLiteral("match"), *row.match);
        result.rows.append(object);
        if (*row.date > result.latestDate)
            result.latestDate = *row.date;
    }
    if (result.rows.isEmpty())
        result.failure = QStringLiteral("No supported transactions found.");
    return result;
}

std::optional<QJsonObject> balanceAnchor(const ParsedStatement &statement, qint64 account)
{
    if (!statement.reconciled || !statement.closing || !statement.closing_date)
        return std::nullopt;
    return QJsonObject{
        {QStringLiteral("account"), account},
        {QStringLiteral("amount"), *statement.closing},
        {QStringLiteral("date"), *statement.closing_date},
        {QStringLiteral("file_hash"), statement.file_hash},
    };
}

QJsonObject commitBody(const CommitRows &rows, const std::optional<QJsonObject> &anchor)
{
    QJsonObject body{{QStringLiteral("rows"), rows.rows}};
    if (anchor)
        body.insert(QStringLiteral("balance_anchors"), QJsonArray{*anchor});
    return body;
}

QString importNotice(qint64 added, qint64 duplicates, qsizetype candidateCount, const QStringList &failures)
{
    QString notice = QString::number(added) + QStringLiteral(" transactions added \u00B7 ")
        + QString::number(duplicates) + QStringLiteral(" already saved and skipped.");
    if (candidateCount > 0) {
        notice += QLatin1Char('\n') + QString::number(candidateCount)
            + QStringLiteral(" possible regular bills and income found. Review them next.");
    }
    if (!failures.isEmpty())
        notice += QStringLiteral("\n\n") + failures.join(QLatin1Char('\n'));
    return notice;
}
