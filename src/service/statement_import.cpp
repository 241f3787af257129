#include "statement_import.h"

#include "counted_noun.h"
#include "dates.h"
#include "records_json.h"
#include "text_trim.h"

#include <QHash>

#include <charconv>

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

QByteArray statementReadBody(const QByteArray &fileBytes)
{
    // Base64 needs no escaping in a JSON string.
    const QByteArray encoded = fileBytes.toBase64();
    QByteArray body;
    body.reserve(encoded.size() + 12);
    body += "{\"file\":\"";
    body += encoded;
    body += "\"}";
    return body;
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
    result.account = account;
    result.fileHash = statement.file_hash;
    result.accountEnding = statement.account_ending;
    result.accountKind = statement.account_kind;
    result.dates = statement.dates;
    result.fileName = fileName;
    result.path = path;
    result.rows.reserve(statement.rows.size());
    QHash<QString, qint64> occurrences;
    occurrences.reserve(qsizetype(statement.rows.size()));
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
        result.rows.push_back(CommitRow{*row.date, row.description, *row.amount, occurrence, row.match});
        if (*row.date > result.latestDate)
            result.latestDate = *row.date;
    }
    if (result.rows.empty()) {
        result = CommitRows{};
        result.failure = QStringLiteral("No supported transactions found.");
    }
    return result;
}

std::optional<CommitAnchor> balanceAnchor(const ParsedStatement &statement, qint64 account)
{
    if (!statement.reconciled || !statement.closing || !statement.closing_date)
        return std::nullopt;
    return CommitAnchor{account, *statement.closing, *statement.closing_date, statement.file_hash};
}

namespace {

void appendNumber(QByteArray &out, qint64 value)
{
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr - digits);
}

} // namespace

QByteArray commitBodyText(const CommitRows &rows, const std::optional<CommitAnchor> &anchor)
{
    // The strings every row repeats are escaped once.
    QByteArray account;
    appendNumber(account, rows.account);
    QByteArray fileHash;
    appendJsonString(fileHash, rows.fileHash);
    QByteArray fileName;
    appendJsonString(fileName, rows.fileName);
    QByteArray path;
    appendJsonString(path, rows.path);

    QByteArray out;
    // Room for the fixed text and the shared strings of every row, plus a
    // typical date and description, so the body grows without copying.
    const qsizetype perRow = 140 + account.size() + fileHash.size() + fileName.size() + path.size() + 40;
    out.reserve(64 + perRow * qsizetype(rows.rows.size()));
    out += '{';
    if (rows.accountEnding) {
        out += "\"account_ending\":";
        appendJsonString(out, *rows.accountEnding);
        out += ',';
    }
    if (rows.accountKind) {
        out += "\"account_kind\":";
        appendJsonString(out, *rows.accountKind);
        out += ',';
    }
    if (rows.dates) {
        out += "\"dates\":";
        appendJsonString(out, *rows.dates);
        out += ',';
    }
    if (anchor) {
        out += "\"balance_anchors\":[{\"account\":";
        appendNumber(out, anchor->account);
        out += ",\"amount\":";
        appendNumber(out, anchor->amount);
        out += ",\"date\":";
        appendJsonString(out, anchor->date);
        out += ",\"file_hash\":";
        appendJsonString(out, anchor->fileHash);
        out += "}],";
    }
    out += "\"rows\":[";
    bool first = true;
    for (const CommitRow &row : rows.rows) {
        out += first ? "{\"account\":" : ",{\"account\":";
        first = false;
        out += account;
        out += ",\"amount\":";
        appendNumber(out, row.amount);
        out += ",\"date\":";
        appendJsonString(out, row.date);
        out += ",\"description\":";
        appendJsonString(out, row.description);
        out += ",\"file_hash\":";
        out += fileHash;
        out += ",\"file_name\":";
        out += fileName;
        if (row.match) {
            out += ",\"match\":";
            appendNumber(out, *row.match);
        }
        out += ",\"occurrence\":";
        appendNumber(out, row.occurrence);
        out += ",\"original_path\":";
        out += path;
        out += '}';
    }
    out += "]}";
    return out;
}

QString importNotice(qint64 added, qint64 duplicates, qsizetype candidateCount, const QStringList &failures,
                     const QStringList &fileNotes)
{
    QString notice = countedNoun(added, QStringLiteral("transaction")) + QStringLiteral(" added \u00B7 ")
        + QString::number(duplicates) + QStringLiteral(" already saved and skipped.");
    for (const QString &note : fileNotes)
        notice += QLatin1Char('\n') + note;
    if (candidateCount > 0) {
        notice += QLatin1Char('\n') + QString::number(candidateCount)
            + (candidateCount == 1 ? QStringLiteral(" possible regular bill or income found. Review it next.")
                                   : QStringLiteral(" possible regular bills and income found. Review them next."));
    }
    if (!failures.isEmpty())
        notice += QStringLiteral("\n\n") + failures.join(QLatin1Char('\n'));
    return notice;
}

QStringList savedAccountEndings(const std::vector<SavedStatement> &statements, qint64 account)
{
    QStringList endings;
    for (const SavedStatement &statement : statements) {
        if (statement.account == account && statement.account_ending && !endings.contains(*statement.account_ending))
            endings.append(*statement.account_ending);
    }
    return endings;
}

std::optional<QString> otherAccountNote(const QString &fileName, const std::optional<QString> &ending,
                                        const QStringList &earlierEndings)
{
    if (!ending || earlierEndings.isEmpty() || earlierEndings.contains(*ending))
        return std::nullopt;
    QString earlier;
    if (earlierEndings.size() == 1) {
        earlier = QStringLiteral("the account ending ") + earlierEndings.front();
    } else {
        earlier = QStringLiteral("the accounts ending ") + earlierEndings.mid(0, earlierEndings.size() - 1).join(QStringLiteral(", "))
            + QStringLiteral(" and ") + earlierEndings.back();
    }
    return fileName + QStringLiteral(" is from the account ending ") + *ending
        + QStringLiteral("; your earlier statements are from ") + earlier + QLatin1Char('.');
}

std::optional<QString> unreadAmountsNote(const QString &fileName, std::optional<qint64> unreadAmounts)
{
    if (!unreadAmounts || *unreadAmounts <= 0)
        return std::nullopt;
    if (*unreadAmounts == 1)
        return fileName + QStringLiteral(": 1 amount was not read as a transaction, so it was not saved.");
    return fileName + QStringLiteral(": ") + QString::number(*unreadAmounts)
        + QStringLiteral(" amounts were not read as transactions, so they were not saved.");
}
