// Card authorisations a bank lists before it posts them are no payments: in
// whatever order a household imports its "recent transactions" exports and
// its statements, what is stored is the payments the bank posted.
//
// A generator draws one current account's two months: card payments
// authorised on the day of use and posted one to three bank working days
// later, for the amount held, for another (a fuel pre-authorisation settling
// lower, a restaurant bill posting with its tip) or never (a hotel's hold
// released a few days on); direct debits and the salary, posted on their
// day. From it come the files: "recent transactions" exports taken on a day
// of the months, newest first with a running balance beside each posted row
// and the authorisations still pending at the top, marked in one of the
// ways UK exports mark them (a status column, a pending section under its
// heading, no balance, "Pending" for a date); and monthly PDF statements of
// the posted payments. Later exports overlap earlier ones, so an
// authorisation pending in one is posted, on another day or for another
// amount, or gone in the next. Each file is read by the engine's own reader
// and committed as the application commits a file, in every order of three
// to five of them.
//
// The truth is every payment the bank posted that one of the files prints
// posted; the stored transactions must be exactly those, each on its
// posting day for its posted amount, in every order, and importing every
// file again adds nothing.

#include "bank_days.h"
#include "generated_statements.h"
#include "property_seeds.h"
#include "statements/account_identity.h"
#include "statements/csv_statement.h"
#include "statements/file_hash.h"
#include "statements/pdf_statement.h"
#include "storage/statement_store.h"
#include "storage/storage.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <ostream>
#include <iterator>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr qint64 bills = 1; // the seeded primary account
constexpr int failuresShown = 3;
// The days a "recent transactions" export reaches back.
constexpr int exportDays = 28;
// A posting's longest reach in calendar days: five working days from
// Christmas Eve with the holidays of Christmas and New Year between.
constexpr int postingReach = 16;
// The day the files are read on: after every day drawn.
const QDate readingDay(2027, 12, 31);

int below(std::mt19937 &random, int bound)
{
    return int(random() % unsigned(bound));
}

bool chance(std::mt19937 &random, int percent)
{
    return below(random, 100) < percent;
}

enum class Settles { AsHeld, OtherAmount, Never };

struct Payment {
    int id = 0;
    QDate used;                 // authorised, or taken for a direct debit
    std::optional<QDate> posted; // none: a hold the bank released
    QDate released;             // a released hold's last pending day
    Pence held = 0;             // the authorised amount
    Pence amount = 0;           // the amount posted
    const char *payee = "";
    bool card = true;
};

struct Account {
    std::vector<Payment> payments; // by posting order where posted
    QDate first;
    QDate last;
    Pence opening = 0;
    std::optional<QString> number; // printed alike on every file, or by none
};

struct Shop {
    const char *payee;
    std::vector<Pence> prices;
    Settles other; // how its payments settle when not as held
};

const std::vector<Shop> &shops()
{
    static const std::vector<Shop> list = {
        {"GREGGS", {-340, -460}, Settles::AsHeld},
        {"SCOTMID COOP", {-2'315, -850}, Settles::AsHeld},
        {"MAXOL FUEL", {-9'900}, Settles::OtherAmount},        // a pre-authorisation
        {"HARBOUR BISTRO", {-4'800, -3'650}, Settles::OtherAmount}, // posts with the tip
        {"ROYAL HOTEL", {-15'000}, Settles::Never},           // a hold released
        {"BOOTS 1130", {-1'249, -599}, Settles::AsHeld},
    };
    return list;
}

Account drawAccount(std::mt19937 &random)
{
    // Two months around the spring and summer bank holidays and New Year.
    static const QDate starts[] = {QDate(2026, 3, 1), QDate(2026, 4, 1), QDate(2026, 5, 1), QDate(2026, 8, 1),
                                   QDate(2025, 12, 1), QDate(2027, 3, 1)};
    Account account;
    account.first = starts[below(random, int(std::size(starts)))];
    account.last = account.first.addMonths(2).addDays(-1);
    account.opening = 200'000 + below(random, 100'000);
    if (chance(random, 50))
        account.number = QString::number(30'000'000 + below(random, 9'999'999));
    for (QDate day = account.first; day <= account.last; day = day.addDays(1)) {
        for (int count = below(random, 3); count > 0; --count) {
            const Shop &shop = shops()[std::size_t(below(random, int(shops().size())))];
            Payment p;
            p.used = day;
            p.payee = shop.payee;
            p.held = shop.prices[std::size_t(below(random, int(shop.prices.size())))];
            const Settles settles = chance(random, 60) ? Settles::AsHeld : shop.other;
            const QDate posted = addBankWorkingDays(day, 1 + below(random, 3));
            switch (settles) {
            case Settles::AsHeld:
                p.posted = posted;
                p.amount = p.held;
                break;
            case Settles::OtherAmount:
                p.posted = posted;
                // Fuel settles lower than its pre-authorisation; a meal
                // posts higher, with the tip.
                p.amount = p.held == -9'900 ? -(3'000 + below(random, 6'900)) : p.held + p.held / 10;
                break;
            case Settles::Never:
                p.released = day.addDays(3 + below(random, 5));
                break;
            }
            // Two postings of one payee and amount a few working days apart,
            // each in some file and not in another, read as one payment
            // used on the first day and posted on the second as well: no
            // reader of files that print no day of use can tell them apart,
            // so the draw keeps such postings beyond a posting's reach.
            const bool twin = p.posted && std::any_of(account.payments.begin(), account.payments.end(), [&](const Payment &q) {
                return q.posted && q.payee == p.payee && q.amount == p.amount
                    && std::abs(q.posted->daysTo(*p.posted)) < postingReach;
            });
            if (!twin)
                account.payments.push_back(p);
        }
        if (day.day() == 3) {
            const QDate due = addBankWorkingDays(day, 0);
            account.payments.push_back({0, due, due, {}, -10'400, -10'400, "OCTOPUS ENERGY", false});
        }
        if (day == lastBankWorkingDay(day.year(), day.month()))
            account.payments.push_back({0, day, day, {}, 215'000, 215'000, "NORTHGATE ENGINEERING", false});
    }
    // Posted payments past the months' end belong to no file drawn.
    std::erase_if(account.payments, [&](const Payment &p) { return p.posted && *p.posted > account.last; });
    std::stable_sort(account.payments.begin(), account.payments.end(), [](const Payment &a, const Payment &b) {
        return a.posted.value_or(a.used) < b.posted.value_or(b.used);
    });
    for (std::size_t i = 0; i < account.payments.size(); ++i)
        account.payments[i].id = int(i);
    return account;
}

// The balance after each posted payment, in posting order.
std::map<int, Pence> runningBalances(const Account &account)
{
    std::map<int, Pence> balances;
    Pence balance = account.opening;
    for (const Payment &p : account.payments) {
        if (!p.posted)
            continue;
        balance += p.amount;
        balances[p.id] = balance;
    }
    return balances;
}

QString pounds(Pence amount)
{
    return (amount < 0 ? QStringLiteral("-") : QString()) + printedPounds(amount, false);
}

// An amount in a cell of an export: quoted when its thousands take a comma.
QString cell(Pence amount)
{
    return csvCell(pounds(amount), QLatin1Char(','));
}

// ---- the files -------------------------------------------------------------

enum class PendingForm { StatusColumn, Sections, NoBalance, PendingDate };

struct DrawnFile {
    QString name;
    bool statement = false;
    QDate first;
    QDate last;
    QByteArray csv;                 // an export's text, or
    std::vector<PdfPageWords> words; // a statement's pages
    std::vector<int> posted;         // the payments it prints posted
    int pending = 0;                 // the authorisations it prints pending
};

bool pendingOn(const Payment &p, QDate day)
{
    return p.card && p.used <= day && (p.posted ? *p.posted > day : p.released >= day);
}

// A "recent transactions" export taken on `day`: the payments posted in the
// days before it, newest first with the balance after each, and the
// authorisations still pending at the top, dated on their day of use.
DrawnFile exportOn(const Account &account, QDate day, PendingForm form)
{
    DrawnFile file{QStringLiteral("recent-%1.csv").arg(day.toString(Qt::ISODate)), false, day.addDays(1 - exportDays), day};
    const std::map<int, Pence> balances = runningBalances(account);
    const auto date = [](QDate d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    QStringList lines;
    if (account.number)
        lines << QStringLiteral("Current account %1").arg(*account.number) << QString();
    const bool status = form == PendingForm::StatusColumn;
    lines << (status ? QStringLiteral("Date,Description,Amount,Balance,Status")
                     : QStringLiteral("Date,Description,Amount,Balance"));
    QStringList pending;
    for (auto it = account.payments.rbegin(); it != account.payments.rend(); ++it) {
        if (!pendingOn(*it, day) || it->used < file.first)
            continue;
        ++file.pending;
        const QString when = form == PendingForm::PendingDate ? QStringLiteral("Pending") : date(it->used);
        pending << QStringLiteral("%1,%2,%3,%4").arg(when, QString::fromLatin1(it->payee), cell(it->held),
                                                     status ? QStringLiteral(",Pending") : QString());
    }
    if (form == PendingForm::Sections && !pending.isEmpty())
        lines << QStringLiteral("Pending transactions,,,");
    lines << pending;
    if (form == PendingForm::Sections && !pending.isEmpty())
        lines << QString() << QStringLiteral("Posted transactions,,,") << QStringLiteral("Date,Description,Amount,Balance");
    for (auto it = account.payments.rbegin(); it != account.payments.rend(); ++it) {
        if (!it->posted || *it->posted > day || *it->posted < file.first)
            continue;
        file.posted.push_back(it->id);
        lines << QStringLiteral("%1,%2,%3,%4%5")
                     .arg(date(*it->posted), QString::fromLatin1(it->payee), cell(it->amount),
                          cell(balances.at(it->id)), status ? QStringLiteral(",Posted") : QString());
    }
    file.csv = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    return file;
}

// A month's statement of the payments posted in it, by posting day.
DrawnFile statementOf(const Account &account, QDate month)
{
    DrawnFile file{QStringLiteral("statement-%1.pdf").arg(month.toString(QStringLiteral("yyyy-MM"))), true, month,
                   month.addMonths(1).addDays(-1)};
    const std::map<int, Pence> balances = runningBalances(account);
    Pence opening = account.opening;
    for (const Payment &p : account.payments) {
        if (p.posted && *p.posted < file.first)
            opening = balances.at(p.id);
    }
    GeneratedLayout layout;
    const LineLayout header = {150, {{40, "Date"}, {110, "Description"}, {400, "Paid out", true}, {470, "Paid in", true},
                                     {550, "Balance", true}}};
    PageLayout page = {{40, {{40, "Statement"}}},
                       {55, {{40, layout.keep(file.first.toString(QStringLiteral("d MMMM yyyy")) + QStringLiteral(" to ")
                                              + file.last.toString(QStringLiteral("d MMMM yyyy")))}}}};
    if (account.number)
        page.push_back({70, {{40, layout.keep(QStringLiteral("Account number ") + *account.number)}}});
    page.push_back(header);
    page.push_back({165, {{110, "Balance brought forward"}, {550, layout.keep(pounds(opening)), true}}});
    double y = 180;
    Pence closing = opening;
    for (const Payment &p : account.payments) {
        if (!p.posted || *p.posted < file.first || *p.posted > file.last)
            continue;
        file.posted.push_back(p.id);
        closing = balances.at(p.id);
        page.push_back({y,
                        {{40, layout.keep(p.posted->toString(QStringLiteral("dd/MM/yyyy")))},
                         {110, layout.keep(QStringLiteral("%1 %2").arg(p.card ? "CARD PAYMENT TO" : "DIRECT DEBIT", p.payee))},
                         {p.amount < 0 ? 400.0 : 470.0, layout.keep(printedPounds(p.amount, false)), true},
                         {550, layout.keep(pounds(closing)), true}}});
        y += 15;
        if (y > 760) {
            layout.pages.push_back(page);
            page = {header};
            y = 165;
        }
    }
    page.push_back({y, {{110, "Balance carried forward"}, {550, layout.keep(pounds(closing)), true}}});
    layout.pages.push_back(page);
    file.words = syntheticWords(layout.pages);
    return file;
}

// Three to five files: one or two monthly statements and exports taken on
// days of the months, each overlapping another.
std::vector<DrawnFile> drawFiles(const Account &account, std::mt19937 &random)
{
    const int count = 3 + below(random, 3);
    const int statements = 1 + below(random, 2);
    std::vector<DrawnFile> files;
    for (int s = 0; s < statements; ++s)
        files.push_back(statementOf(account, account.first.addMonths(s)));
    std::vector<QDate> days;
    while (int(files.size() + days.size()) < count) {
        const QDate day = account.first.addDays(exportDays / 2 + below(random, int(account.first.daysTo(account.last)) - exportDays / 2));
        if (std::find(days.begin(), days.end(), day) == days.end())
            days.push_back(day);
    }
    std::sort(days.begin(), days.end());
    for (const QDate day : days)
        files.push_back(exportOn(account, day, PendingForm(below(random, 4))));
    return files;
}

// ---- reading and committing -------------------------------------------------

struct ReadFile {
    std::vector<CommitRow> rows;
    std::vector<CommitAnchor> anchors;
    std::map<QString, StatementPeriod> periods;
    std::optional<QString> ending;
    AccountKind kind = AccountKind::Unknown;
};

// The file read by the engine's reader and made into a commit as the
// application makes it.
std::optional<ReadFile> readFile(const DrawnFile &file, QString *error)
{
    ReadResult result = file.statement ? assemblePdfStatement(file.words, readingDay) : readCsvStatement(file.csv, readingDay);
    if (!result.ok()) {
        *error = file.name + QStringLiteral(": ") + result.error;
        return std::nullopt;
    }
    ParsedStatement &statement = result.statement;
    if (file.statement) {
        QByteArray text;
        for (const PdfPageWords &page : file.words) {
            for (const PdfWord &word : page.words)
                text += word.text.toUtf8() + ' ';
        }
        statement.file_hash = fileHash(text);
        statement.account_ending = accountEndingFromPdf(file.words, result.card);
        statement.account_kind = accountKindText(accountKindFromHeading(pdfHeadingLines(file.words), result.card));
    }
    ReadFile read;
    QHash<QString, qint64> occurrences;
    for (const ParsedRow &row : statement.rows) {
        if (!row.date || !row.amount) {
            *error = file.name + QStringLiteral(": a row could not be read");
            return std::nullopt;
        }
        const QString key = *row.date + QLatin1Char('|') + row.description + QLatin1Char('|') + QString::number(*row.amount);
        read.rows.push_back(CommitRow{bills, *row.date, row.description, *row.amount, ++occurrences[key],
                                      statement.file_hash, file.name, QStringLiteral("/home/sam/Downloads/") + file.name,
                                      std::nullopt, result.dating});
    }
    if (statement.reconciled && statement.closing && statement.closing_date)
        read.anchors.push_back({bills, *statement.closing_date, *statement.closing, statement.file_hash});
    if (result.period)
        read.periods.emplace(statement.file_hash, *result.period);
    read.ending = statement.account_ending;
    read.kind = accountKindOf(statement.account_kind);
    return read;
}

QString scratchRoot()
{
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

struct Records {
    QTemporaryDir dir{scratchRoot() + QStringLiteral("/pending-orders-XXXXXX")};
    std::unique_ptr<Storage> storage;

    Records()
    {
        QDir(dir.path()).mkpath(QStringLiteral("backups"));
        storage = std::make_unique<Storage>(dir.filePath(QStringLiteral("records.sqlite3")), dir.filePath(QStringLiteral("backups")));
    }
};

CommitCounts commit(Storage &storage, const ReadFile &file)
{
    return storage.write([&](SQLite::Database &db) {
        return commitStatement(db, file.rows, file.anchors, {file.ending, file.kind},
                               QStringLiteral("2027-12-31T09:00:00Z"), file.periods);
    });
}

// Each stored transaction as its day and amount, sorted.
std::vector<std::pair<QString, Pence>> storedDays(Storage &storage)
{
    return storage.read([](SQLite::Database &db) {
        std::vector<std::pair<QString, Pence>> out;
        SQLite::Statement query(db, "SELECT date, amount FROM transactions ORDER BY date, amount");
        while (query.executeStep())
            out.emplace_back(QString::fromStdString(query.getColumn(0).getString()), query.getColumn(1).getInt64());
        return out;
    });
}

// The payments the bank posted that some file prints posted, each on its
// posting day for its posted amount.
std::vector<std::pair<QString, Pence>> postedTruth(const Account &account, const std::vector<DrawnFile> &files)
{
    std::set<int> printed;
    for (const DrawnFile &file : files)
        printed.insert(file.posted.begin(), file.posted.end());
    std::vector<std::pair<QString, Pence>> truth;
    for (const int id : printed) {
        const Payment &p = account.payments[std::size_t(id)];
        truth.emplace_back(p.posted->toString(Qt::ISODate), p.amount);
    }
    std::sort(truth.begin(), truth.end());
    return truth;
}

QString describe(const std::vector<std::pair<QString, Pence>> &days)
{
    QStringList parts;
    for (const auto &[day, amount] : days)
        parts << day + QLatin1Char(' ') + pounds(amount);
    return parts.join(QStringLiteral(", "));
}

// What an order stored beyond or short of the truth; empty when it is the
// truth, and importing every file again changed nothing.
QString orderMismatch(const std::vector<ReadFile> &read, const std::vector<int> &order,
                      const std::vector<std::pair<QString, Pence>> &truth)
{
    Records records;
    for (const int f : order)
        commit(*records.storage, read[std::size_t(f)]);
    const std::vector<std::pair<QString, Pence>> stored = storedDays(*records.storage);
    QString problems;
    if (stored != truth) {
        std::vector<std::pair<QString, Pence>> extra;
        std::vector<std::pair<QString, Pence>> missing;
        std::set_difference(stored.begin(), stored.end(), truth.begin(), truth.end(), std::back_inserter(extra));
        std::set_difference(truth.begin(), truth.end(), stored.begin(), stored.end(), std::back_inserter(missing));
        problems += QStringLiteral("\n  stored but never posted: ") + describe(extra)
            + QStringLiteral("\n  posted but not stored: ") + describe(missing);
    }
    for (const int f : order) {
        if (const CommitCounts again = commit(*records.storage, read[std::size_t(f)]); again.added != 0)
            problems += QStringLiteral("\n  file %1 imported again added %2").arg(f).arg(again.added);
    }
    return problems;
}

class PendingRowsOrders : public testing::TestWithParam<SeedRange> {};

TEST_P(PendingRowsOrders, StoreThePostedPaymentsOnlyInEveryOrder)
{
    int shown = 0;
    int failed = 0;
    int orders = 0;
    int pendingPrinted = 0;
    for (unsigned seed = GetParam().first; seed < GetParam().first + GetParam().count; ++seed) {
        std::mt19937 random(seed);
        const Account account = drawAccount(random);
        const std::vector<DrawnFile> files = drawFiles(account, random);
        std::vector<ReadFile> read;
        QString error;
        for (const DrawnFile &file : files) {
            std::optional<ReadFile> one = readFile(file, &error);
            ASSERT_TRUE(one.has_value()) << "seed " << seed << " " << error.toStdString() << "\n"
                                         << file.csv.toStdString();
            // The reader gives the posted rows alone.
            EXPECT_EQ(one->rows.size(), file.posted.size()) << "seed " << seed << " " << file.name.toStdString()
                                                            << "\n" << file.csv.toStdString();
            read.push_back(std::move(*one));
            pendingPrinted += file.pending;
        }
        const std::vector<std::pair<QString, Pence>> truth = postedTruth(account, files);
        std::vector<int> order(files.size());
        std::iota(order.begin(), order.end(), 0);
        do {
            ++orders;
            const QString problems = orderMismatch(read, order, truth);
            if (problems.isEmpty())
                continue;
            ++failed;
            if (shown++ < failuresShown) {
                QStringList names;
                for (const int f : order)
                    names << files[std::size_t(f)].name;
                ADD_FAILURE() << "seed " << seed << ", order " << names.join(QStringLiteral(", ")).toStdString()
                              << problems.toStdString();
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
    EXPECT_EQ(failed, 0) << failed << " of " << orders << " orders stored other than the posted payments";
    // The draws hold authorisations pending beside posted rows.
    if (meetsWhatItExercises(GetParam())) {
        EXPECT_GT(pendingPrinted, int(GetParam().count));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PendingRowsOrders, testing::ValuesIn(seedRanges(0, 100, 10)), seedRangeName);

} // namespace
