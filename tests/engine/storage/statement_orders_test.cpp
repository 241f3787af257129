// One account's statement files give the same stored payments whatever the
// order they are imported in, across the UK's bank holidays.
//
// A generator draws one bills account's months around a real bank holiday
// (Easter, the May and August Mondays, Christmas and New Year with their
// substitute days): card payments at a few shops, used on one day and posted
// 0 to 5 bank working days later, often repeated at one shop on neighbouring
// days, some statements printing the day of use in the text; direct debits
// and the salary on one day; in some years one amount again and again
// across the files' edges (a weekly or fortnightly wage, credited on its
// day, and a gym paid by card at one price each week or fortnight). From it come the files a household keeps: PDF
// statements by posting day (monthly and mid-month, with their printed
// period and closing balance) and CSV exports by day of use spanning months,
// each in its own bank's wording. Every order of a set of three to five of
// them is committed as the application commits a file, in-process for speed.
//
// The truth is every real payment at least one of the files holds. The
// stored transactions must stand for it exactly: one stored transaction for
// each payment, none left over. Where two payments of one amount are used
// on neighbouring days and a statement prints no day of use, a row can
// stand for either; so a stored transaction may stand for any payment of
// its payee and amount that one of the rows standing for it, read alone,
// could be (an export's on its day of use, a statement's on any day it
// could have been posted, or used on the day the text prints), and the
// check is a perfect matching between the stored transactions and the
// truth, with equal counts per amount beside it.
//
// Each payment is stored on the day and under the text of the first file
// in the order the account's files pair (statements of posting days by
// their first day, then exports by theirs) among the files printing it,
// whichever file came first: every order stores the same days and texts.
//
// The draw avoids only what no reader of the files could tell apart: an
// export ending a few days before the statements do (or starting a few days
// before they start), where a payment of the export posted just past its
// statements and one of the statements used just past the export print the
// same rows as one payment in both. Such an export edge is kept at least
// a posting's longest reach away from the statements' edge, or beyond it.

#include "bank_days.h"
#include "property_seeds.h"
#include "statements/account_identity.h"
#include "statements/statement_periods.h"
#include "storage/statement_store.h"
#include "storage/storage.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

constexpr qint64 bills = 1; // the seeded primary account
// A posting's longest reach in calendar days: five working days from
// Christmas Eve with the holidays of Christmas and New Year between.
constexpr int postingReach = 16;
// Failures printed in full per test; the rest are counted.
constexpr int failuresShown = 3;

enum class Kind { Card, DirectDebit, Credit };

struct Payee {
    const char *upper;
    const char *title;
    const char *town;
};

const std::vector<Payee> &payees()
{
    static const std::vector<Payee> list = {
        {"MALLOWS BAKERY", "Mallows Bakery", "LEEDS"},      {"HARBOUR BAKERY", "Harbour Bakery", "WHITBY"},
        {"CO-OP FOOD", "Co-op Food", "LEEDS"},              {"BOOTS 1130", "Boots", "LEEDS"},
        {"MORFA CAFE", "Morfa Cafe", "CONWY"},              {"GREGGS", "Greggs", "LEEDS"},
        {"TESCO STORES 3297", "Tesco Stores", "LEEDS"},     {"OCTOPUS ENERGY", "Octopus Energy", ""},
        {"LEEDS CITY COUNCIL", "Leeds City Council", ""},   {"EE LIMITED", "EE Limited", ""},
        {"NORTHGATE ENGINEERING", "Northgate Engineering", ""},
        {"HARBOURSIDE CARE", "Harbourside Care", ""},      {"PUREGYM", "PureGym", "LEEDS"},
    };
    return list;
}

int payeeOf(const char *upper)
{
    const auto &list = payees();
    const auto found = std::find_if(list.begin(), list.end(),
                                    [upper](const Payee &payee) { return qstrcmp(payee.upper, upper) == 0; });
    return int(found - list.begin());
}

// The shops card payments go to, each with the few prices paid there; some
// share a price with another shop.
struct Shop {
    const char *payee;
    std::vector<Pence> prices;
};

const std::vector<Shop> &shops()
{
    static const std::vector<Shop> list = {
        {"MALLOWS BAKERY", {-340, -460}}, {"HARBOUR BAKERY", {-460, -340}},         {"CO-OP FOOD", {-850, -1'249, -2'315}},
        {"BOOTS 1130", {-1'249, -599}},   {"MORFA CAFE", {-620, -460}},             {"GREGGS", {-350, -340}},
        {"TESCO STORES 3297", {-2'315, -4'187, -850}},
    };
    return list;
}

struct Payment {
    int id = 0;
    Kind kind = Kind::Card;
    QDate used;
    QDate posted;
    int payee = 0;
    Pence amount = 0;
    // The statement prints the day of use in the payment's text.
    bool printsDay = false;
};

// How one bank words its statement and another its export: several
// published wordings of UK banks.
enum class StatementWording { CardPaymentTo, CardPurchaseLine, CardPurchaseOn };
enum class ExportWording { Plain, TitleCase, WithTown };

struct AccountYear {
    std::vector<Payment> payments;
    QDate first; // statements and exports lie within these days
    QDate last;
    StatementWording statementWording = StatementWording::CardPaymentTo;
    ExportWording exportWording = ExportWording::Plain;
    std::optional<QString> accountEnding; // printed alike on every file, or by none
    Pence opening = 0;                    // before the first payment
};

QString statementText(const Payment &payment, StatementWording wording)
{
    const Payee &payee = payees()[std::size_t(payment.payee)];
    const QString name = QString::fromLatin1(payee.upper);
    const QLocale c = QLocale::c();
    switch (payment.kind) {
    case Kind::DirectDebit:
        switch (wording) {
        case StatementWording::CardPaymentTo:
            return QStringLiteral("DIRECT DEBIT TO %1 REF %2").arg(name).arg(5'012'345'600 + payment.payee);
        case StatementWording::CardPurchaseLine:
            return name + QStringLiteral(" Direct Debit");
        case StatementWording::CardPurchaseOn:
            return QStringLiteral("DD ") + name;
        }
        break;
    case Kind::Credit:
        switch (wording) {
        case StatementWording::CardPaymentTo:
            return QStringLiteral("BANK CREDIT ") + name;
        case StatementWording::CardPurchaseLine:
            return name + QStringLiteral(" Bank credit");
        case StatementWording::CardPurchaseOn:
            return QStringLiteral("BGC ") + name;
        }
        break;
    case Kind::Card:
        switch (wording) {
        case StatementWording::CardPaymentTo: // "CARD PAYMENT TO MALLOWS BAKERY ON 31 DEC"
            return QStringLiteral("CARD PAYMENT TO ") + name
                + (payment.printsDay ? QStringLiteral(" ON ") + c.toString(payment.used, QStringLiteral("dd MMM")).toUpper()
                                     : QString());
        case StatementWording::CardPurchaseLine: // "HARBOUR BAKERY Card purchase 28 Aug"
            return name + QStringLiteral(" Card purchase")
                + (payment.printsDay ? QLatin1Char(' ') + c.toString(payment.used, QStringLiteral("d MMM")) : QString());
        case StatementWording::CardPurchaseOn: // "CARD PURCHASE BOOTS 1130 ON 14/09"
            return QStringLiteral("CARD PURCHASE ") + name
                + (payment.printsDay ? QStringLiteral(" ON ") + payment.used.toString(QStringLiteral("dd/MM")) : QString());
        }
        break;
    }
    return name;
}

QString exportText(const Payment &payment, ExportWording wording)
{
    const Payee &payee = payees()[std::size_t(payment.payee)];
    QString text = QString::fromLatin1(wording == ExportWording::TitleCase ? payee.title : payee.upper);
    if (payment.kind == Kind::Credit)
        text += wording == ExportWording::TitleCase ? QStringLiteral(" Salary") : QStringLiteral(" SALARY");
    if (payment.kind == Kind::Card && wording == ExportWording::WithTown)
        text += QLatin1Char(' ') + QString::fromLatin1(payee.town) + QStringLiteral(" GB");
    return text;
}

// ---- the generator ---------------------------------------------------------

// The holidays a drawn year is built around: each lies in the second or
// third of its four months.
const std::vector<QDate> &holidays()
{
    static const std::vector<QDate> list = {
        QDate(2025, 4, 18),  QDate(2025, 5, 26),  QDate(2025, 8, 25),  QDate(2025, 12, 25), QDate(2026, 4, 3),
        QDate(2026, 5, 4),   QDate(2026, 8, 31),  QDate(2026, 12, 25), QDate(2027, 3, 26),  QDate(2027, 5, 31),
        QDate(2027, 8, 30),  QDate(2027, 12, 27),
    };
    return list;
}

int below(std::mt19937 &random, int bound)
{
    return int(random() % unsigned(bound));
}

bool chance(std::mt19937 &random, int percent)
{
    return below(random, 100) < percent;
}

// Working days from use to posting: most the next working day, a few up
// to five; none only for a card used on a working day.
int drawLag(std::mt19937 &random, QDate used)
{
    static const int weights[] = {3, 6, 4, 2, 2, 1};
    for (;;) {
        int pick = below(random, 18);
        int lag = 0;
        while (pick >= weights[lag])
            pick -= weights[lag++];
        if (lag > 0 || isBankWorkingDay(used))
            return lag;
    }
}

QDate postedAfter(QDate used, int lag)
{
    return lag == 0 ? used : addBankWorkingDays(used, lag);
}

// Payments are known by their place in the year.
void numberPayments(AccountYear &year)
{
    for (std::size_t i = 0; i < year.payments.size(); ++i)
        year.payments[i].id = int(i);
}

// One amount paid again and again across the files' edges, in some years:
// a weekly or fortnightly wage, credited the day it is paid, and a gym
// paid by card each week or fortnight at one price, posted as a card
// payment is. Drawn from a stream of their own, so that the rest of a
// seed's year and files are drawn as before.
void addRunsOfOneAmount(AccountYear &year, const std::mt19937 &random)
{
    std::mt19937 own(random);
    own.seed(own() ^ 0x5bd1e995U);
    const QDate from = year.first.addDays(-postingReach);
    if (chance(own, 50)) {
        const int every = chance(own, 50) ? 7 : 14;
        const Pence wage = 48'000 + 100 * below(own, 100) + below(own, 100);
        for (QDate friday = from.addDays((5 - from.dayOfWeek() + 7) % 7); friday <= year.last;
             friday = friday.addDays(every)) {
            // Paid the working day before a Friday holiday.
            QDate paid = friday;
            while (!isBankWorkingDay(paid))
                paid = paid.addDays(-1);
            year.payments.push_back({0, Kind::Credit, paid, paid, payeeOf("HARBOURSIDE CARE"), wage, false});
        }
    }
    if (chance(own, 50)) {
        const int every = chance(own, 50) ? 7 : 14;
        const int weekday = 1 + below(own, 7);
        for (QDate used = from.addDays((weekday - from.dayOfWeek() + 7) % 7); used <= year.last;
             used = used.addDays(every))
            year.payments.push_back({0, Kind::Card, used, postedAfter(used, drawLag(own, used)), payeeOf("PUREGYM"),
                                     -3'200, chance(own, 30)});
    }
}

AccountYear drawYear(std::mt19937 &random)
{
    AccountYear year;
    const QDate holiday = holidays()[std::size_t(below(random, int(holidays().size())))];
    const QDate month(holiday.year(), holiday.month(), 1);
    year.first = month.addMonths(-1 - below(random, 2));
    year.last = year.first.addMonths(4).addDays(-1);
    year.statementWording = StatementWording(below(random, 3));
    year.exportWording = ExportWording(below(random, 3));
    if (chance(random, 50))
        year.accountEnding = QStringLiteral("%1").arg(1'000 + below(random, 9'000));
    year.opening = 150'000 + below(random, 200'000);
    static const int printRates[] = {0, 35, 70, 100};
    const int printRate = printRates[below(random, 4)];

    const auto add = [&](Kind kind, QDate used, QDate posted, int payee, Pence amount) {
        year.payments.push_back({int(year.payments.size()), kind, used, posted, payee, amount,
                                 kind == Kind::Card && chance(random, printRate)});
    };
    const auto card = [&](QDate used, int payee, Pence amount) {
        add(Kind::Card, used, postedAfter(used, drawLag(random, used)), payee, amount);
    };
    // Payments from before the first statement's first day, so that every
    // file holds all it would.
    const QDate from = year.first.addDays(-postingReach);
    for (QDate day = from; day <= year.last; day = day.addDays(1)) {
        static const int perDay[] = {1, 1, 1, 2, 2, 3};
        for (int count = perDay[below(random, 6)]; count > 0; --count) {
            const Shop &shop = shops()[std::size_t(below(random, int(shops().size())))];
            const Pence price = shop.prices[std::size_t(below(random, int(shop.prices.size())))];
            card(day, payeeOf(shop.payee), price);
            // The same again at one shop a day or two later.
            if (chance(random, 40))
                card(day.addDays(1 + below(random, 2)), payeeOf(shop.payee), price);
        }
        if (day.day() == 1) {
            // Direct debits are taken on their day, or the next working day.
            for (const auto &[dayOfMonth, payee, amount] :
                 {std::tuple{1, "OCTOPUS ENERGY", Pence(-10'400)}, std::tuple{15, "LEEDS CITY COUNCIL", Pence(-15'800)},
                  std::tuple{18, "EE LIMITED", Pence(-2'000)}}) {
                const QDate due = addBankWorkingDays(QDate(day.year(), day.month(), dayOfMonth), 0);
                add(Kind::DirectDebit, due, due, payeeOf(payee), amount);
            }
            const QDate payday = lastBankWorkingDay(day.year(), day.month());
            add(Kind::Credit, payday, payday, payeeOf("NORTHGATE ENGINEERING"), 215'000 + 100 * below(random, 3));
        }
    }
    addRunsOfOneAmount(year, random);
    // Payments dated past the year's last day belong to no file drawn.
    std::erase_if(year.payments, [&](const Payment &p) { return p.used > year.last; });
    numberPayments(year);
    return year;
}

// One file of the account as the application sends it.
struct FileRow {
    QString date;
    QString description;
    Pence amount = 0;
    int payment = 0;
};

struct StatementFile {
    QString name;
    bool byPostingDay = false; // a PDF statement; else a CSV export by day of use
    QDate first;
    QDate last;
    QString hash;
    std::vector<FileRow> rows;
    std::vector<CommitRow> commitRows;
    std::vector<CommitAnchor> anchors;
    std::map<QString, StatementPeriod> periods;
};

QString day(QDate date)
{
    return date.toString(Qt::ISODate);
}

// Numbers rows that repeat a date, description and amount within the file
// 1, 2, 3… as the application does, and hashes the file's text.
void finishFile(StatementFile &file, bool printsPeriod)
{
    std::stable_sort(file.rows.begin(), file.rows.end(),
                     [](const FileRow &a, const FileRow &b) { return a.date < b.date; });
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(file.name.toUtf8());
    QHash<QString, qint64> occurrences;
    for (const FileRow &row : file.rows) {
        const QString key = row.date + QLatin1Char('|') + row.description + QLatin1Char('|') + QString::number(row.amount);
        hash.addData(key.toUtf8());
        file.commitRows.push_back(CommitRow{bills, row.date, row.description, row.amount, ++occurrences[key], QString(),
                                            file.name, QStringLiteral("/home/sam/Downloads/") + file.name, std::nullopt,
                                            file.byPostingDay ? FileDating::PostingDays : FileDating::DaysOfUse});
    }
    file.hash = QString::fromLatin1(hash.result().toHex());
    for (CommitRow &row : file.commitRows)
        row.fileHash = file.hash;
    if (printsPeriod)
        file.periods.emplace(file.hash, StatementPeriod{day(file.first), day(file.last)});
}

// A PDF statement of the payments posted from `first` to `last`, with its
// printed period and closing balance.
StatementFile statementFile(const AccountYear &year, QDate first, QDate last)
{
    StatementFile file{QStringLiteral("statement-%1.pdf").arg(day(first)), true, first, last};
    Pence closing = year.opening;
    for (const Payment &p : year.payments) {
        if (p.posted <= last)
            closing += p.amount;
        if (first <= p.posted && p.posted <= last)
            file.rows.push_back({day(p.posted), statementText(p, year.statementWording), p.amount, p.id});
    }
    finishFile(file, true);
    file.anchors.push_back({bills, day(last), closing, file.hash});
    return file;
}

// A CSV export of the payments used from `first` to `last`. Its running
// balance follows the bank's posting order, not its rows' days, so it never
// reconciles and gives no closing balance.
StatementFile exportFile(const AccountYear &year, QDate first, QDate last)
{
    StatementFile file{QStringLiteral("export-%1.csv").arg(day(first)), false, first, last};
    for (const Payment &p : year.payments) {
        if (first <= p.used && p.used <= last)
            file.rows.push_back({day(p.used), exportText(p, year.exportWording), p.amount, p.id});
    }
    finishFile(file, false);
    return file;
}

// The statement periods of the year: monthly (1st to last) and mid-month
// (15th to 14th), ordered by their first day.
std::vector<std::pair<QDate, QDate>> statementPeriods(const AccountYear &year, bool monthly, bool midMonth)
{
    std::vector<std::pair<QDate, QDate>> periods;
    for (QDate month = year.first; month <= year.last; month = month.addMonths(1)) {
        if (monthly)
            periods.emplace_back(month, month.addMonths(1).addDays(-1));
        if (midMonth && month.addMonths(1).addDays(13) <= year.last)
            periods.emplace_back(month.addDays(14), month.addMonths(1).addDays(13));
    }
    return periods;
}

// An export edge is clear of the statements' edge of the same side (first
// days or last days) unless it lies a few days before it: then a payment
// the export holds may be posted beyond the statements, and one the
// statements hold used beyond the export, or the two be one payment, and
// the files read alike either way.
bool edgeClear(QDate exportEdge, QDate statementsEdge)
{
    const qint64 before = exportEdge.daysTo(statementsEdge);
    return before <= 0 || before >= postingReach;
}

// Three to five overlapping files: a run of statements (monthly, mid-month
// or both interleaved) and one or two exports by day of use crossing them.
std::vector<StatementFile> drawFiles(const AccountYear &year, std::mt19937 &random, int count)
{
    const int exports = count >= 4 && chance(random, 50) ? 2 : 1;
    const int statements = count - exports;
    const int mode = below(random, 3);
    std::vector<std::pair<QDate, QDate>> periods = statementPeriods(year, mode != 1, mode != 0);
    if (int(periods.size()) < statements)
        periods = statementPeriods(year, true, true);
    const int start = below(random, int(periods.size()) - statements + 1);
    std::vector<StatementFile> files;
    QDate runFirst = periods[std::size_t(start)].first;
    QDate runLast = runFirst;
    for (int i = start; i < start + statements; ++i) {
        files.push_back(statementFile(year, periods[std::size_t(i)].first, periods[std::size_t(i)].second));
        runLast = std::max(runLast, periods[std::size_t(i)].second);
    }
    std::set<QDate> exportStarts;
    while (int(files.size()) < count) {
        const qint64 span = year.first.daysTo(year.last);
        const QDate first = year.first.addDays(below(random, int(span)));
        const QDate last = first.addDays(21 + below(random, 55));
        const qint64 overlap = std::max(first, runFirst).daysTo(std::min(last, runLast));
        if (last > year.last || overlap < 10 || exportStarts.contains(first) || !edgeClear(first, runFirst)
            || !edgeClear(last, runLast))
            continue;
        exportStarts.insert(first);
        files.push_back(exportFile(year, first, last));
    }
    return files;
}

bool augment(std::size_t s, const std::vector<std::vector<std::size_t>> &edges, std::vector<int> &truthTaken,
             std::vector<char> &seen);

// Whether the files tell how many payments they hold. A shop's payments of
// one price on neighbouring days can read two ways: a statement's posting
// used just before the export's first day, beside the export's own payment
// posted just after the statement's last, with a run of the shop's
// payments between, may be paired along the run a day or two apart each,
// as one payment fewer posted quicker. No reader can tell that from the
// real ones, so such a draw is drawn again: no pairing of each statement
// payment with an export payment it could be pairs more of them than the
// truth does.
bool filesTellTheirPayments(const AccountYear &year, const std::vector<StatementFile> &files)
{
    std::set<int> posted;
    std::set<int> used;
    for (const StatementFile &file : files) {
        for (const FileRow &row : file.rows)
            (file.byPostingDay ? posted : used).insert(row.payment);
    }
    std::vector<int> statement(posted.begin(), posted.end());
    std::vector<int> exported(used.begin(), used.end());
    std::vector<std::vector<std::size_t>> edges(statement.size());
    std::size_t both = 0;
    for (std::size_t s = 0; s < statement.size(); ++s) {
        const Payment &p = year.payments[std::size_t(statement[s])];
        both += used.contains(p.id);
        for (std::size_t e = 0; e < exported.size(); ++e) {
            const Payment &q = year.payments[std::size_t(exported[e])];
            if (q.payee == p.payee && q.amount == p.amount && q.used <= p.posted
                && bankWorkingDaysApart(q.used, p.posted) <= 5 && (!p.printsDay || q.used == p.used)
                && (p.kind == Kind::Card || q.used == p.posted))
                edges[s].push_back(e);
        }
    }
    std::vector<int> taken(exported.size(), -1);
    std::size_t most = 0;
    for (std::size_t s = 0; s < statement.size(); ++s) {
        std::vector<char> seen(exported.size(), 0);
        most += augment(s, edges, taken, seen);
    }
    return most == both;
}

// ---- importing and reading back --------------------------------------------

QString scratchRoot()
{
    // Thousands of small databases: in memory where the system offers it.
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

struct Records {
    QTemporaryDir dir{scratchRoot() + QStringLiteral("/statement-orders-XXXXXX")};
    std::unique_ptr<Storage> storage;

    Records()
    {
        QDir(dir.path()).mkpath(QStringLiteral("backups"));
        storage = std::make_unique<Storage>(dir.filePath(QStringLiteral("records.sqlite3")), dir.filePath(QStringLiteral("backups")));
    }
};

// Commits one file as the statement-commit route does.
CommitCounts commitFile(Storage &storage, const StatementFile &file, const std::optional<QString> &ending,
                        PairingShortcuts shortcuts = PairingShortcuts::Taken)
{
    return storage.write([&](SQLite::Database &db) {
        return commitStatement(db, file.commitRows, file.anchors, {ending, AccountKind::Current},
                               QStringLiteral("2027-09-01T09:00:00Z"), file.periods, shortcuts);
    });
}

struct Stored {
    qint64 id = 0;
    qint64 account = 0;
    QString date;
    QString description;
    Pence amount = 0;
    qint64 occurrence = 0;
    std::optional<qint64> match;
    QString fileHash;
    QString payeeKey;
    // The rows of the files that stand for the payment: (file, day, text),
    // sorted. Its own row among them unless that row stands for another.
    std::vector<std::tuple<QString, QString, QString>> rows;
    bool operator==(const Stored &) const = default;
};

std::vector<Stored> storedTransactions(Storage &storage)
{
    return storage.read([](SQLite::Database &db) {
        std::vector<Stored> out;
        SQLite::Statement query(db, "SELECT t.id, t.account, t.date, t.description, t.amount, t.occurrence, "
                                    "t.match, f.file_hash, t.payee_key FROM transactions t "
                                    "LEFT JOIN statement_files f ON f.id = t.file ORDER BY t.id");
        const auto text = [](const SQLite::Column &column) { return QString::fromStdString(column.getString()); };
        while (query.executeStep()) {
            Stored row{query.getColumn(0).getInt64(), query.getColumn(1).getInt64(), text(query.getColumn(2)),
                       text(query.getColumn(3)), query.getColumn(4).getInt64(), query.getColumn(5).getInt64()};
            if (!query.getColumn(6).isNull())
                row.match = query.getColumn(6).getInt64();
            row.fileHash = text(query.getColumn(7));
            row.payeeKey = text(query.getColumn(8));
            out.push_back(row);
        }
        std::map<qint64, std::size_t> byId;
        for (std::size_t i = 0; i < out.size(); ++i)
            byId[out[i].id] = i;
        std::set<std::tuple<QString, QString, QString, qint64>> moved; // rows that saved a payment and stand for another
        SQLite::Statement paired(db, "SELECT f.file_hash, p.date, p.description, p.payment, p.occurrence "
                                     "FROM paired_rows p JOIN statement_files f ON f.id = p.file");
        while (paired.executeStep()) {
            out[byId.at(paired.getColumn(3).getInt64())].rows.push_back(
                {text(paired.getColumn(0)), text(paired.getColumn(1)), text(paired.getColumn(2))});
            if (paired.getColumn(4).getInt64() < 0)
                moved.insert({text(paired.getColumn(0)), text(paired.getColumn(1)), text(paired.getColumn(2)),
                              -paired.getColumn(4).getInt64()});
        }
        for (Stored &row : out) {
            if (!moved.contains({row.fileHash, row.date, row.description, row.occurrence}))
                row.rows.push_back({row.fileHash, row.date, row.description});
            std::sort(row.rows.begin(), row.rows.end());
        }
        return out;
    });
}

// ---- comparing with the truth ----------------------------------------------

QString money(Pence amount)
{
    return QStringLiteral("%1%2.%3")
        .arg(amount < 0 ? QStringLiteral("-") : QString())
        .arg(std::abs(amount) / 100)
        .arg(std::abs(amount) % 100, 2, 10, QLatin1Char('0'));
}

QString shortDay(QDate date)
{
    return QLocale::c().toString(date, QStringLiteral("ddd d MMM yyyy"));
}

QString describe(const Payment &p, const AccountYear &year)
{
    return QStringLiteral("#%1 %2 used %3 posted %4 (lag %5) \"%6\" / \"%7\"")
        .arg(p.id)
        .arg(money(p.amount), shortDay(p.used), shortDay(p.posted))
        .arg(bankWorkingDaysApart(p.used, p.posted))
        .arg(statementText(p, year.statementWording), exportText(p, year.exportWording));
}

QString describe(const StatementFile &file)
{
    return QStringLiteral("%1 (%2 %3 to %4)")
        .arg(file.name, file.byPostingDay ? QStringLiteral("posted") : QStringLiteral("used"), shortDay(file.first),
             shortDay(file.last));
}

// Kuhn's augmenting path from stored transaction `s`.
bool augment(std::size_t s, const std::vector<std::vector<std::size_t>> &edges, std::vector<int> &truthTaken,
             std::vector<char> &seen)
{
    for (const std::size_t t : edges[s]) {
        if (seen[t])
            continue;
        seen[t] = 1;
        if (truthTaken[t] < 0 || augment(std::size_t(truthTaken[t]), edges, truthTaken, seen)) {
            truthTaken[t] = int(s);
            return true;
        }
    }
    return false;
}

// Whether the row a file printed on `date` for payment `printed` could,
// read alone, be payment `p` of its payee and amount: an export by day of
// use dates p on its day of use; a statement of posting days on any day p
// could have been posted, or, where it prints the day of use, only for a
// payment used that day. Two payments of a shop's price on neighbouring
// days, posted by a statement that prints no day of use, can be paired
// either way round with the export's rows, and either is stored.
bool couldPrint(const StatementFile &file, const Payment &printed, const Payment &p, QDate date)
{
    if (!file.byPostingDay)
        return date == p.used;
    if (p.kind != Kind::Card)
        return date == p.posted; // posted the day it was made
    if (printed.printsDay && printed.used != p.used)
        return false;
    return p.used <= date && date <= postedAfter(p.used, 5);
}

// What is wrong with the stored transactions against the truth of the
// files; empty when they stand for it exactly.
QString truthMismatch(const std::vector<Stored> &stored, const AccountYear &year,
                      const std::vector<StatementFile> &files)
{
    std::set<int> held;
    std::map<std::tuple<QString, QString, QString, Pence>, std::pair<const StatementFile *, std::vector<int>>> rowOf;
    for (const StatementFile &file : files) {
        for (const FileRow &row : file.rows) {
            held.insert(row.payment);
            auto &entry = rowOf[{file.hash, row.date, row.description, row.amount}];
            entry.first = &file;
            entry.second.push_back(row.payment);
        }
    }
    const std::vector<int> truth(held.begin(), held.end());
    QStringList problems;
    std::map<Pence, qint64> perAmount;
    for (const int t : truth)
        --perAmount[year.payments[std::size_t(t)].amount];
    for (const Stored &s : stored)
        ++perAmount[s.amount];
    for (const auto &[amount, difference] : perAmount) {
        if (difference != 0)
            problems.append(QStringLiteral("%1 stored %2 of the truth's payments").arg(money(amount)).arg(
                difference > 0 ? QStringLiteral("%1 more than").arg(difference) : QStringLiteral("%1 fewer than").arg(-difference)));
    }

    // A stored payment may be any payment one of the rows standing for it
    // could print: where the files cannot tell two readings apart, either
    // is the truth.
    std::vector<std::vector<std::size_t>> edges(stored.size());
    for (std::size_t s = 0; s < stored.size(); ++s) {
        if (stored[s].account != bills)
            continue;
        for (const auto &[hash, day, text] : stored[s].rows) {
            const auto found = rowOf.find({hash, day, text, stored[s].amount});
            if (found == rowOf.end())
                continue; // no row of any file: stands for nothing
            const QDate date = QDate::fromString(day, Qt::ISODate);
            const Payment &printed = year.payments[std::size_t(found->second.second.front())];
            for (std::size_t t = 0; t < truth.size(); ++t) {
                const Payment &p = year.payments[std::size_t(truth[t])];
                if (p.amount == printed.amount && p.payee == printed.payee
                    && couldPrint(*found->second.first, printed, p, date)
                    && std::find(edges[s].begin(), edges[s].end(), t) == edges[s].end())
                    edges[s].push_back(t);
            }
        }
    }
    std::vector<int> truthTaken(truth.size(), -1);
    std::vector<char> storedMatched(stored.size(), 0);
    for (std::size_t s = 0; s < stored.size(); ++s) {
        std::vector<char> seen(truth.size(), 0);
        storedMatched[s] = augment(s, edges, truthTaken, seen);
    }
    for (std::size_t t = 0; t < truth.size(); ++t) {
        if (truthTaken[t] < 0)
            problems.append(QStringLiteral("not stored: ") + describe(year.payments[std::size_t(truth[t])], year));
    }
    for (std::size_t s = 0; s < stored.size(); ++s) {
        if (storedMatched[s])
            continue;
        const Stored &row = stored[s];
        const auto found = rowOf.find({row.fileHash, row.date, row.description, row.amount});
        QString from = QStringLiteral("a row of no file imported");
        if (found != rowOf.end()) {
            from = found->second.first->name + QStringLiteral(", the row of");
            for (const int p : found->second.second)
                from += QStringLiteral(" #%1").arg(p);
        }
        problems.append(QStringLiteral("left over: %1 %2 \"%3\" from %4")
                            .arg(row.date, money(row.amount), row.description, from));
    }
    return problems.join(QStringLiteral("\n  "));
}

// Where a file comes in the order an account's files pair: statements of
// posting days by the first day they print, then exports by their first
// row's day; the hash last.
std::tuple<bool, QString, QString, QString> pairingOrder(const StatementFile &file)
{
    if (file.byPostingDay)
        return {false, day(file.first), day(file.last), file.hash};
    return {true, file.rows.front().date, file.rows.back().date, file.hash};
}

// The stored transactions dated or worded otherwise than the first file in
// the pairing order prints them, among the rows standing for each.
QString ruleMismatch(const std::vector<Stored> &stored, const std::vector<StatementFile> &files)
{
    std::map<QString, std::tuple<bool, QString, QString, QString>> orderOf;
    for (const StatementFile &file : files)
        orderOf.emplace(file.hash, pairingOrder(file));
    QStringList problems;
    for (const Stored &s : stored) {
        const auto first = std::min_element(s.rows.begin(), s.rows.end(), [&](const auto &a, const auto &b) {
            return orderOf.at(std::get<0>(a)) < orderOf.at(std::get<0>(b));
        });
        if (first == s.rows.end() || (std::get<1>(*first) == s.date && std::get<2>(*first) == s.description))
            continue;
        problems.append(QStringLiteral("stored as %1 \"%2\", first printed as %3 \"%4\"")
                            .arg(s.date, s.description, std::get<1>(*first), std::get<2>(*first)));
    }
    return problems.join(QStringLiteral("\n  "));
}

// The days, texts and amounts of the stored transactions, sorted.
std::vector<std::tuple<QString, QString, Pence>> storedDaysAndTexts(const std::vector<Stored> &stored)
{
    std::vector<std::tuple<QString, QString, Pence>> days;
    for (const Stored &s : stored)
        days.emplace_back(s.date, s.description, s.amount);
    std::sort(days.begin(), days.end());
    return days;
}

// The rows the files keep, each as its file sent it and where: (file,
// account, day, text, amount, repeat number, place in the file), sorted.
using KeptRow = std::tuple<QString, qint64, QString, QString, Pence, qint64, qint64>;

std::vector<KeptRow> keptRows(Storage &storage)
{
    return storage.read([](SQLite::Database &db) {
        std::vector<KeptRow> kept;
        SQLite::Statement query(db, "SELECT f.file_hash, r.account, r.date, r.description, r.amount, r.occurrence, "
                                    "r.position FROM statement_rows r JOIN statement_files f ON f.id = r.file");
        const auto text = [](const SQLite::Column &column) { return QString::fromStdString(column.getString()); };
        while (query.executeStep())
            kept.emplace_back(text(query.getColumn(0)), query.getColumn(1).getInt64(), text(query.getColumn(2)),
                              text(query.getColumn(3)), query.getColumn(4).getInt64(), query.getColumn(5).getInt64(),
                              query.getColumn(6).getInt64());
        std::sort(kept.begin(), kept.end());
        return kept;
    });
}

std::vector<KeptRow> rowsSent(const std::vector<StatementFile> &files)
{
    std::vector<KeptRow> sent;
    for (const StatementFile &file : files) {
        for (std::size_t place = 0; place < file.commitRows.size(); ++place) {
            const CommitRow &row = file.commitRows[place];
            sent.emplace_back(file.hash, row.account, row.date, row.description, row.amount, row.occurrence,
                              qint64(place));
        }
    }
    std::sort(sent.begin(), sent.end());
    return sent;
}

// Commits the files in the order given, then each again; what went wrong,
// or nothing. `days` gives the days and texts stored by the first order
// tried, and takes this order's where it has none.
QString importInOrder(const AccountYear &year, const std::vector<StatementFile> &files, const std::vector<int> &order,
                      std::vector<std::tuple<QString, QString, Pence>> &days)
{
    Records records;
    for (const int f : order)
        commitFile(*records.storage, files[std::size_t(f)], year.accountEnding);
    const std::vector<Stored> stored = storedTransactions(*records.storage);
    QString problems = truthMismatch(stored, year, files);
    if (const QString rule = ruleMismatch(stored, files); !rule.isEmpty())
        problems += QStringLiteral("\n  ") + rule;
    if (days.empty())
        days = storedDaysAndTexts(stored);
    else if (storedDaysAndTexts(stored) != days)
        problems += QStringLiteral("\n  the days and texts stored differ from the first order's");
    for (const int f : order) {
        const CommitCounts again = commitFile(*records.storage, files[std::size_t(f)], year.accountEnding);
        if (again.added != 0)
            problems += QStringLiteral("\n  %1 imported again added %2").arg(files[std::size_t(f)].name).arg(again.added);
    }
    if (storedTransactions(*records.storage) != stored)
        problems += QStringLiteral("\n  importing the files again changed the stored transactions");
    if (keptRows(*records.storage) != rowsSent(files))
        problems += QStringLiteral("\n  the rows kept are not every row each file sent");
    return problems;
}

QString orderText(const std::vector<StatementFile> &files, const std::vector<int> &order)
{
    QStringList names;
    for (const int f : order)
        names.append(describe(files[std::size_t(f)]));
    return names.join(QStringLiteral(" -> "));
}

// Every order of the files; the failures, the first few in full.
struct OrdersOutcome {
    int orders = 0;
    int failed = 0;
    QStringList shown;
};

void importEveryOrder(const AccountYear &year, const std::vector<StatementFile> &files, const QString &label,
                      OrdersOutcome &outcome)
{
    std::vector<int> order(files.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::tuple<QString, QString, Pence>> days;
    do {
        ++outcome.orders;
        const QString problems = importInOrder(year, files, order, days);
        if (problems.isEmpty())
            continue;
        if (++outcome.failed <= failuresShown)
            outcome.shown.append(label + QStringLiteral(", order ") + orderText(files, order) + QStringLiteral("\n  ")
                                 + problems);
    } while (std::next_permutation(order.begin(), order.end()));
}

std::string report(const OrdersOutcome &outcome)
{
    return QStringLiteral("%1 of %2 orders failed\n%3")
        .arg(outcome.failed)
        .arg(outcome.orders)
        .arg(outcome.shown.join(QStringLiteral("\n")))
        .toStdString();
}

// ---- the drawn years -------------------------------------------------------

// Seeds that failed once, beside the fixed ranges.
const std::vector<unsigned> seedsThatFailed = {218, 258, 375, 436, 487, 2000351};

// 3 to 5 files of a drawn year, drawn again until together they tell its
// payments (filesTellTheirPayments).
std::vector<StatementFile> drawTellingFiles(const AccountYear &year, std::mt19937 &random)
{
    const int count = 3 + below(random, 3);
    std::vector<StatementFile> files = drawFiles(year, random, count);
    while (!filesTellTheirPayments(year, files))
        files = drawFiles(year, random, count);
    return files;
}

class StatementOrders : public testing::TestWithParam<SeedRange> {};

// Every order of 3 to 5 files of a drawn year stores exactly the payments
// they hold, each once, and importing any file again changes nothing.
TEST_P(StatementOrders, StoreTheFilesPaymentsExactlyInEveryOrder)
{
    OrdersOutcome outcome;
    for (unsigned seed = GetParam().first; seed < GetParam().first + GetParam().count; ++seed) {
        std::mt19937 random(seed);
        const AccountYear year = drawYear(random);
        const std::vector<StatementFile> files = drawTellingFiles(year, random);
        importEveryOrder(year, files, QStringLiteral("seed %1").arg(seed), outcome);
    }
    EXPECT_EQ(outcome.failed, 0) << report(outcome);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StatementOrders, testing::ValuesIn(seedRanges(0, 200, 10, seedsThatFailed)),
                         seedRangeName);

// ---- the shortcuts held to pairing again -------------------------------------

// A store's records with each payment named by the commit that first stored
// it and what it was then, not by its id: two stores that keep the same
// records name them alike, and a payment given a new id where the other
// store keeps the earlier record shows as another.
class NamedRecords {
public:
    std::vector<std::pair<QString, Stored>> after(Storage &storage, int commit)
    {
        std::vector<std::pair<QString, Stored>> named;
        for (Stored &s : storedTransactions(storage)) {
            auto [name, fresh] = m_names.try_emplace(s.id);
            if (fresh)
                name->second = QStringLiteral("%1 %2 %3 %4 %5")
                                   .arg(commit)
                                   .arg(s.date, s.description, money(s.amount))
                                   .arg(s.occurrence);
            s.id = 0;
            named.emplace_back(name->second, std::move(s));
        }
        std::sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        return named;
    }

private:
    std::map<qint64, QString> m_names;
};

class StatementShortcuts : public testing::TestWithParam<SeedRange> {};

// Pairing a new file directly, or beside the one saved file near it, or
// while its rows are looked up, stores after every commit what pairing the
// account's files again from all of them, each file looked up first, stores:
// the same payments, dated and worded alike, under the same records with the
// same matches, and the same rows standing for them; in every order of the
// files.
TEST_P(StatementShortcuts, StoreWhatPairingAgainStores)
{
    int taken = 0;
    qint64 pairedBeforeLookUp = 0;
    qint64 pairedAfterLookUp = 0;
    OrdersOutcome outcome;
    for (unsigned seed = GetParam().first; seed < GetParam().first + GetParam().count; ++seed) {
        std::mt19937 random(seed);
        const AccountYear year = drawYear(random);
        const std::vector<StatementFile> files = drawTellingFiles(year, random);
        std::vector<int> order(files.size());
        std::iota(order.begin(), order.end(), 0);
        do {
            ++outcome.orders;
            Records shortcut;
            Records again;
            NamedRecords shortcutNames;
            NamedRecords againNames;
            QString problem;
            for (std::size_t c = 0; c < order.size() && problem.isEmpty(); ++c) {
                const StatementFile &file = files[std::size_t(order[c])];
                const CommitCounts a = commitFile(*shortcut.storage, file, year.accountEnding);
                const CommitCounts b = commitFile(*again.storage, file, year.accountEnding, PairingShortcuts::Refused);
                taken += a.pairedAgain < b.pairedAgain ? 1 : 0;
                pairedBeforeLookUp += a.pairedBeforeLookUp;
                pairedAfterLookUp += a.pairedAfterLookUp;
                EXPECT_EQ(b.pairedBeforeLookUp + b.pairedAfterLookUp, 0);
                if (std::pair(a.added, a.duplicates) != std::pair(b.added, b.duplicates))
                    problem = QStringLiteral("commit %1 counted %2 added, %3 duplicates; paired again %4, %5")
                                  .arg(c + 1)
                                  .arg(a.added)
                                  .arg(a.duplicates)
                                  .arg(b.added)
                                  .arg(b.duplicates);
                else if (shortcutNames.after(*shortcut.storage, int(c)) != againNames.after(*again.storage, int(c)))
                    problem = QStringLiteral("after commit %1 the records differ").arg(c + 1);
            }
            if (!problem.isEmpty() && ++outcome.failed <= failuresShown)
                outcome.shown.append(QStringLiteral("seed %1, order %2\n  %3")
                                         .arg(seed)
                                         .arg(orderText(files, order), problem));
        } while (std::next_permutation(order.begin(), order.end()));
    }
    EXPECT_EQ(outcome.failed, 0) << report(outcome);
    // The drawn files take the shortcuts: a property that never met one
    // would prove nothing. Overlapping statements print some payments
    // alike, so a pairing while looking up is also done again.
    if (meetsWhatItExercises(GetParam())) {
        EXPECT_GT(taken, 0);
        EXPECT_GT(pairedBeforeLookUp, 0);
        EXPECT_GT(pairedAfterLookUp, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StatementShortcuts, testing::ValuesIn(seedRanges(0, 200, 10, seedsThatFailed)),
                         seedRangeName);

// A CSV export of `days` days from `first`, a few card payments a day at
// shops drawn by `seed`: larger than any drawn above.
StatementFile largeExport(const QString &name, QDate first, int days, unsigned seed)
{
    std::mt19937 random(seed);
    StatementFile file{name, false, first, first.addDays(days - 1)};
    for (int d = 0; d < days; ++d) {
        for (int count = 1 + below(random, 4); count > 0; --count) {
            const Shop &shop = shops()[std::size_t(below(random, int(shops().size())))];
            const Pence price = shop.prices[std::size_t(below(random, int(shop.prices.size())))];
            file.rows.push_back({day(first.addDays(d)), QString::fromLatin1(shop.payee), price, 0});
        }
    }
    finishFile(file, false);
    return file;
}

// The same rows as `file`, in a file of another name: downloaded again.
StatementFile downloadedAgain(const StatementFile &file, const QString &name)
{
    StatementFile again{name, file.byPostingDay, file.first, file.last, QString(), file.rows};
    finishFile(again, false);
    return again;
}

// A large file new to the records is paired while its rows are looked up
// unless a few of them, looked up first, are stored: then it is looked up
// before it is paired, and paired once. A file that repeats the stored rows
// (the same export downloaded again under another name) goes that way; one
// of the days after them is paired while looked up. Either way it stores
// what pairing the account's files again stores.
TEST(StatementShortcutsOfLargeFiles, AFileRepeatingStoredRowsIsLookedUpBeforeItIsPaired)
{
    const QDate first(2026, 1, 5);
    const StatementFile saved = largeExport(QStringLiteral("export.csv"), first, 500, 1);
    const StatementFile renamed = downloadedAgain(saved, QStringLiteral("export (1).csv"));
    const struct {
        const char *name;
        StatementFile earlier;
        StatementFile later;
        qint64 pairedBeforeLookUp;
    } cases[] = {
        // Of the same days, the file of the greater hash comes later.
        {"downloaded again", saved.hash < renamed.hash ? saved : renamed, saved.hash < renamed.hash ? renamed : saved, 0},
        {"the days after", saved, largeExport(QStringLiteral("export-next.csv"), first.addDays(500), 500, 2), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.later.commitRows.size(), std::size_t(1'000));
        Records shortcut;
        Records again;
        NamedRecords shortcutNames;
        NamedRecords againNames;
        commitFile(*shortcut.storage, c.earlier, std::nullopt);
        commitFile(*again.storage, c.earlier, std::nullopt, PairingShortcuts::Refused);
        const CommitCounts a = commitFile(*shortcut.storage, c.later, std::nullopt);
        const CommitCounts b = commitFile(*again.storage, c.later, std::nullopt, PairingShortcuts::Refused);
        EXPECT_EQ(a.pairedBeforeLookUp, c.pairedBeforeLookUp);
        EXPECT_EQ(a.pairedAfterLookUp, 0);
        EXPECT_EQ(a.pairedAgain, 0);
        EXPECT_EQ(std::pair(a.added, a.duplicates), std::pair(b.added, b.duplicates));
        EXPECT_TRUE(shortcutNames.after(*shortcut.storage, 1) == againNames.after(*again.storage, 1));
    }
}

// The generator's own truth, where no pairing is asked: each file alone
// stores exactly its rows.
TEST(StatementOrdersGenerator, EachFileAloneStoresExactlyItsRows)
{
    OrdersOutcome outcome;
    for (unsigned seed = 0; seed < 40; ++seed) {
        std::mt19937 random(seed);
        const AccountYear year = drawYear(random);
        for (const StatementFile &file : drawFiles(year, random, 3 + below(random, 3)))
            importEveryOrder(year, {file}, QStringLiteral("seed %1").arg(seed), outcome);
    }
    EXPECT_EQ(outcome.failed, 0) << report(outcome);
}

// A month whose payments are all posted on their day of use: the statement
// and the export hold the same days, each payment once.
TEST(StatementOrdersGenerator, AMonthPostedOnTheDayOfUseStoresEachPaymentOnce)
{
    OrdersOutcome outcome;
    for (unsigned seed = 0; seed < 40; ++seed) {
        std::mt19937 random(seed);
        AccountYear year = drawYear(random);
        std::erase_if(year.payments, [](const Payment &p) { return !isBankWorkingDay(p.used); });
        for (Payment &p : year.payments)
            p.posted = p.used;
        numberPayments(year);
        const QDate month = year.first.addMonths(1);
        const QDate last = month.addMonths(1).addDays(-1);
        importEveryOrder(year, {statementFile(year, month, last), exportFile(year, month, last)},
                         QStringLiteral("seed %1").arg(seed), outcome);
    }
    EXPECT_EQ(outcome.failed, 0) << report(outcome);
}

// The export and the statement of the year's second month, in that order.
std::vector<StatementFile> exportAndStatementOfAMonth(const AccountYear &year)
{
    const QDate month = year.first.addMonths(1);
    const QDate last = month.addMonths(1).addDays(-1);
    return {exportFile(year, month, last), statementFile(year, month, last)};
}

// The household matches every third saved payment (by id) to a new bill:
// the bill, and the last payment's id.
std::pair<qint64, qint64> matchEveryThirdToABill(Storage &storage)
{
    return storage.write([](SQLite::Database &db) {
        db.exec("INSERT INTO items(kind, doc, updated_at) "
                "VALUES ('bill', json_object('name', 'Groceries'), '2027-09-01T09:00:00Z')");
        const qint64 bill = db.getLastInsertRowid();
        SQLite::Statement ids(db, "SELECT id FROM transactions ORDER BY id");
        std::vector<qint64> all;
        while (ids.executeStep())
            all.push_back(ids.getColumn(0).getInt64());
        for (const qint64 id : all) {
            if (id % 3 == 0)
                matchTransaction(db, id, bill, QStringLiteral("2027-09-01T09:00:00Z"));
        }
        return std::pair<qint64, qint64>(bill, all.empty() ? 0 : all.back());
    });
}

// A month's export saved first, the household matching some of its
// payments to a bill, then the month's statement, which is paired before
// the export: every payment saved before keeps its record's id and match,
// and is dated and worded as the statement prints it where it does (as the
// export where it does not); the month's payments are each stored once.
TEST(StatementOrdersGenerator, AStatementPairedBeforeASavedExportKeepsItsRecords)
{
    for (unsigned seed = 0; seed < 20; ++seed) {
        std::mt19937 random(seed);
        const AccountYear year = drawYear(random);
        const std::vector<StatementFile> files = exportAndStatementOfAMonth(year);
        Records records;
        commitFile(*records.storage, files[0], year.accountEnding);
        matchEveryThirdToABill(*records.storage);
        const std::vector<Stored> before = storedTransactions(*records.storage);
        ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](const Stored &s) { return s.match.has_value(); }));
        commitFile(*records.storage, files[1], year.accountEnding);
        const std::vector<Stored> after = storedTransactions(*records.storage);
        EXPECT_EQ(truthMismatch(after, year, files), QString()) << "seed " << seed;
        EXPECT_EQ(ruleMismatch(after, files), QString()) << "seed " << seed;
        int moved = 0;
        for (const Stored &saved : before) {
            const auto kept = std::find_if(after.begin(), after.end(), [&](const Stored &s) { return s.id == saved.id; });
            ASSERT_NE(kept, after.end()) << "seed " << seed << ": " << saved.date.toStdString() << " "
                                         << saved.description.toStdString() << " is gone";
            EXPECT_EQ(std::tie(kept->account, kept->amount, kept->match), std::tie(saved.account, saved.amount, saved.match))
                << "seed " << seed << ": " << saved.date.toStdString() << " " << saved.description.toStdString();
            // The export's row stands for it still.
            EXPECT_NE(std::find(kept->rows.begin(), kept->rows.end(),
                                std::tuple(saved.fileHash, saved.date, saved.description)),
                      kept->rows.end())
                << "seed " << seed << ": " << saved.date.toStdString() << " " << saved.description.toStdString();
            moved += kept->fileHash == files[1].hash && kept->date != saved.date ? 1 : 0;
        }
        // Card payments posted a day or more after their use move day.
        EXPECT_GT(moved, 0) << "seed " << seed;
    }
}

// What two households stored, record for record: the same records, with the
// same ids where both hold one saved before (`keptUpTo`); payments a commit
// saved anew are compared by what they hold, their ids aside.
void expectSameRecords(std::vector<Stored> a, std::vector<Stored> b, qint64 keptUpTo, unsigned seed)
{
    const auto anew = [keptUpTo](std::vector<Stored> &stored) {
        std::vector<Stored> fresh;
        for (Stored &s : stored) {
            if (s.id > keptUpTo)
                fresh.push_back(s);
        }
        std::erase_if(stored, [keptUpTo](const Stored &s) { return s.id > keptUpTo; });
        for (Stored &s : fresh)
            s.id = 0;
        std::sort(fresh.begin(), fresh.end(), [](const Stored &x, const Stored &y) {
            return std::tie(x.date, x.description, x.amount, x.occurrence) < std::tie(y.date, y.description, y.amount, y.occurrence);
        });
        return fresh;
    };
    // A payment's rows stand for it by its record's id: compared by record.
    EXPECT_EQ(anew(a), anew(b)) << "seed " << seed;
    EXPECT_EQ(a, b) << "seed " << seed;
}

// A month's statement after the month's export, with nothing else of the
// account within reach of either: what pairing the two files again in order
// would store is worked out from the export's rows, without pairing them
// again. Both ways store the same records, field for field: each of the
// export's payments keeps its record and the household's match, a payment
// without one takes the statement's row's, and the statement's rows stand
// for the same payments. The other household keeps a cash deposit twenty
// days after the month, which pairs with nothing but lies near enough that
// its files are paired again.
TEST(StatementOrdersGenerator, AStatementBesideItsMonthsExportStoresWhatPairingAgainStores)
{
    int beside = 0;
    for (unsigned seed = 0; seed < 40; ++seed) {
        std::mt19937 random(seed);
        const AccountYear year = drawYear(random);
        std::vector<StatementFile> files = exportAndStatementOfAMonth(year);
        Records quiet;
        Records deposit;
        qint64 keptUpTo = 0;
        for (Records *records : {&quiet, &deposit}) {
            commitFile(*records->storage, files[0], year.accountEnding);
            const auto [bill, lastId] = matchEveryThirdToABill(*records->storage);
            keptUpTo = lastId;
            for (std::size_t r = 0; r < files[1].commitRows.size(); r += 4)
                files[1].commitRows[r].match = bill;
        }
        deposit.storage->write([&](SQLite::Database &db) {
            SQLite::Statement cash(db, "INSERT INTO transactions(account, date, description, amount, occurrence, "
                                       "payee_key) VALUES (?, ?, 'CASH DEPOSIT', 1, 1, 'CASH DEPOSIT')");
            cash.bind(1, static_cast<int64_t>(bills));
            cash.bind(2, day(files[1].last.addDays(20)).toStdString());
            cash.exec();
            return 0;
        });
        const CommitCounts quietCounts = commitFile(*quiet.storage, files[1], year.accountEnding);
        const CommitCounts depositCounts = commitFile(*deposit.storage, files[1], year.accountEnding);
        EXPECT_EQ(depositCounts.pairedAgain, 1) << "seed " << seed;
        beside += quietCounts.pairedAgain == 0 ? 1 : 0;
        EXPECT_EQ(std::pair(quietCounts.added, quietCounts.duplicates),
                  std::pair(depositCounts.added, depositCounts.duplicates)) << "seed " << seed;
        std::vector<Stored> withDeposit = storedTransactions(*deposit.storage);
        std::erase_if(withDeposit, [](const Stored &s) { return s.description == QLatin1String("CASH DEPOSIT"); });
        expectSameRecords(storedTransactions(*quiet.storage), withDeposit, keptUpTo, seed);
    }
    // Where the statement's pairing would move what rows stand for, the
    // files are paired again: most months need not be.
    EXPECT_GE(beside, 30);
}

// Two exports by day of use of the same two months, worded as two banks'
// exports word them, and no statement near to tell their order: in either
// order each payment is stored as the export first in the pairing order
// words it. Saved second, that export moves the payments the other saved to
// its wording, each keeping its id and the household's match.
TEST(StatementOrdersGenerator, TwoExportsWordedOtherwiseStoreTheFirstExportsWording)
{
    OrdersOutcome outcome;
    for (unsigned seed = 0; seed < 20; ++seed) {
        std::mt19937 random(seed);
        const AccountYear year = drawYear(random);
        AccountYear reworded = year;
        reworded.exportWording = ExportWording((int(year.exportWording) + 1) % 3);
        const QDate month = year.first.addMonths(1);
        std::vector<StatementFile> files = {exportFile(year, month, month.addMonths(2).addDays(-1)),
                                            exportFile(reworded, month, month.addMonths(2).addDays(-1))};
        if (pairingOrder(files[1]) < pairingOrder(files[0]))
            std::swap(files[0], files[1]);
        importEveryOrder(year, files, QStringLiteral("seed %1").arg(seed), outcome);

        Records records;
        commitFile(*records.storage, files[1], year.accountEnding);
        matchEveryThirdToABill(*records.storage);
        const std::vector<Stored> before = storedTransactions(*records.storage);
        commitFile(*records.storage, files[0], year.accountEnding);
        const std::vector<Stored> after = storedTransactions(*records.storage);
        int moved = 0;
        for (const Stored &saved : before) {
            const auto kept = std::find_if(after.begin(), after.end(), [&](const Stored &s) { return s.id == saved.id; });
            ASSERT_NE(kept, after.end()) << "seed " << seed;
            EXPECT_EQ(kept->match, saved.match) << "seed " << seed;
            moved += kept->fileHash == files[0].hash ? 1 : 0;
        }
        EXPECT_GT(moved, 0) << "seed " << seed;
    }
    EXPECT_EQ(outcome.failed, 0) << report(outcome);
}

// A statement far from the exports saved after it in the order pairs as
// though it had come first: the exports lie beyond any posting's reach of
// it, so nothing is paired again, and both orders store the same.
TEST(StatementOrdersGenerator, AStatementFarFromTheSavedExportsIsPairedAlone)
{
    for (unsigned seed = 0; seed < 10; ++seed) {
        std::mt19937 random(seed);
        const AccountYear year = drawYear(random);
        const QDate month = year.first.addMonths(1);
        const StatementFile statement = statementFile(year, month, month.addMonths(1).addDays(-1));
        const QDate later = month.addMonths(3);
        const StatementFile lateExport = exportFile(year, later, later.addMonths(1).addDays(-1));
        Records afterIt;
        Records inOrder;
        commitFile(*afterIt.storage, lateExport, year.accountEnding);
        EXPECT_EQ(commitFile(*afterIt.storage, statement, year.accountEnding).pairedAgain, 0) << "seed " << seed;
        commitFile(*inOrder.storage, statement, year.accountEnding);
        commitFile(*inOrder.storage, lateExport, year.accountEnding);
        expectSameRecords(storedTransactions(*afterIt.storage), storedTransactions(*inOrder.storage), 0, seed);
        // Exports of the months either side lie within reach: the files are
        // paired again.
        Records near;
        commitFile(*near.storage, exportFile(year, year.first, month.addDays(-1)), year.accountEnding);
        commitFile(*near.storage, exportFile(year, month.addMonths(1), later.addDays(-1)), year.accountEnding);
        EXPECT_EQ(commitFile(*near.storage, statement, year.accountEnding).pairedAgain, 1) << "seed " << seed;
    }
}

// Files saved before each file's rows were kept are never paired again: a
// statement that comes before such an export pairs with what it saved, as
// files always did, and changes nothing saved; its own rows are kept.
TEST(StatementOrdersGenerator, FilesSavedBeforeTheirRowsWereKeptArePairedAsSaved)
{
    for (unsigned seed = 0; seed < 10; ++seed) {
        std::mt19937 random(seed);
        const AccountYear year = drawYear(random);
        const std::vector<StatementFile> files = exportAndStatementOfAMonth(year);
        Records records;
        commitFile(*records.storage, files[0], year.accountEnding);
        // As an earlier version left it: no row kept (its payments, brought
        // up, name the file by a number all the same).
        records.storage->write([](SQLite::Database &db) {
            db.exec("DELETE FROM statement_rows");
            db.exec("UPDATE statements SET rows_kept = 0");
            return 0;
        });
        const std::vector<Stored> before = storedTransactions(*records.storage);
        commitFile(*records.storage, files[1], year.accountEnding);
        const std::vector<Stored> after = storedTransactions(*records.storage);
        EXPECT_TRUE(std::includes(after.begin(), after.end(), before.begin(), before.end(),
                                  [](const Stored &a, const Stored &b) { return a.id < b.id; }));
        for (const Stored &saved : before) {
            const auto kept = std::find_if(after.begin(), after.end(), [&](const Stored &s) { return s.id == saved.id; });
            ASSERT_NE(kept, after.end());
            EXPECT_EQ(std::tie(kept->date, kept->description, kept->fileHash, kept->match),
                      std::tie(saved.date, saved.description, saved.fileHash, saved.match));
        }
        const auto kept = records.storage->read([&](SQLite::Database &db) {
            SQLite::Statement query(db, "SELECT rows_kept, (SELECT count(*) FROM statement_rows r "
                                        "JOIN statement_files f ON f.id = r.file WHERE f.file_hash = ?1) "
                                        "FROM statements WHERE file_hash = ?1");
            query.bind(1, files[1].hash.toStdString());
            query.executeStep();
            return std::pair<qint64, qint64>{query.getColumn(0).getInt64(), query.getColumn(1).getInt64()};
        });
        EXPECT_EQ(kept, (std::pair<qint64, qint64>(1, qint64(files[1].commitRows.size())))) << "seed " << seed;
    }
}

// A file imported again keeps the rows an earlier import of it left out,
// and the rows it kept stay as they were; imported whole once more, it
// keeps nothing twice.
TEST(StatementOrdersGenerator, AFileImportedAgainKeepsTheRowsItLacked)
{
    const auto keptRows = [](Storage &storage, const QString &hash) {
        return storage.read([&](SQLite::Database &db) {
            SQLite::Statement query(db, "SELECT r.account, r.date, r.description, r.amount, r.occurrence, r.position "
                                        "FROM statement_rows r JOIN statement_files f ON f.id = r.file "
                                        "WHERE f.file_hash = ? ORDER BY r.position");
            query.bind(1, hash.toStdString());
            std::vector<std::tuple<qint64, std::string, std::string, qint64, qint64, qint64>> kept;
            while (query.executeStep())
                kept.emplace_back(query.getColumn(0).getInt64(), query.getColumn(1).getString(),
                                  query.getColumn(2).getString(), query.getColumn(3).getInt64(),
                                  query.getColumn(4).getInt64(), query.getColumn(5).getInt64());
            return kept;
        });
    };
    for (unsigned seed = 0; seed < 5; ++seed) {
        std::mt19937 random(seed);
        const AccountYear year = drawYear(random);
        const StatementFile whole = exportFile(year, year.first, year.first.addYears(1).addDays(-1));
        StatementFile part = whole;
        part.commitRows.clear();
        for (std::size_t r = 0; r < whole.commitRows.size(); ++r) {
            if (r % 3 != 1)
                part.commitRows.push_back(whole.commitRows[r]);
        }
        Records records;
        commitFile(*records.storage, part, year.accountEnding);
        const auto first = keptRows(*records.storage, whole.hash);
        ASSERT_EQ(first.size(), part.commitRows.size()) << "seed " << seed;
        commitFile(*records.storage, whole, year.accountEnding);
        const auto second = keptRows(*records.storage, whole.hash);
        ASSERT_EQ(second.size(), whole.commitRows.size()) << "seed " << seed;
        // Every row of the file, once; the rows kept first unchanged.
        std::set<std::tuple<qint64, std::string, std::string, qint64, qint64>> keys;
        for (const auto &[account, date, description, amount, occurrence, position] : second)
            keys.emplace(account, date, description, amount, occurrence);
        for (const CommitRow &row : whole.commitRows)
            EXPECT_TRUE(keys.contains({row.account, row.date.toStdString(), row.description.toStdString(), row.amount,
                                       row.occurrence}))
                << "seed " << seed << " " << row.date.toStdString() << " " << row.description.toStdString();
        for (const auto &row : first)
            EXPECT_NE(std::find(second.begin(), second.end(), row), second.end()) << "seed " << seed;
        commitFile(*records.storage, whole, year.accountEnding);
        EXPECT_EQ(keptRows(*records.storage, whole.hash), second) << "seed " << seed;
    }
}

// ---- named days ------------------------------------------------------------

struct NamedDays {
    const char *name;
    StatementWording wording;
    std::vector<Payment> payments;
    std::vector<std::pair<QDate, QDate>> statements;
    std::pair<QDate, QDate> exportDays;
    Pence amount;  // of the payments the case is about
    int real;      // how many of them are real payments
};

Payment card(int id, const char *payee, Pence amount, QDate used, QDate posted, bool printsDay)
{
    return {id, Kind::Card, used, posted, payeeOf(payee), amount, printsDay};
}

Payment directDebit(int id, const char *payee, Pence amount, QDate on)
{
    return {id, Kind::DirectDebit, on, on, payeeOf(payee), amount, false};
}

std::vector<NamedDays> namedDays()
{
    return {
        // Used Tue 30 and Wed 31 Dec 2025: the December statement posts one
        // on the 31st printing no day, the January statement the other on
        // Fri 2 Jan printing "ON 31 DEC"; the export holds both.
        {"MallowsBakeryAtTheYearsEnd",
         StatementWording::CardPaymentTo,
         {directDebit(0, "LEEDS CITY COUNCIL", -15'800, QDate(2025, 12, 15)),
          card(1, "MALLOWS BAKERY", -340, QDate(2025, 12, 30), QDate(2025, 12, 31), false),
          card(2, "MALLOWS BAKERY", -340, QDate(2025, 12, 31), QDate(2026, 1, 2), true),
          directDebit(3, "LEEDS CITY COUNCIL", -15'800, QDate(2026, 1, 15))},
         {{QDate(2025, 12, 1), QDate(2025, 12, 31)}, {QDate(2026, 1, 1), QDate(2026, 1, 31)}},
         {QDate(2025, 12, 15), QDate(2026, 1, 15)},
         -340,
         2},
        // Used Thu 27, Fri 28 and Sat 29 Aug 2026, posted Fri 28 Aug and
        // Tue 1 Sep twice (Mon 31 Aug is the bank holiday), each posting
        // printing its day of use.
        {"HarbourBakeryOverTheAugustBankHoliday",
         StatementWording::CardPurchaseLine,
         {directDebit(0, "EE LIMITED", -2'000, QDate(2026, 8, 14)),
          card(1, "HARBOUR BAKERY", -460, QDate(2026, 8, 27), QDate(2026, 8, 28), true),
          card(2, "HARBOUR BAKERY", -460, QDate(2026, 8, 28), QDate(2026, 9, 1), true),
          card(3, "HARBOUR BAKERY", -460, QDate(2026, 8, 29), QDate(2026, 9, 1), true),
          directDebit(4, "EE LIMITED", -2'000, QDate(2026, 9, 14))},
         {{QDate(2026, 8, 1), QDate(2026, 8, 31)}, {QDate(2026, 9, 1), QDate(2026, 9, 30)}},
         {QDate(2026, 8, 14), QDate(2026, 9, 14)},
         -460,
         3},
    };
}

void PrintTo(const NamedDays &days, std::ostream *out)
{
    *out << days.name;
}

class StatementOrdersOfNamedDays : public testing::TestWithParam<NamedDays> {};

TEST_P(StatementOrdersOfNamedDays, StoreEachPaymentOnceInEveryOrder)
{
    const NamedDays &days = GetParam();
    AccountYear year;
    year.payments = days.payments;
    year.statementWording = days.wording;
    year.opening = 120'000;
    std::vector<StatementFile> files;
    for (const auto &[first, last] : days.statements)
        files.push_back(statementFile(year, first, last));
    files.push_back(exportFile(year, days.exportDays.first, days.exportDays.second));

    std::vector<int> order(files.size());
    std::iota(order.begin(), order.end(), 0);
    do {
        Records records;
        for (const int f : order)
            commitFile(*records.storage, files[std::size_t(f)], std::nullopt);
        const std::vector<Stored> stored = storedTransactions(*records.storage);
        const auto count = std::count_if(stored.begin(), stored.end(),
                                         [&](const Stored &s) { return s.amount == days.amount; });
        EXPECT_EQ(count, days.real) << orderText(files, order).toStdString();
        EXPECT_EQ(truthMismatch(stored, year, files).toStdString(), "") << orderText(files, order).toStdString();
    } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(Statements, StatementOrdersOfNamedDays, testing::ValuesIn(namedDays()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
