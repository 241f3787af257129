#include "http/statement_routes.h"

#include "http/engine_context.h"
#include "http/record_routes.h"
#include "http/strict_json.h"
#include "item_words.h"
#include "pdftext/pdf_statement_reader.h"
#include "process/engine_log.h"
#include "records_json.h"
#include "statements/account_identity.h"
#include "statements/auto_match.h"
#include "statements/csv_statement.h"
#include "statements/strict_base64.h"

#include "discovery/regular_payments.h"
#include "json_text.h"
#include "plans/calendar.h"
#include "storage/item_store.h"
#include "storage/statement_store.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <map>
#include <array>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

namespace {

// A body that breaks the strict JSON rules, refused as the shell refuses one.
[[noreturn]] void badRequest()
{
    throw RequestError(400, QString::fromUtf8(ReplyText::badRequest));
}

// ---- pdf, csv ---------------------------------------------------------------

// The statement file of a pdf or csv request, decoded and within the size
// limit; throws RequestError with the text the application shows. The
// base64 text is decoded straight from the body (16 MB of it would
// otherwise be copied three times over); one with JSON escapes, which the
// application never sends, is decoded as text first, so "\/" still counts
// as "/".
QByteArray statementFile(const Request &request)
{
    std::optional<QByteArray> bytes;
    JsonPullReader reader(request.rawBody, strictJsonRules);
    QByteArrayView key;
    if (reader.beginObject()) {
        while (reader.nextKey(key)) {
            if (key != "file") {
                reader.readValue();
            } else if (const std::optional<QByteArrayView> plain = reader.plainString()) {
                bytes = decodeStrictBase64(*plain);
            } else if (const QJsonValue file = reader.readValue(); file.isString()) {
                bytes = decodeStrictBase64(file.toString().toLatin1());
            }
        }
    }
    if (!reader.finished())
        badRequest();
    if (!bytes)
        throw RequestError(400, QString::fromUtf8(StatementText::notReceived));
    if (bytes->size() > StatementLimits::maxFileBytes)
        throw RequestError(400, QString::fromUtf8(StatementText::tooLarge));
    return *std::move(bytes);
}

Reply statementReply(const Request &request, ReadResult result, EngineContext &context)
{
    if (!result.ok()) {
        logLine(QStringLiteral("%1 refused: %2").arg(request.endpoint, result.detail));
        throw RequestError(400, result.error);
    }
    if (result.card)
        context.cardStatementFiles().remember(result.statement.file_hash);
    if (result.period)
        context.statementPeriods().remember(result.statement.file_hash, *result.period);
    if (result.dating != FileDating::Unknown) {
        context.fileDatings().remember(result.statement.file_hash, result.dating);
        result.statement.dates = datingText(result.dating);
    }
    const std::shared_ptr<const StoredRecords> records = context.records();
    autoMatchRows(result.statement.rows, records->household.items);
    // Up to 100,000 rows: written straight to text, not through a JSON tree.
    return Reply{200, toJsonText(result.statement)};
}

} // namespace

Reply pdfRoute(const Request &request, EngineContext &context)
{
    return statementReply(request, readPdfStatement(statementFile(request), request.today), context);
}

Reply csvRoute(const Request &request, EngineContext &context)
{
    return statementReply(request, readCsvStatement(statementFile(request), request.today), context);
}

namespace {

// ---- statement-commit, discover-plan, build-plan, transaction-match ---------

constexpr qint64 maxCommitRows = 100'000;
constexpr qint64 maxOccurrence = 100'000;
constexpr qsizetype maxAnchors = 10;
constexpr qsizetype maxDescription = 2'000;
constexpr qsizetype maxFileName = 255;
constexpr qsizetype maxOriginalPath = 4'096;
constexpr Pence moneyLimit = 1'000'000'000'000;
constexpr qsizetype maxSelected = 1'000;
constexpr qsizetype maxCandidateId = 64;

const char *const accountGoneText = "That bank account no longer exists. Reload and try again.";
const char *const selectionText = "The selected suggestions could not be read.";
const char *const matchTargetText = "Choose a bill or income to match this payment to.";

[[noreturn]] void refuseCommit(const char *reason)
{
    throw RequestError(400, QStringLiteral("These transactions could not be saved: %1. Nothing was saved.")
                                .arg(QString::fromUtf8(reason)));
}

// Limits count characters, not UTF-16 units; most texts are far below them.
bool longerThan(const QString &text, qsizetype limit)
{
    return text.size() > limit && text.toUcs4().size() > limit;
}

bool isFileHash(const QString &text)
{
    if (text.size() != 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

// Transactions are dated from 2000 on: older rows never reach a commit.
bool isStatementDateText(const QString &text)
{
    const std::optional<QDate> date = parseRecordDate(text);
    return date && date->year() >= 2000 && date->year() <= 2199;
}

bool isStatementDate(const QJsonValue &value)
{
    return value.isString() && isStatementDateText(value.toString());
}

std::optional<Pence> moneyOf(const QJsonValue &value)
{
    const std::optional<qint64> amount = exactJsonInteger(value);
    if (!amount || *amount > moneyLimit || *amount < -moneyLimit)
        return std::nullopt;
    return amount;
}

// One member of a commit row as read from the body: its text when it is a
// string (a string held in a QJsonValue costs a container and a copy each
// way), its value otherwise. Absent members stay undefined, as
// QJsonObject::value gives them.
struct RowMember {
    bool isString = false;
    QString text;
    QJsonValue value = QJsonValue(QJsonValue::Undefined);
};

// The keys a commit row is read from, in the order of rowKeys.
enum RowKey { Account, Date, Description, Amount, Occurrence, FileHash, FileName, OriginalPath, Match, RowKeyCount };
constexpr const char *rowKeys[RowKeyCount] = {"account", "date", "description", "amount", "occurrence",
                                              "file_hash", "file_name", "original_path", "match"};
using RowMembers = std::array<RowMember, RowKeyCount>;

// The index of a row key; RowKeyCount for keys the route does not read,
// which are ignored.
int rowKeyOf(QByteArrayView key)
{
    int index = 0;
    while (index < RowKeyCount && key != rowKeys[index])
        ++index;
    return index;
}

// Reads rows member by member. A plain text equal to the previous row's in
// the same member (the file's hash, name and path, the day) shares that
// row's string instead of making another.
class RowReader {
public:
    explicit RowReader(JsonPullReader &reader) : m_reader(reader) {}

    // The next element's members; false when it is not an object (read
    // whole and dropped).
    bool read(RowMembers &members)
    {
        if (!m_reader.beginObject()) {
            m_reader.readValue();
            return false;
        }
        QByteArrayView key;
        while (m_reader.nextKey(key)) {
            const int index = rowKeyOf(key);
            if (index == RowKeyCount) {
                m_reader.readValue();
                continue;
            }
            RowMember *member = &members[std::size_t(index)];
            if (const std::optional<QByteArrayView> plain = m_reader.plainString()) {
                member->isString = true;
                if (index == Description) {
                    member->text = description(*plain);
                    continue;
                }
                Previous &previous = m_previous[std::size_t(index)];
                if (previous.text.isNull() || previous.raw != *plain)
                    previous = {*plain, QString::fromLatin1(*plain)};
                member->text = previous.text;
                continue;
            }
            member->value = m_reader.readValue();
            if (member->value.isString()) {
                member->isString = true;
                member->text = member->value.toString();
                member->value = QJsonValue(QJsonValue::Undefined);
            }
        }
        return true;
    }

private:
    struct Previous {
        QByteArrayView raw;
        QString text;
    };

    // A statement prints a few hundred payees' texts over and over: rows of
    // one description share one string.
    const QString &description(QByteArrayView raw)
    {
        const std::string_view key(raw.data(), std::size_t(raw.size()));
        auto found = m_descriptions.find(key);
        if (found == m_descriptions.end())
            found = m_descriptions.emplace(key, QString::fromLatin1(raw)).first;
        return found->second;
    }

    JsonPullReader &m_reader;
    std::array<Previous, RowKeyCount> m_previous;
    std::unordered_map<std::string_view, QString> m_descriptions; // views into the body being read
};

// The day, file hash, name and path of the last row read whole. The
// reader hands a text repeated from the row before over as the same string,
// which then needs no second check.
struct CheckedTexts {
    QString date;
    QString hash;
    QString name;
    QString path;

    static bool same(const QString &text, const QString &checked)
    {
        return !checked.isNull() && text.constData() == checked.constData() && text.size() == checked.size();
    }
};

CommitRow commitRowOf(const RowMembers &object, CheckedTexts &checked)
{
    CommitRow row;
    const std::optional<qint64> account = exactJsonInteger(object[Account].value);
    if (!account)
        refuseCommit("a transaction has no bank account");
    row.account = *account;
    const RowMember &date = object[Date];
    if (!date.isString || (!CheckedTexts::same(date.text, checked.date) && !isStatementDateText(date.text)))
        refuseCommit("a transaction date is not a real date from 2000 to 2199");
    row.date = date.text;
    const RowMember &description = object[Description];
    if (!description.isString || description.text.trimmed().isEmpty())
        refuseCommit("a transaction has no description");
    row.description = description.text;
    if (longerThan(row.description, maxDescription))
        refuseCommit("a transaction description is longer than 2,000 characters");
    const std::optional<Pence> amount = moneyOf(object[Amount].value);
    if (!amount)
        refuseCommit("a transaction amount is not valid");
    row.amount = *amount;
    const std::optional<qint64> occurrence = exactJsonInteger(object[Occurrence].value);
    if (!occurrence || *occurrence < 1 || *occurrence > maxOccurrence)
        refuseCommit("a transaction repeat number is not valid");
    row.occurrence = *occurrence;
    const RowMember &hash = object[FileHash];
    if (!hash.isString || (!CheckedTexts::same(hash.text, checked.hash) && !isFileHash(hash.text)))
        refuseCommit("the statement file is not identified");
    row.fileHash = hash.text;
    const RowMember &name = object[FileName];
    row.fileName = name.text;
    if (!name.isString
        || (!CheckedTexts::same(name.text, checked.name)
            && (row.fileName.isEmpty() || longerThan(row.fileName, maxFileName)
                || row.fileName.contains(QLatin1Char('/')) || row.fileName.contains(QChar(0)))))
        refuseCommit("the statement file name is not valid");
    const RowMember &path = object[OriginalPath];
    row.originalPath = path.text;
    if (!path.isString
        || (!CheckedTexts::same(path.text, checked.path)
            && (longerThan(row.originalPath, maxOriginalPath) || row.originalPath.contains(QChar(0)))))
        refuseCommit("the statement file location is not valid");
    const RowMember &match = object[Match];
    if (match.isString || (!match.value.isUndefined() && !match.value.isNull())) {
        row.match = exactJsonInteger(match.value);
        if (!row.match)
            refuseCommit("a transaction match is not valid");
    }
    checked = {row.date, row.fileHash, row.fileName, row.originalPath};
    return row;
}

// The rows of a commit body, read one by one without a tree of the whole
// body (100,000 rows would be 100,000 QJsonObjects). Refusals keep the
// order they had when the body was read whole: no rows, too many rows, then
// the first unreadable row; the balances come after the rows, wherever the
// body holds them.
struct CommitBody {
    std::vector<CommitRow> rows;
    QJsonValue anchors = QJsonValue(QJsonValue::Undefined);
    QJsonValue accountEnding = QJsonValue(QJsonValue::Undefined);
    QJsonValue accountKind = QJsonValue(QJsonValue::Undefined);
    QJsonValue dates = QJsonValue(QJsonValue::Undefined);
};

// No row that can be saved is shorter than this in JSON text.
constexpr qsizetype shortestRowText = 100;

CommitBody readCommitBody(const QByteArray &text)
{
    CommitBody body;
    // Room for as many rows as the text can hold: pages never written are
    // never taken, and growing by doubling would copy (and fault in) the
    // rows again and again.
    body.rows.reserve(std::size_t(std::min<qsizetype>(maxCommitRows, text.size() / shortestRowText + 1)));
    JsonPullReader reader(text, strictJsonRules);
    if (!reader.beginObject())
        badRequest();
    bool rowsIsArray = false;
    qint64 rowCount = 0;
    std::optional<RequestError> firstRefusal;
    QByteArrayView key;
    while (reader.nextKey(key)) {
        if (key == "balance_anchors") {
            body.anchors = reader.readValue();
        } else if (key == "account_ending") {
            body.accountEnding = reader.readValue();
        } else if (key == "account_kind") {
            body.accountKind = reader.readValue();
        } else if (key == "dates") {
            body.dates = reader.readValue();
        } else if (key != "rows" || !reader.beginArray()) {
            reader.readValue();
        } else {
            rowsIsArray = true;
            RowReader rowReader(reader);
            CheckedTexts checked;
            while (reader.nextElement()) {
                ++rowCount;
                if (firstRefusal || rowCount > maxCommitRows) {
                    reader.readValue();
                    continue;
                }
                RowMembers members;
                try {
                    if (!rowReader.read(members))
                        refuseCommit("a transaction is not readable");
                    body.rows.push_back(commitRowOf(members, checked));
                } catch (const RequestError &refusal) {
                    firstRefusal = refusal;
                }
            }
        }
    }
    if (!reader.finished())
        badRequest();
    if (!rowsIsArray || rowCount == 0)
        refuseCommit("no transactions were sent");
    if (rowCount > maxCommitRows)
        refuseCommit("more than 100,000 transactions were sent");
    if (firstRefusal)
        throw *firstRefusal;
    return body;
}

CommitAnchor commitAnchorOf(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const std::optional<qint64> account = exactJsonInteger(object.value(QLatin1String("account")));
    const std::optional<Pence> amount = moneyOf(object.value(QLatin1String("amount")));
    const QJsonValue hash = object.value(QLatin1String("file_hash"));
    if (!value.isObject() || !account || !amount || !isStatementDate(object.value(QLatin1String("date")))
        || !hash.isString() || !isFileHash(hash.toString()))
        refuseCommit("a statement balance is not valid");
    return {*account, object.value(QLatin1String("date")).toString(), *amount, hash.toString()};
}

// The account of the commit's files, decided once: the ending and kind the
// read found, echoed by the application. A commit without a kind (an older
// application) still has the mark the read left in memory for a card's file.
CommitAccount commitAccountOf(const CommitBody &body, const CardStatementFiles &cardFiles)
{
    CommitAccount account;
    if (!body.accountEnding.isUndefined() && !body.accountEnding.isNull()) {
        if (!body.accountEnding.isString() || !isAccountEnding(body.accountEnding.toString()))
            refuseCommit("the statement's account is not readable");
        account.ending = body.accountEnding.toString();
    }
    if (!body.accountKind.isUndefined() && !body.accountKind.isNull()) {
        if (!body.accountKind.isString() || !isAccountKindText(body.accountKind.toString()))
            refuseCommit("the statement's kind of account is not readable");
        account.kind = accountKindOf(body.accountKind.toString());
    } else if (std::any_of(body.rows.begin(), body.rows.end(),
                           [&cardFiles](const CommitRow &row) { return cardFiles.contains(row.fileHash); })) {
        account.kind = AccountKind::Card;
    }
    return account;
}

// Each row takes the day its file dates payments by: what the file's read
// found, else what the application echoes of it, else (a file never read
// here, nor said) what its format usually prints.
void dateRowsByTheirFiles(CommitBody &body, const FileDatings &readDatings)
{
    FileDating said = FileDating::Unknown;
    if (!body.dates.isUndefined() && !body.dates.isNull()) {
        said = body.dates.isString() ? datingOf(body.dates.toString()) : FileDating::Unknown;
        if (said == FileDating::Unknown)
            refuseCommit("the statement's dates are not readable");
    }
    QString file;
    FileDating dating = FileDating::Unknown;
    for (CommitRow &row : body.rows) {
        if (row.fileHash != file) {
            file = row.fileHash;
            dating = readDatings.find(file).value_or(said);
            if (dating == FileDating::Unknown)
                dating = datingWithoutEvidence(row.fileName);
        }
        row.dating = dating;
    }
}

qint64 accountOf(const QJsonObject &body)
{
    const std::optional<qint64> account = exactJsonInteger(body.value(QLatin1String("account")));
    if (!account)
        badRequest();
    return *account;
}

// The cached records with one transaction matched anew, read inside the
// write: the transaction's match and the statement keys of the bill or
// income it left and the one it joined. Null when the cache does not hold
// the generation just before this write (the next read loads them all).
std::shared_ptr<const StoredRecords> recordsAfterMatch(EngineContext &context, SQLite::Database &db,
                                                       qint64 transaction, std::optional<qint64> match,
                                                       std::optional<qint64> old)
{
    const qint64 generation = Storage::readGeneration(db);
    const std::shared_ptr<const StoredRecords> before = context.cachedRecords(generation - 1);
    if (!before)
        return nullptr;
    auto after = std::make_shared<StoredRecords>(*before);
    after->generation = generation;
    auto &transactions = after->household.transactions;
    const auto row = std::find_if(transactions.begin(), transactions.end(),
                                  [transaction](const Transaction &candidate) { return candidate.id == transaction; });
    if (row == transactions.end())
        return nullptr;
    row->match = match;
    for (const std::optional<qint64> &changed : {old, match}) {
        if (!changed)
            continue;
        const std::optional<StoredItem> stored = readStoredItem(db, *changed);
        auto &items = after->household.items;
        const auto place = std::find_if(items.begin(), items.end(),
                                        [&changed](const Item &candidate) { return candidate.id == changed; });
        if (!stored || place == items.end())
            return nullptr;
        *place = stored->item;
    }
    return after;
}

} // namespace

Reply statementCommitRoute(const Request &request, EngineContext &context)
{
    CommitBody body = readCommitBody(request.rawBody);
    const std::vector<CommitRow> &rows = body.rows;

    std::vector<CommitAnchor> anchors;
    const QJsonValue &anchorsValue = body.anchors;
    if (!anchorsValue.isUndefined() && !anchorsValue.isNull()) {
        if (!anchorsValue.isArray() || anchorsValue.toArray().size() > maxAnchors)
            refuseCommit("the statement balances are not readable");
        for (const QJsonValue &value : anchorsValue.toArray())
            anchors.push_back(commitAnchorOf(value));
    }
    const CommitAccount account = commitAccountOf(body, context.cardStatementFiles());
    dateRowsByTheirFiles(body, context.fileDatings());
    const auto otherAnchors = std::remove_if(anchors.begin(), anchors.end(), [&](const CommitAnchor &anchor) {
        return !closingBalanceIsAccounts(account, context.cardStatementFiles().contains(anchor.fileHash));
    });
    if (otherAnchors != anchors.end()) {
        logLine(QStringLiteral("statement-commit: %1 closing balance(s) of card or savings statements not applied "
                               "to the account")
                    .arg(std::distance(otherAnchors, anchors.end())));
        anchors.erase(otherAnchors, anchors.end());
    }

    // The periods the files print, as their reads found them.
    std::map<QString, StatementPeriod> periods;
    QString previousFile;
    for (const CommitRow &row : rows) {
        if (row.fileHash == previousFile)
            continue;
        previousFile = row.fileHash;
        if (const std::optional<StatementPeriod> period = context.statementPeriods().find(row.fileHash))
            periods.emplace(row.fileHash, *period);
    }

    const QString savedAt = request.now.toString(Qt::ISODate);
    context.storage().foldLogBack();
    const CommitCounts counts = context.storage().write(
        [&](SQLite::Database &db) { return commitStatement(db, rows, anchors, account, savedAt, periods); });
    // Kept, but only statements of the ending most of the account's
    // statements print set its balance: another ending is another account,
    // the partner's or an old bank's.
    if (counts.balancesAside > 0)
        logLine(QStringLiteral("statement-commit: %1 closing balance(s) of a statement of another account ending "
                               "kept but not applied to the account")
                    .arg(counts.balancesAside));
    Response response;
    response.added = counts.added;
    response.duplicates = counts.duplicates;
    return jsonReply(toJson(response));
}

Reply discoverPlanRoute(const Request &request, EngineContext &context)
{
    const qint64 account = accountOf(request.body);
    const std::shared_ptr<const StoredRecords> records = context.records();
    const Household &household = records->household;
    const bool known = std::any_of(household.items.begin(), household.items.end(), [account](const Item &item) {
        return item.id == account && item.kind == itemKind::account;
    });
    if (!known)
        throw RequestError(404, QString::fromUtf8(accountGoneText));
    DiscoveredPlan plan;
    const std::vector<DaySpan> fileDays = ownFileDays(records->statements, household, account);
    for (FoundPayment &found : discoverRegularPayments(household, account, fileDays))
        plan.candidates.push_back(std::move(found.candidate));
    return jsonReply(toJson(plan));
}

Reply buildPlanRoute(const Request &request, EngineContext &context)
{
    PlanRequest plan;
    plan.account = accountOf(request.body);
    const QJsonValue selected = request.body.value(QLatin1String("selected"));
    if (!selected.isArray() || selected.toArray().size() > maxSelected)
        throw RequestError(400, QString::fromUtf8(selectionText));
    for (const QJsonValue &id : selected.toArray()) {
        if (!id.isString() || id.toString().size() > maxCandidateId)
            throw RequestError(400, QString::fromUtf8(selectionText));
        plan.selected.append(id.toString());
    }
    const QJsonValue balance = request.body.value(QLatin1String("balance"));
    if (!balance.isUndefined() && !balance.isNull()) {
        if (!exactJsonInteger(balance))
            badRequest();
        plan.balance = moneyOf(balance);
        if (!plan.balance)
            throw RequestError(400, QStringLiteral("That amount is too large."));
    }
    plan.balanceDate = recordDateText(request.today);
    const QJsonValue date = request.body.value(QLatin1String("balance_date"));
    if (!date.isUndefined() && !date.isNull()) {
        const std::optional<QDate> day = parseRecordDate(date.toString());
        if (!date.isString() || !day || day->year() < 1900 || day->year() > 2199)
            throw RequestError(400, QStringLiteral("Check the dates: the balance date is not a real date."));
        plan.balanceDate = date.toString();
    }

    const QString updatedAt = request.now.toString(Qt::ISODate);
    const PlanCounts counts = context.storage().write(
        [&](SQLite::Database &db) { return buildPlan(db, plan, updatedAt); });
    Response response;
    response.created = counts.created;
    response.linked = counts.linked;
    return jsonReply(toJson(response));
}

Reply transactionMatchRoute(const Request &request, EngineContext &context)
{
    const std::optional<qint64> id = exactJsonInteger(request.body.value(QLatin1String("id")));
    if (!id)
        badRequest();
    const QJsonValue matchValue = request.body.value(QLatin1String("match"));
    std::optional<qint64> match;
    if (matchValue.isUndefined())
        badRequest();
    if (!matchValue.isNull()) {
        match = exactJsonInteger(matchValue);
        if (!match)
            throw RequestError(400, QString::fromUtf8(matchTargetText));
    }
    const QString updatedAt = request.now.toString(Qt::ISODate);
    const std::shared_ptr<const StoredRecords> after = context.storage().write([&](SQLite::Database &db) {
        const std::optional<qint64> old = transactionMatch(db, *id);
        matchTransaction(db, *id, match, updatedAt);
        return recordsAfterMatch(context, db, *id, match, old);
    });
    if (after) {
        context.primeRecords(after);
        // The application refreshes right after a match: its snapshot is
        // built here, once, as a saved record's is, not by the refresh's
        // concurrent requests.
        // The match is committed whatever happens here: a failure is left to
        // the next "state" to meet and report.
        try {
            cachedSnapshot(context, after, request.today);
        } catch (const std::exception &error) {
            logLine(QStringLiteral("transaction-match: the snapshot after the match could not be built (%1); "
                                   "the next state request rebuilds it")
                        .arg(QString::fromLatin1(typeid(error).name())));
        }
    }
    return jsonReply(QJsonObject{});
}
