// Two accounts of one household whose statements are all saved to the Bills
// account, drawn seed by seed and saved in every order as the statement
// commit saves them (the pairing decides which rows are already saved), then
// read back as the Bills balance: nothing of one account merges into the
// other, and only the Bills account's own files set its balance.

#include "household_fixtures.h"
#include "property_seeds.h"

#include "plans/derived_fields.h"
#include "plans/own_account_anchors.h"
#include "statements/account_evidence.h"
#include "statements/file_dating.h"
#include "statements/statement_pairing.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Row {
    QString date;
    QString description;
    Pence amount = 0;
};

struct File {
    QString hash;
    QString name;
    int account = 0; // 0: the Bills account's, 1: the other's
    std::optional<QString> ending;
    QString first;
    QString last;
    std::vector<Row> rows;
    std::optional<DayBalance> closing;
};

// One real payment: the day it was posted and the day the card was used.
struct Paid {
    QDate posted;
    QDate used;
    QString pdf;
    QString csv;
    Pence amount;
};

QString isoDay(QDate day)
{
    return day.toString(Qt::ISODate);
}

QDate nextWorkingDay(QDate day)
{
    // Monday 31 August 2026 is the summer bank holiday.
    do
        day = day.addDays(1);
    while (day.dayOfWeek() > 5 || day == QDate(2026, 8, 31));
    return day;
}

struct Drawn {
    std::vector<File> files;
    std::vector<std::vector<Pence>> truth; // by account: every real payment's amount, sorted
    Pence billsClosing = 0;                // the Bills account's balance at the end of 30 September
    QString description;
};

// An account's August and September: rent, salary, two debits both
// accounts pay on one day (the gym and the phone), card payments at its
// own shops and, for some, one the other account makes the same day for
// the same amount. `shared`: the other account's card payments to copy
// from, each with a chance.
std::vector<Paid> drawPayments(QRandomGenerator &random, bool bills, bool sameLayout, const std::vector<Paid> &shared)
{
    std::vector<Paid> paid;
    const auto alike = [&](QDate day, const char *pdf, const char *otherPdf, const char *csv, Pence amount) {
        paid.push_back({day, day, QString::fromLatin1(bills || sameLayout ? pdf : otherPdf), QString::fromLatin1(csv),
                        amount});
    };
    for (int month : {8, 9}) {
        alike(QDate(2026, month, 1), "STANDING ORDER TO J HARRIS LETTINGS", "SO J HARRIS LETTINGS", "J HARRIS LETTINGS",
              bills ? -65'000 : -42'500);
        alike(QDate(2026, month, 3), "DIRECT DEBIT TO FORMFIT", "DD FORMFIT LTD", "FORMFIT", -2'999);
        alike(QDate(2026, month, 20), "DIRECT DEBIT TO LYNX MOBILE", "DD LYNX", "LYNX MOBILE", -1'200);
        alike(QDate(2026, month, bills ? 28 : 25), "BANK CREDIT NORTHGATE ENGINEERING", "BGC HARTLEY NURSING",
              "SALARY", bills ? 215'000 : 180'000);
        static const char *const billsShops[] = {"TESCO STORES 3297", "BOOTS 1130", "GREGGS", "ARGOS LTD", "LIDL GB"};
        static const char *const otherShops[] = {"SAINSBURYS", "COSTA COFFEE", "CO-OP FOOD", "PETS AT HOME"};
        // The Bills account is the busier: the household's bills and
        // shopping go out of it.
        const int shops = bills ? 12 : 5;
        for (int i = 0; i < shops; ++i) {
            const QDate used(2026, month, 1 + int(random.bounded(25)));
            const QString shop = QString::fromLatin1(bills ? billsShops[random.bounded(5)] : otherShops[random.bounded(4)]);
            paid.push_back({nextWorkingDay(used), used,
                            (bills || sameLayout ? QStringLiteral("CARD PAYMENT TO ") : QStringLiteral("POS "))
                                + shop,
                            shop, -Pence(150 + random.bounded(6'000))});
        }
    }
    // At most four of the busier account's card payments made from this
    // one too, the same day and amount.
    int copied = 0;
    for (const Paid &other : shared) {
        if (copied < 4 && other.posted != other.used && random.bounded(3) == 0) {
            paid.push_back(other);
            ++copied;
        }
    }
    return paid;
}

// A PDF statement of one month, by posting day, with its closing balance.
File statementOf(const std::vector<Paid> &paid, int account, int month, Pence opening, std::optional<QString> ending,
                 const char *hash)
{
    const QDate first(2026, month, 1);
    const QDate last = first.addMonths(1).addDays(-1);
    File file{QString::fromLatin1(hash), QString::fromLatin1(hash) + QStringLiteral(".pdf"), account, ending,
              isoDay(first), isoDay(last), {}, std::nullopt};
    std::vector<Paid> posted;
    std::copy_if(paid.begin(), paid.end(), std::back_inserter(posted),
                 [&](const Paid &p) { return first <= p.posted && p.posted <= last; });
    std::stable_sort(posted.begin(), posted.end(), [](const Paid &a, const Paid &b) { return a.posted < b.posted; });
    Pence balance = opening;
    for (const Paid &p : posted) {
        file.rows.push_back({isoDay(p.posted), p.pdf, p.amount});
        balance += p.amount;
    }
    file.closing = DayBalance{isoDay(last), balance};
    return file;
}

Drawn draw(quint32 seed)
{
    QRandomGenerator random(seed);
    const bool billsNumbered = random.bounded(2) == 0;
    const bool otherNumbered = random.bounded(2) == 0;
    const bool sameLayout = random.bounded(2) == 0;
    const std::vector<Paid> bills = drawPayments(random, true, sameLayout, {});
    const std::vector<Paid> other = drawPayments(random, false, sameLayout, bills);
    const Pence billsOpening = 40'000 + random.bounded(200'000);
    const Pence otherOpening = 10'000 + random.bounded(200'000);
    const std::optional<QString> billsEnding =
        billsNumbered ? std::optional<QString>(QStringLiteral("5678")) : std::nullopt;
    const std::optional<QString> otherEnding =
        otherNumbered ? std::optional<QString>(QStringLiteral("4411")) : std::nullopt;

    Drawn drawn;
    const File billsAugust = statementOf(bills, 0, 8, billsOpening, billsEnding, "bills-august");
    const File billsSeptember = statementOf(bills, 0, 9, billsAugust.closing->balance, billsEnding, "bills-september");
    const File otherAugust = statementOf(other, 1, 8, otherOpening, otherEnding, "other-august");
    const File otherSeptember = statementOf(other, 1, 9, otherAugust.closing->balance, otherEnding, "other-september");
    drawn.files = {billsAugust, billsSeptember, otherAugust, otherSeptember};
    drawn.billsClosing = billsSeptember.closing->balance;
    for (const std::vector<Paid> *paid : {&bills, &other}) {
        std::vector<Pence> amounts;
        for (const Paid &p : *paid)
            amounts.push_back(p.amount);
        std::sort(amounts.begin(), amounts.end());
        drawn.truth.push_back(amounts);
    }
    drawn.description = QStringLiteral("bills %1, other %2, %3 layout")
                            .arg(billsNumbered ? QStringLiteral("numbered") : QStringLiteral("unnumbered"),
                                 otherNumbered ? QStringLiteral("numbered") : QStringLiteral("unnumbered"),
                                 sameLayout ? QStringLiteral("same") : QStringLiteral("other"));
    return drawn;
}

// What the commit keeps of a saved row.
struct Stored {
    Row row;
    qint64 occurrence;
    int file; // among the drawn files
};

// Saves the files one by one as the statement commit does: rows the
// pairing says are saved already are skipped, the others are kept, a row
// whose key another account's payment holds under the next repeat number.
std::vector<Stored> saveInOrder(const Drawn &drawn, const std::vector<int> &order)
{
    std::vector<Stored> stored;
    QHash<QString, int> keys; // date|description|amount|occurrence → the file holding it
    const auto keyOf = [](const Row &row, qint64 occurrence) -> QString {
        return row.date + QLatin1Char('|') + row.description + QLatin1Char('|') + QString::number(row.amount)
            + QLatin1Char('|') + QString::number(occurrence);
    };
    const auto factsOf = [](const File &file) {
        PairingFile facts;
        facts.accountEnding = file.ending;
        if (file.closing)
            facts.balances.push_back(*file.closing);
        facts.first = file.first;
        facts.last = file.last;
        facts.postingDays = byPostingDay(datingWithoutEvidence(file.name));
        return facts;
    };
    for (int f : order) {
        const File &file = drawn.files[std::size_t(f)];
        PairingInput input;
        input.file = factsOf(file);
        std::map<int, int> indexOf; // drawn file → its index among the saved files
        const auto savedIndex = [&](int drawnFile) {
            const auto [found, fresh] = indexOf.try_emplace(drawnFile, int(input.savedFiles.size()));
            if (fresh)
                input.savedFiles.push_back(factsOf(drawn.files[std::size_t(drawnFile)]));
            return found->second;
        };
        const QString from = isoDay(QDate::fromString(file.rows.front().date, Qt::ISODate).addDays(-maxPairingDaysApart));
        const QString to = isoDay(QDate::fromString(file.rows.back().date, Qt::ISODate).addDays(maxPairingDaysApart));
        std::vector<const Stored *> window;
        for (const Stored &s : stored) {
            if (from <= s.row.date && s.row.date <= to)
                window.push_back(&s);
        }
        std::stable_sort(window.begin(), window.end(),
                         [](const Stored *a, const Stored *b) { return a->row.date < b->row.date; });
        for (const Stored *s : window)
            input.saved.push_back({s->row.date, s->row.description, s->row.amount, savedIndex(s->file)});
        QHash<QString, qint64> occurrences;
        std::vector<qint64> occurrenceOf;
        for (const Row &row : file.rows) {
            const qint64 occurrence = ++occurrences[keyOf(row, 0)];
            occurrenceOf.push_back(occurrence);
            const auto holder = keys.constFind(keyOf(row, occurrence));
            PairingRow pairingRow{row.date, row.description, row.amount};
            if (holder != keys.constEnd()) {
                pairingRow.exact = true;
                pairingRow.keyFile = savedIndex(*holder);
            }
            input.rows.push_back(pairingRow);
        }
        const std::vector<char> saved = alreadySavedRows(input);
        for (std::size_t r = 0; r < file.rows.size(); ++r) {
            if (saved[r])
                continue;
            qint64 occurrence = occurrenceOf[r];
            while (keys.contains(keyOf(file.rows[r], occurrence)))
                ++occurrence;
            keys.insert(keyOf(file.rows[r], occurrence), f);
            stored.push_back({file.rows[r], occurrence, f});
        }
    }
    return stored;
}

// The Bills balance the saved files give, read as the engine reads it.
Item billsAccountOf(const Drawn &drawn, const std::vector<Stored> &stored, const std::vector<int> &order)
{
    Household household;
    household.items = {account(1, QStringLiteral("Bills account"), std::nullopt, std::nullopt, true)};
    qint64 id = 0;
    std::vector<SavedStatement> statements;
    for (int f : order) {
        const File &file = drawn.files[std::size_t(f)];
        if (file.closing)
            household.anchors.push_back({++id, 1, file.closing->date, file.closing->balance, file.hash});
        SavedStatement statement;
        statement.file_hash = file.hash;
        statement.name = file.name;
        statement.account = 1;
        statement.start = file.first;
        statement.end = file.last;
        statement.account_ending = file.ending;
        statement.transaction_count = std::count_if(stored.begin(), stored.end(), [f](const Stored &s) { return s.file == f; });
        statements.push_back(statement);
    }
    for (const Stored &s : stored) {
        Transaction transaction = payment(++id, s.row.date, s.row.amount, 1);
        transaction.description = s.row.description;
        transaction.file_hash = drawn.files[std::size_t(s.file)].hash;
        household.transactions.push_back(transaction);
    }
    std::stable_sort(household.transactions.begin(), household.transactions.end(),
                     [](const Transaction &a, const Transaction &b) { return a.date < b.date; });
    household.otherAccountFiles = filesOfOtherAccounts(statements, household);
    return itemsWithDerivedFields(household, QDate(2026, 10, 5)).front();
}

class TwoAccountsGenerated : public testing::TestWithParam<quint32> {};

} // namespace

// In every order of the files: each account stores every one of its
// payments once (a payment both pay on one day is two), and the Bills
// balance is the Bills account's own closing.
TEST_P(TwoAccountsGenerated, NothingMergesAndOnlyTheBillsFilesSetItsBalance)
{
    const Drawn drawn = draw(GetParam());
    SCOPED_TRACE(drawn.description.toStdString());
    std::vector<int> order(drawn.files.size());
    std::iota(order.begin(), order.end(), 0);
    do {
        std::string orderText;
        for (int f : order)
            orderText += drawn.files[std::size_t(f)].hash.toStdString() + " ";
        SCOPED_TRACE(orderText);
        const std::vector<Stored> stored = saveInOrder(drawn, order);
        for (int a : {0, 1}) {
            std::vector<Pence> amounts;
            for (const Stored &s : stored) {
                if (drawn.files[std::size_t(s.file)].account == a)
                    amounts.push_back(s.row.amount);
            }
            std::sort(amounts.begin(), amounts.end());
            EXPECT_EQ(amounts, drawn.truth[std::size_t(a)]) << (a == 0 ? "the Bills account" : "the other account");
        }
        const Item bills = billsAccountOf(drawn, stored, order);
        EXPECT_EQ(bills.balance, drawn.billsClosing);
        EXPECT_EQ(bills.balance_anchor_date, QStringLiteral("2026-09-30"));
        if (HasFailure())
            return;
    } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoAccountsGenerated, testing::ValuesIn(propertySeeds(1, 200)), seedName);

namespace {

// The Bills account's statements beside another account's, told apart only
// by the numbers the rows of a file that prints none name as a transfer's
// other side.
struct NamedCase {
    const char *name;
    const char *unnumberedRow; // a row of the file that prints no ending
    qint64 unnumberedRows;     // how many rows that file saved
    qint64 numberedRows;       // how many the file printing 4411 saved
    bool unnumberedOther;      // what the rule must find
    bool numberedOther;
};

void PrintTo(const NamedCase &c, std::ostream *out)
{
    *out << c.name;
}

class TransferNamedAccounts : public testing::TestWithParam<NamedCase> {};

const NamedCase namedCases[] = {
    // The Bills export pays the saver, whose export prints 4411.
    {"TheSaverTheBillsRowsPay", "TO SAVER 88214411", 40, 3, false, true},
    // The saver's export (no ending) names the Bills account's, the busier.
    {"TheBillsAccountTheSaverIsPaidFrom", "FROM BILLS 77314411", 3, 40, true, false},
    // A company's reference that happens to end so names no account.
    {"AReferenceEndingAlike", "DIRECT DEBIT TO OCTOPUS 50124411", 40, 3, false, false},
    {"NoNumberNamed", "TO SAVER", 40, 3, false, false},
    // As many rows a side: a tie tells neither is the Bills account...
    {"ATieTellsNothing", "TO J SMITH 41554411", 2, 2, true, true},
    // ...but a number named as a saver's, an ISA's, a bond's or a card's
    // is never the Bills account's, however many rows its files print.
    {"TheSaverOfAsManyRows", "TO SAVER 88214411", 2, 2, false, true},
    {"AnIsaBusierThanTheBillsFiles", "TO 88214411 CASH ISA", 3, 40, false, true},
};

} // namespace

TEST_P(TransferNamedAccounts, AFileWhoseNumberTheOtherNamesIsAnotherAccount)
{
    const NamedCase &c = GetParam();
    SavedStatement unnumbered;
    unnumbered.file_hash = QStringLiteral("unnumbered");
    unnumbered.name = QStringLiteral("unnumbered.csv");
    unnumbered.account = 1;
    unnumbered.transaction_count = c.unnumberedRows;
    SavedStatement numbered = unnumbered;
    numbered.file_hash = QStringLiteral("numbered");
    numbered.name = QStringLiteral("numbered.csv");
    numbered.account_ending = QStringLiteral("4411");
    numbered.transaction_count = c.numberedRows;
    Household household;
    Transaction row = payment(1, QStringLiteral("2026-09-05"), -20'000, 1);
    row.description = QString::fromLatin1(c.unnumberedRow);
    row.file_hash = unnumbered.file_hash;
    household.transactions = {row};
    const QSet<QString> others = filesOfOtherAccounts({unnumbered, numbered}, household);
    EXPECT_EQ(others.contains(unnumbered.file_hash), c.unnumberedOther);
    EXPECT_EQ(others.contains(numbered.file_hash), c.numberedOther);
}

INSTANTIATE_TEST_SUITE_P(Files, TransferNamedAccounts, testing::ValuesIn(namedCases),
                         [](const testing::TestParamInfo<NamedCase> &info) { return info.param.name; });

// The Bills statement names the saver as one ("TO SAVER 88214411"), its
// export only by number ("TFR 88214411"): whichever saved the payment, and
// whichever only printed it, the saver's busier export is another account's.
TEST(TransferNamedAccounts, ASaverNamedByARowStandingForAnotherFilesPaymentIsAnotherAccount)
{
    for (const bool statementFirst : {true, false}) {
        SCOPED_TRACE(statementFirst ? "the statement saved it" : "the export saved it");
        std::vector<SavedStatement> statements;
        for (const auto &[hash, name, ending, rows] :
             {std::tuple{"statement", "bills-9.pdf", std::optional<QString>(), 3},
              std::tuple{"export", "bills.csv", std::optional<QString>(), 3},
              std::tuple{"saver", "saver.csv", std::optional<QString>(QStringLiteral("4411")), 9}}) {
            SavedStatement statement;
            statement.file_hash = QString::fromLatin1(hash);
            statement.name = QString::fromLatin1(name);
            statement.account = 1;
            statement.account_ending = ending;
            statement.transaction_count = rows;
            statements.push_back(statement);
        }
        Household household;
        Transaction transfer = payment(1, QStringLiteral("2026-09-05"), -20'000, 1);
        transfer.description = statementFirst ? QStringLiteral("TO SAVER 88214411") : QStringLiteral("TFR 88214411");
        transfer.file_hash = statementFirst ? QStringLiteral("statement") : QStringLiteral("export");
        household.transactions = {transfer};
        PairedRow printed{statementFirst ? QStringLiteral("export") : QStringLiteral("statement"),
                          QStringLiteral("2026-09-05"), 1};
        printed.description = statementFirst ? QStringLiteral("TFR 88214411") : QStringLiteral("TO SAVER 88214411");
        household.pairedRows = {printed};
        EXPECT_EQ(filesOfOtherAccounts(statements, household), QSet<QString>{QStringLiteral("saver")});
    }
}

// Two PDF statements of one month, printing no number, closing the same
// day on two balances: two accounts, and the busier is the Bills account's.
TEST(BalancesApart, TheLighterOfTwoStatementsClosingOneDayApartIsAnotherAccount)
{
    std::vector<SavedStatement> statements;
    Household household;
    qint64 id = 0;
    for (const auto &[hash, rows, closing] : {std::tuple{"joint", 13, Pence(52'170)}, std::tuple{"sole", 12, Pence(350'030)}}) {
        SavedStatement statement;
        statement.file_hash = QString::fromLatin1(hash);
        statement.name = statement.file_hash + QStringLiteral("-7.pdf");
        statement.account = 1;
        statement.start = QStringLiteral("2026-07-01");
        statement.end = QStringLiteral("2026-07-31");
        statement.transaction_count = rows;
        statements.push_back(statement);
        household.anchors.push_back({++id, 1, QStringLiteral("2026-07-31"), closing, statement.file_hash});
    }
    EXPECT_EQ(filesOfOtherAccounts(statements, household), QSet<QString>{QStringLiteral("sole")});
}

// The joint account's September statement, then the partner's October
// statement at another bank printing no number: one account's October would
// open on September's closing. Where the October statement saved every
// payment of its days itself, its opening (closing less its rows) tells; a
// row another file saved leaves it untold, and an opening that runs on
// joins the two.
TEST(BalancesApart, AStatementNotRunningOnFromTheDayBeforesClosingIsAnotherAccount)
{
    struct Case {
        const char *name;
        Pence octoberOpening;
        bool exportSavedARow;
        QSet<QString> others;
    };
    const Case cases[] = {
        {"opens on another balance", 312'400, false, {QStringLiteral("sole")}},
        {"runs on", 263'604, false, {}},
        {"a row saved by another file", 312'400, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SavedStatement> statements;
        Household household;
        qint64 id = 0;
        const auto statement = [&](const char *hash, const char *start, const char *end, qint64 rows) {
            SavedStatement saved;
            saved.file_hash = QString::fromLatin1(hash);
            saved.name = saved.file_hash + QStringLiteral(".pdf");
            saved.account = 1;
            saved.start = QString::fromLatin1(start);
            saved.end = QString::fromLatin1(end);
            saved.transaction_count = rows;
            statements.push_back(saved);
        };
        const auto pay = [&](const char *hash, const char *day, Pence amount) {
            Transaction t;
            t.id = ++id;
            t.account = 1;
            t.date = QString::fromLatin1(day);
            t.description = QStringLiteral("PAYMENT %1").arg(id);
            t.amount = amount;
            t.file_hash = QString::fromLatin1(hash);
            household.transactions.push_back(t);
        };
        statement("joint", "2026-09-01", "2026-09-30", 6);
        for (int day = 3; day <= 23; day += 4)
            pay("joint", qPrintable(QStringLiteral("2026-09-%1").arg(day, 2, 10, QLatin1Char('0'))), -2'500);
        household.anchors.push_back({1, 1, QStringLiteral("2026-09-30"), 263'604, QStringLiteral("joint")});
        statement("sole", "2026-10-01", "2026-10-31", 3);
        pay("sole", "2026-10-01", 150'000);
        pay(c.exportSavedARow ? "export" : "sole", "2026-10-07", -3'200);
        pay("sole", "2026-10-12", -1'800);
        household.anchors.push_back(
            {2, 1, QStringLiteral("2026-10-31"), c.octoberOpening + 150'000 - 3'200 - 1'800, QStringLiteral("sole")});
        EXPECT_EQ(filesOfOtherAccounts(statements, household), c.others);
    }
}

namespace {

// One saved file: the payments it printed (by number: 1-99 the Bills
// account's in September, 101-199 another account's in September, 201-299
// another's in November, each on the day its number gives), the period it
// prints, if any, and its closing.
struct PrintedFile {
    const char *hash;
    const char *name;
    std::optional<std::pair<const char *, const char *>> period;
    std::vector<int> payments;
    std::optional<Pence> closing;
};

struct PrintedCase {
    const char *name;
    std::vector<PrintedFile> files;
    std::vector<const char *> others; // what the rule must find
};

void PrintTo(const PrintedCase &c, std::ostream *out)
{
    *out << c.name;
}

QString dayOfPayment(int payment)
{
    return QDate(2026, payment > 200 ? 11 : 9, 1 + (payment % 100) % 28).toString(Qt::ISODate);
}

std::vector<int> paymentsFrom(int first, int last)
{
    std::vector<int> payments(std::size_t(last - first + 1));
    std::iota(payments.begin(), payments.end(), first);
    return payments;
}

// The files saved in `order`: the first file printing a payment saves it,
// every later one pairs its row with it, as the statement commit keeps them.
std::pair<std::vector<SavedStatement>, Household> savedInOrder(const std::vector<PrintedFile> &files,
                                                                const std::vector<int> &order)
{
    std::vector<SavedStatement> statements;
    Household household;
    std::map<int, qint64> savedAs;
    qint64 id = 0;
    for (int f : order) {
        const PrintedFile &file = files[std::size_t(f)];
        SavedStatement statement;
        statement.file_hash = QString::fromLatin1(file.hash);
        statement.name = QString::fromLatin1(file.name);
        statement.account = 1;
        statement.saved_at = QStringLiteral("2026-10-01T09:%1:00Z").arg(statements.size(), 2, 10, QLatin1Char('0'));
        if (file.period) {
            statement.start = QString::fromLatin1(file.period->first);
            statement.end = QString::fromLatin1(file.period->second);
        }
        for (const int p : file.payments) {
            const auto saved = savedAs.find(p);
            if (saved != savedAs.end()) {
                household.pairedRows.push_back({statement.file_hash, dayOfPayment(p), saved->second});
                continue;
            }
            Transaction transaction = payment(++id, dayOfPayment(p), -1'000 - p, 1);
            transaction.file_hash = statement.file_hash;
            household.transactions.push_back(transaction);
            savedAs.emplace(p, id);
            ++statement.transaction_count;
        }
        if (file.closing)
            household.anchors.push_back({++id, 1, *statement.end, *file.closing, statement.file_hash});
        statements.push_back(statement);
    }
    std::stable_sort(household.transactions.begin(), household.transactions.end(),
                     [](const Transaction &a, const Transaction &b) { return a.date < b.date; });
    return {statements, household};
}

const std::pair<const char *, const char *> september{"2026-09-01", "2026-09-30"};
const std::pair<const char *, const char *> november{"2026-11-01", "2026-11-30"};

const PrintedCase printedCases[] = {
    // Whichever of the Bills export and its statement saved the payments,
    // the statement printed them: with the export it outweighs the other
    // account's statement closing the same day on another balance.
    {"TheBillsStatementBesideItsExport",
     {{"export", "bills.csv", std::nullopt, paymentsFrom(1, 20), std::nullopt},
      {"statement", "bills-9.pdf", september, paymentsFrom(1, 20), 100'000},
      {"theirs", "theirs-9.pdf", september, paymentsFrom(101, 112), 555'555}},
     {"theirs"}},
    // The other account's statement and its export both print its
    // fourteen payments: twenty-eight rows, but fewer payments than the
    // Bills statement's twenty, so the Bills statement stays the own.
    {"AnotherAccountsStatementAndExportWeighTheirPaymentsOnce",
     {{"statement", "bills-9.pdf", september, paymentsFrom(1, 20), 100'000},
      {"theirs", "theirs-9.pdf", september, paymentsFrom(101, 114), 555'555},
      {"theirs-export", "theirs.csv", std::nullopt, paymentsFrom(101, 114), std::nullopt}},
     {"theirs", "theirs-export"}},
    // A saver's statement of the Bills export's month prints none of its
    // payments: another account, and the lighter.
    {"ASaversStatementOfTheExportsMonth",
     {{"export", "bills.csv", std::nullopt, paymentsFrom(1, 20), std::nullopt},
      {"saver", "saver-9.pdf", september, {101, 102}, 300'000}},
     {"saver"}},
    // One payment apart on each side tells nothing: it may lie at an edge.
    {"OnePaymentApartTellsNothing",
     {{"export", "bills.csv", std::nullopt, {1}, std::nullopt},
      {"saver", "saver-9.pdf", september, {101}, 300'000}},
     {}},
    // An export and a statement of its month printing the same payments,
    // but for one at an edge, are one account.
    {"AnEdgePaymentApart",
     {{"export", "bills.csv", std::nullopt, paymentsFrom(1, 20), std::nullopt},
      {"statement", "bills-9.pdf", september, paymentsFrom(2, 21), 100'000}},
     {}},
    // With the Bills export beside its statement, the Bills account printed
    // more payments: it keeps its balance.
    {"TwoAccountsOfAsManyPaymentsBesideTheBillsExport",
     {{"export", "bills.csv", std::nullopt, paymentsFrom(1, 16), std::nullopt},
      {"statement", "bills-9.pdf", september, paymentsFrom(1, 14), 100'000},
      {"theirs", "theirs-9.pdf", september, paymentsFrom(101, 114), 555'555}},
     {"theirs"}},
    // A month's export of each account, printing neither a number nor a
    // balance (an app bank's and the partner's), for two months: nothing
    // joins one account's months, but each month's lighter export is shown
    // apart from the Bills account's of its days, whether the Bills
    // account's months weigh the same or not.
    {"MonthsOfTwoAccountsInExportsOfNoNumberNorBalance",
     {{"bills-9", "bills-9.csv", std::nullopt, paymentsFrom(1, 20), std::nullopt},
      {"theirs-9", "theirs-9.csv", std::nullopt, paymentsFrom(101, 106), std::nullopt},
      {"bills-11", "bills-11.csv", std::nullopt, paymentsFrom(201, 220), std::nullopt},
      {"theirs-11", "theirs-11.csv", std::nullopt, paymentsFrom(230, 235), std::nullopt}},
     {"theirs-9", "theirs-11"}},
    {"MonthsOfTwoAccountsInExportsOfUnlikeWeights",
     {{"bills-9", "bills-9.csv", std::nullopt, paymentsFrom(1, 20), std::nullopt},
      {"theirs-9", "theirs-9.csv", std::nullopt, paymentsFrom(101, 106), std::nullopt},
      {"bills-11", "bills-11.csv", std::nullopt, paymentsFrom(201, 218), std::nullopt},
      {"theirs-11", "theirs-11.csv", std::nullopt, paymentsFrom(230, 235), std::nullopt}},
     {"theirs-9", "theirs-11"}},
    // Files of days apart: nothing tells, and every file keeps its say.
    {"NothingTellsOfDaysApart",
     {{"export", "bills.csv", std::nullopt, paymentsFrom(1, 20), std::nullopt},
      {"theirs", "theirs-11.pdf", november, paymentsFrom(201, 205), 555'555}},
     {}},
};

class FilesByWhatTheyPrint : public testing::TestWithParam<PrintedCase> {};

} // namespace

// In every order of saving, the same files are another account's.
TEST_P(FilesByWhatTheyPrint, AreAnotherAccountsInEveryOrder)
{
    const PrintedCase &c = GetParam();
    QSet<QString> expected;
    for (const char *hash : c.others)
        expected.insert(QString::fromLatin1(hash));
    std::vector<int> order(c.files.size());
    std::iota(order.begin(), order.end(), 0);
    do {
        const auto [statements, household] = savedInOrder(c.files, order);
        EXPECT_EQ(filesOfOtherAccounts(statements, household), expected) << "saved first: " << c.files[std::size_t(order[0])].hash;
    } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(Files, FilesByWhatTheyPrint, testing::ValuesIn(printedCases),
                         [](const testing::TestParamInfo<PrintedCase> &info) { return info.param.name; });

// Two statements of as many payments closing the same day on two balances
// (the partner's month imported beside the joint account's): the account
// that pays the household's bills keeps the balance, one with payments
// matched to bills, else the one paying more payees by direct debit or
// standing order, else the one whose file came first; never neither.
TEST(FilesByWhatTheyPrint, OfAsManyPaymentsTheBillPayingAccountKeepsTheBalance)
{
    const std::vector<PrintedFile> files = {{"statement", "bills-9.pdf", september, paymentsFrom(1, 14), 100'000},
                                            {"theirs", "theirs-9.pdf", september, paymentsFrom(101, 114), 555'555}};
    const auto otherOf = [](const char *own) {
        return QSet<QString>{QString::fromLatin1(own) == QLatin1String("statement") ? QStringLiteral("theirs")
                                                                                    : QStringLiteral("statement")};
    };
    enum class Tell { FirstSaved, Matched, DirectDebits };
    for (const Tell tell : {Tell::FirstSaved, Tell::Matched, Tell::DirectDebits}) {
        for (const std::vector<int> &order : {std::vector{0, 1}, std::vector{1, 0}}) {
            auto [statements, household] = savedInOrder(files, order);
            // "theirs" is made the bill payer by what its payments are.
            for (Transaction &transaction : household.transactions) {
                if (transaction.file_hash != QStringLiteral("theirs"))
                    continue;
                if (tell == Tell::Matched && transaction.id % 5 == 0)
                    transaction.match = 42;
                if (tell == Tell::DirectDebits && transaction.id % 4 == 0)
                    transaction.description = QStringLiteral("DIRECT DEBIT TO PAYEE %1").arg(transaction.id);
            }
            const char *own = tell == Tell::FirstSaved ? files[std::size_t(order[0])].hash : "theirs";
            EXPECT_EQ(filesOfOtherAccounts(statements, household), otherOf(own))
                << "told by " << int(tell) << ", saved first: " << files[std::size_t(order[0])].hash;
        }
    }
}
