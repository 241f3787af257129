// Two accounts of one household, drawn seed by seed: the Bills account and a
// partner's sole account, a saver or a credit card, each with monthly PDF
// statements and an export (dated by posting day with a running balance, or
// by day of use without one), numbered or not, worded alike or not, sharing a
// gym and a phone debit on the same days for the same amounts and paying
// each other. Every file is saved to the one Bills account, as a household
// that drops all its files on the import does, through the statement commit
// itself (the rows, the ending the file prints, the kind the read gives, the
// closing balance and the period), in every order. Some seeds draw instead
// two current accounts sharing payees in files of a few rows: a few days of
// the Bills account's export, most of whose payments the partner's
// statement of the month shares. In each order every
// payment of each account is stored once, as its own, and the Bills balance
// is its own files' closing plus its later rows, never the other account's.

#include "plans/derived_fields.h"
#include "storage/statement_store.h"
#include "storage/storage.h"

#include "bank_days.h"
#include "property_seeds.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

enum class Other { Partner, Saver, Card };

// How a file dates and balances its rows.
enum class Layout {
    Statement,      // a PDF statement of one month, by posting day, with its period and closing
    BalanceExport,  // an export by posting day with a running balance: its last row's is its closing
    DayOfUseExport, // an export by the day each card was used, with no balance
};

// One real payment of one account.
struct Paid {
    int id = 0;
    QDate posted;
    QDate used;
    QString pdf;   // as its statement words it
    QString csv;   // as its export words it
    Pence amount = 0;
};

struct Row {
    QString date;
    QString description;
    Pence amount = 0;
    int paid = 0; // the payment it prints
};

struct File {
    QString hash;
    QString name;
    int account = 0; // 0: the Bills account, 1: the other
    int months = 0;  // the months it covers, one bit a month
    Layout layout = Layout::Statement;
    std::optional<QString> ending;
    AccountKind kind = AccountKind::Unknown;
    std::optional<StatementPeriod> period;
    std::vector<Row> rows;
    std::optional<CommitAnchor> closing;
};

struct Drawn {
    std::vector<File> files;
    std::set<int> truth[2];                // by account: the payments its files print
    std::map<QString, int> accountOfFile;  // by hash
    QString billsAnchorDate;               // the latest closing of the Bills account's files
    Pence billsBalance = 0;                // that closing and every payment its files print after it
    std::string description;
    // Whatever files of them are saved, they tell the two accounts apart:
    // each account's payments are checked after every file, not only once
    // all are saved.
    bool eachFileTells = false;
};

QString isoDay(QDate day)
{
    return day.toString(Qt::ISODate);
}

// The months drawn across: a summer bank holiday, Christmas and New Year,
// Easter and the May holidays.
struct Months {
    QDate first; // the first month's first day
};
const Months monthPairs[] = {{QDate(2026, 8, 1)}, {QDate(2025, 12, 1)}, {QDate(2026, 3, 1)}, {QDate(2026, 5, 1)}};

class Generator {
public:
    // `recentExport`: the Bills account's files hold an export of recent
    // days, exported between the 11th and the 25th of the second month, so
    // it covers only part of the other account's statement of that month;
    // the other account is a light one, sharing a grocer's and a coffee
    // with the Bills account each month besides the gym and the phone.
    explicit Generator(quint32 seed, bool recentExport = false)
        : m_random(seed), m_recentExport(recentExport), m_few(seed ^ 0x5bd1e995U)
    {
    }

    Drawn draw()
    {
        // Some seeds draw two current accounts sharing payees in files of
        // a few rows instead, from a stream of their own, so that every
        // other seed draws what it drew before.
        if (m_few.bounded(4) == 0)
            return drawFewRows();
        m_first = monthPairs[m_random.bounded(4)].first;
        const Other other = Other(m_random.bounded(3));
        const bool billsNumbered = m_random.bounded(2) == 0;
        const bool otherNumbered = m_random.bounded(2) == 0;
        const bool sameLayout = m_random.bounded(2) == 0;
        const bool billsSaysCurrent = m_random.bounded(3) == 0;
        // A saver's heading names its product only sometimes; a card's
        // files are always known as a card's.
        const AccountKind otherKind = other == Other::Card ? AccountKind::Card
            : m_random.bounded(2) == 0                     ? AccountKind::Unknown
            : other == Other::Saver                        ? AccountKind::Savings
                                                           : AccountKind::Current;

        std::vector<Paid> bills;
        std::vector<Paid> theirs;
        drawBills(bills);
        drawShared(bills, theirs, other, sameLayout);
        drawOther(theirs, other, sameLayout);

        const Pence billsOpening = 40'000 + m_random.bounded(200'000);
        const Pence otherOpening = other == Other::Saver ? 300'000 + m_random.bounded(500'000)
                                                         : 10'000 + m_random.bounded(150'000);
        Drawn drawn;
        for (;;) {
            std::vector<File> files = filesOf(bills, 0, billsOpening,
                                              billsNumbered ? std::optional(QStringLiteral("8820")) : std::nullopt,
                                              billsSaysCurrent ? AccountKind::Current : AccountKind::Unknown, "bills");
            const bool billsAnchored = std::any_of(files.begin(), files.end(), [](const File &f) { return bool(f.closing); });
            std::vector<File> others = filesOf(theirs, 1, otherOpening,
                                               otherNumbered ? std::optional(otherEnding(other)) : std::nullopt,
                                               otherKind, other == Other::Card ? "card" : other == Other::Saver ? "saver" : "partner");
            const std::size_t count = files.size() + others.size();
            // The household drops its Bills statements of every month it
            // drops the other account's: which account is the Bills one is
            // then the busier, as the engine tells it. An export of recent
            // days covers only part of its second month: the Bills
            // account's statements cover those months whole.
            const int billsMonths = m_recentExport ? monthsOf(files, Layout::Statement) : monthsOf(files);
            if (!billsAnchored || count < 3 || count > 5 || (monthsOf(others) & ~billsMonths) != 0)
                continue;
            files.insert(files.end(), others.begin(), others.end());
            drawn.files = std::move(files);
            break;
        }
        const char *otherName[] = {"a partner's account", "a saver", "a card"};
        finish(drawn, bills,
               std::string("the Bills account ") + (billsNumbered ? "numbered" : "unnumbered") + " beside "
                   + otherName[int(other)] + (otherNumbered ? ", numbered" : ", unnumbered")
                   + (sameLayout ? ", worded alike" : ", worded otherwise"));
        return drawn;
    }

private:
    // The truth of the drawn files, the Bills account's latest closing and
    // its balance, and what the draw was.
    static void finish(Drawn &drawn, const std::vector<Paid> &bills, std::string description)
    {
        for (const File &file : drawn.files) {
            drawn.accountOfFile[file.hash] = file.account;
            for (const Row &row : file.rows)
                drawn.truth[file.account].insert(row.paid);
            if (file.account == 0 && file.closing && file.closing->date > drawn.billsAnchorDate)
                drawn.billsAnchorDate = file.closing->date;
        }
        // The latest closing, and every payment the files print after it.
        for (const File &file : drawn.files) {
            if (file.account == 0 && file.closing && file.closing->date == drawn.billsAnchorDate)
                drawn.billsBalance = file.closing->amount;
        }
        for (const Paid &p : bills) {
            if (drawn.truth[0].count(p.id) && isoDay(p.posted) > drawn.billsAnchorDate)
                drawn.billsBalance += p.amount;
        }
        drawn.description = std::move(description) + "; files:";
        for (const File &file : drawn.files)
            drawn.description += " " + file.name.toStdString();
    }

    // Two current accounts of one month sharing payees: the Bills account's
    // export of a few days, by day of use or by posting day with a running
    // balance, and its statement of the month, beside the partner's
    // statement of the month. On the export's days the partner pays the
    // gym, the phone, the grocer's or a coffee the Bills account pays, the
    // same day for the same amount (a card's posted the next working day),
    // and most of what the export prints is shared; the export also prints
    // two or three direct debits of the Bills account's own, which the
    // partner's statement, were it the same account's, would have to
    // print. The partner's own payments lie mostly on other days.
    Drawn drawFewRows()
    {
        m_first = monthPairs[m_few.bounded(4)].first;
        const bool billsNumbered = m_few.bounded(2) == 0;
        const bool otherNumbered = m_few.bounded(2) == 0;
        const bool sameLayout = m_few.bounded(2) == 0;
        const QDate from = dayOf(0, 3 + int(m_few.bounded(16)));
        QDate to = from.addDays(2 + int(m_few.bounded(6)));
        // The Bills account's own debits are taken on working days of the
        // export's.
        std::vector<QDate> workingDays;
        for (QDate day = from; workingDays.empty() || day <= to; day = day.addDays(1)) {
            if (isBankWorkingDay(day))
                workingDays.push_back(day);
            to = std::max(to, day);
        }
        const int span = int(from.daysTo(to)) + 1;
        const auto inside = [&](int apart) { return from.addDays(int(m_few.bounded(quint32(apart)))); };
        std::vector<Paid> bills;
        std::vector<Paid> theirs;
        struct Shared {
            const char *pdf;
            const char *otherPdf;
            const char *csv;
            bool card;
        };
        static const Shared payees[] = {
            {"DIRECT DEBIT TO FORMFIT", "FORMFIT LTD MEMBERSHIP", "FORMFIT DD", false},
            {"DIRECT DEBIT TO LYNX MOBILE", "LYNX MOBILE", "LYNX MOBILE DD", false},
            {"CARD PAYMENT TO GRANGE GROCERS", "POS GRANGE GROCERS", "GRANGE GROCERS", true},
            {"CARD PAYMENT TO COSTA COFFEE", "POS COSTA COFFEE", "COSTA COFFEE", true},
        };
        const int sharedCount = 2 + int(m_few.bounded(3));
        for (int i = 0; i < sharedCount; ++i) {
            const Shared &payee = payees[i];
            const QDate day = inside(span);
            const Pence amount = freshAmount(250, 4'000, m_few);
            add(bills, day, payee.card, QString::fromLatin1(payee.pdf), QString::fromLatin1(payee.csv), amount);
            add(theirs, day, payee.card, QString::fromLatin1(sameLayout ? payee.pdf : payee.otherPdf),
                QString::fromLatin1(payee.csv), amount);
        }
        static const char *const debits[][2] = {{"DIRECT DEBIT TO OCTOPUS ENERGY", "OCTOPUS ENERGY DD"},
                                                {"DIRECT DEBIT TO FIFE COUNCIL", "FIFE COUNCIL DD"},
                                                {"DIRECT DEBIT TO AVIVA INSURANCE", "AVIVA INSURANCE DD"}};
        const int own = 2 + int(m_few.bounded(2));
        for (int i = 0; i < own; ++i)
            add(bills, workingDays[m_few.bounded(quint32(workingDays.size()))], false, QString::fromLatin1(debits[i][0]),
                QString::fromLatin1(debits[i][1]), freshAmount(1'500, 20'000, m_few));
        // The Bills account's shopping after the export's days: its
        // statement prints more payments than the partner's.
        static const char *const billsShops[] = {"TESCO STORES 3297", "BOOTS 1130", "GREGGS", "ARGOS LTD"};
        for (int i = 0, count = 6 + int(m_few.bounded(3)); i < count; ++i) {
            const QString shop = QString::fromLatin1(billsShops[m_few.bounded(4)]);
            add(bills, to.addDays(2 + int(m_few.bounded(quint32(std::max(1, 28 - to.day()))))), true,
                QStringLiteral("CARD PAYMENT TO ") + shop, shop, freshAmount(150, 6'000, m_few));
        }
        add(bills, dayOf(0, 1), false, QStringLiteral("STANDING ORDER TO J HARRIS LETTINGS"),
            QStringLiteral("J HARRIS LETTINGS"), -65'000);
        add(bills, dayOf(0, 26), false, QStringLiteral("BANK CREDIT NORTHGATE ENGINEERING"),
            QStringLiteral("NORTHGATE ENGINEERING"), 215'000);
        const Pence moved = -freshAmount(10'000, 40'000, m_few);
        add(bills, dayOf(0, 27), false, QStringLiteral("TO J SMITH 41554411"), QStringLiteral("TO J SMITH 41554411"),
            -moved);
        add(theirs, dayOf(0, 27), false, QStringLiteral("FROM J SMITH BILLS"), QStringLiteral("FROM J SMITH BILLS"),
            moved);
        add(theirs, dayOf(0, 25), false, QStringLiteral("BANK CREDIT HARTLEY NURSING"),
            QStringLiteral("HARTLEY NURSING"), 180'000);
        static const char *const shops[] = {"SAINSBURYS", "CO-OP FOOD", "PETS AT HOME", "HALFORDS"};
        for (int i = 0, count = 1 + int(m_few.bounded(4)); i < count; ++i) {
            const QString shop = QString::fromLatin1(shops[m_few.bounded(4)]);
            add(theirs, dayOf(0, 2 + int(m_few.bounded(26))), true,
                (sameLayout ? QStringLiteral("CARD PAYMENT TO ") : QStringLiteral("POS ")) + shop, shop,
                freshAmount(150, 6'000, m_few));
        }
        const Pence billsOpening = 40'000 + m_few.bounded(200'000);
        const Pence otherOpening = 10'000 + m_few.bounded(150'000);
        const std::optional<QString> billsEnding =
            billsNumbered ? std::optional(QStringLiteral("8820")) : std::nullopt;
        const std::optional<QString> otherEnding =
            otherNumbered ? std::optional(QStringLiteral("4411")) : std::nullopt;
        const auto posted = [](const Paid &p) { return p.posted; };
        Drawn drawn;
        const Layout layout = m_few.bounded(2) == 0 ? Layout::BalanceExport : Layout::DayOfUseExport;
        File recent = layout == Layout::BalanceExport
            ? fileOf(bills, 0, from, to, posted, layout, billsEnding, AccountKind::Unknown)
            : fileOf(bills, 0, from, to, [](const Paid &p) { return p.used; }, layout, billsEnding,
                     AccountKind::Unknown);
        if (layout == Layout::BalanceExport && !recent.rows.empty()) {
            const QDate closing = QDate::fromString(recent.rows.back().date, Qt::ISODate);
            recent.closing = CommitAnchor{1, recent.rows.back().date, balanceAt(bills, billsOpening, closing), QString()};
        }
        recent.name = QStringLiteral("bills-export.csv");
        recent.months = 1;
        const QDate first = dayOf(0, 1);
        const QDate last = first.addMonths(1).addDays(-1);
        const auto statement = [&](const std::vector<Paid> &paid, int account, Pence opening,
                                   const std::optional<QString> &ending, const char *name) {
            File file = fileOf(paid, account, first, last, posted, Layout::Statement, ending, AccountKind::Unknown);
            file.name = QStringLiteral("%1-%2.pdf").arg(QLatin1String(name), first.toString(QStringLiteral("MMM")));
            file.period = StatementPeriod{isoDay(first), isoDay(last)};
            file.months = 1;
            file.closing = CommitAnchor{1, isoDay(last), balanceAt(paid, opening, last), QString()};
            return file;
        };
        drawn.files.push_back(std::move(recent));
        // The household drops the Bills account's statement of the month
        // it drops the partner's: the busier is the Bills account's.
        drawn.files.push_back(statement(bills, 0, billsOpening, billsEnding, "bills"));
        drawn.files.push_back(statement(theirs, 1, otherOpening, otherEnding, "partner"));
        for (File &file : drawn.files) {
            file.hash =
                QString::fromLatin1(QCryptographicHash::hash(file.name.toUtf8(), QCryptographicHash::Sha256).toHex());
            if (file.closing)
                file.closing->fileHash = file.hash;
        }
        drawn.eachFileTells = true;
        finish(drawn, bills,
               std::string("a few days of the Bills account ") + (billsNumbered ? "numbered" : "unnumbered")
                   + " beside a partner's account sharing " + std::to_string(sharedCount) + " payees"
                   + (otherNumbered ? ", numbered" : ", unnumbered")
                   + (sameLayout ? ", worded alike" : ", worded otherwise"));
        return drawn;
    }

    // The months the files cover, one bit a month; those of one layout's
    // files only, where it is given.
    static int monthsOf(const std::vector<File> &files, std::optional<Layout> layout = std::nullopt)
    {
        int months = 0;
        for (const File &file : files) {
            if (!layout || file.layout == *layout)
                months |= file.months;
        }
        return months;
    }

    static QString otherEnding(Other other)
    {
        return other == Other::Card ? QStringLiteral("7731") : QStringLiteral("4411");
    }

    QDate dayOf(int month, int day) const { return m_first.addMonths(month).addDays(day - 1); }

    // A card payment posts the next working day; anything else the day it
    // is made, moved to the next working day when that is a bank holiday or
    // a weekend.
    void add(std::vector<Paid> &paid, QDate used, bool card, const QString &pdf, const QString &csv, Pence amount)
    {
        const QDate posted = card ? addBankWorkingDays(used, 1) : addBankWorkingDays(used, 0);
        paid.push_back({++m_ids, posted, card ? used : posted, pdf, csv, amount});
    }

    // An amount no other payment of the account has, so each file's rows
    // say which payment they print.
    Pence freshAmount(Pence from, Pence span) { return freshAmount(from, span, m_random); }

    Pence freshAmount(Pence from, Pence span, QRandomGenerator &random)
    {
        for (;;) {
            const Pence amount = -(from + Pence(random.bounded(int(span))));
            if (m_amounts.insert(amount).second)
                return amount;
        }
    }

    void drawBills(std::vector<Paid> &paid)
    {
        static const char *const shops[] = {"TESCO STORES 3297", "BOOTS 1130", "GREGGS", "ARGOS LTD", "LIDL GB"};
        for (int month : {0, 1}) {
            add(paid, dayOf(month, 1), false, QStringLiteral("STANDING ORDER TO J HARRIS LETTINGS"),
                QStringLiteral("J HARRIS LETTINGS"), -65'000 - month);
            add(paid, dayOf(month, 6), false, QStringLiteral("DIRECT DEBIT TO OCTOPUS ENERGY"),
                QStringLiteral("OCTOPUS ENERGY"), freshAmount(8'000, 4'000));
            add(paid, dayOf(month, 26), false, QStringLiteral("BANK CREDIT NORTHGATE ENGINEERING"),
                QStringLiteral("NORTHGATE ENGINEERING"), 215'000 + month);
            for (int i = 0; i < 14; ++i) {
                const QString shop = QString::fromLatin1(shops[m_random.bounded(5)]);
                add(paid, dayOf(month, 2 + int(m_random.bounded(22))), true, QStringLiteral("CARD PAYMENT TO ") + shop,
                    shop, freshAmount(150, 6'000));
            }
        }
    }

    // What both accounts show: the gym and the phone both pay on one day
    // for one amount (a partner's or a card's), card payments both make the
    // same day, and the money moved between them, on each side.
    void drawShared(std::vector<Paid> &bills, std::vector<Paid> &theirs, Other other, bool sameLayout)
    {
        const QString otherNumber = other == Other::Saver ? QStringLiteral("88214411") : QStringLiteral("41554411");
        for (int month : {0, 1}) {
            if (other != Other::Saver) {
                const QDate gym = dayOf(month, 3);
                const QDate phone = dayOf(month, 20);
                for (std::vector<Paid> *paid : {&bills, &theirs}) {
                    const bool alike = paid == &bills || (sameLayout && other == Other::Partner);
                    add(*paid, gym, other == Other::Card && paid == &theirs,
                        alike ? QStringLiteral("DIRECT DEBIT TO FORMFIT") : QStringLiteral("FORMFIT LTD MEMBERSHIP"),
                        QStringLiteral("FORMFIT"), -2'999);
                    add(*paid, phone, other == Other::Card && paid == &theirs,
                        alike ? QStringLiteral("DIRECT DEBIT TO LYNX MOBILE") : QStringLiteral("LYNX MOBILE"),
                        QStringLiteral("LYNX MOBILE"), -1'200);
                }
                if (m_recentExport) {
                    // The grocer's, the same day for the same amount: a
                    // light account beside a recent export shares as many
                    // payments on the days both cover as it makes alone.
                    const QDate used = dayOf(month, 4 + int(m_random.bounded(6)));
                    const Pence amount = freshAmount(2'000, 4'000);
                    add(bills, used, true, QStringLiteral("CARD PAYMENT TO SAINSBURYS"), QStringLiteral("SAINSBURYS"),
                        amount);
                    add(theirs, used, true,
                        sameLayout ? QStringLiteral("CARD PAYMENT TO SAINSBURYS") : QStringLiteral("POS SAINSBURYS"),
                        QStringLiteral("SAINSBURYS"), amount);
                }
                if (m_recentExport || m_random.bounded(2) == 0) {
                    // The same coffee bought with both, the same day.
                    const QDate used = dayOf(month, 9 + int(m_random.bounded(10)));
                    const Pence amount = freshAmount(250, 300);
                    add(bills, used, true, QStringLiteral("CARD PAYMENT TO COSTA COFFEE"),
                        QStringLiteral("COSTA COFFEE"), amount);
                    add(theirs, used, true,
                        sameLayout ? QStringLiteral("CARD PAYMENT TO COSTA COFFEE") : QStringLiteral("POS COSTA COFFEE"),
                        QStringLiteral("COSTA COFFEE"), amount);
                }
            }
            const QDate moved = dayOf(month, 27);
            const Pence amount = -freshAmount(10'000, 40'000);
            if (other == Other::Card) {
                add(bills, moved, false, QStringLiteral("CREDIT CARD REPAYMENT"), QStringLiteral("CREDIT CARD REPAYMENT"),
                    -amount);
                add(theirs, moved, false, QStringLiteral("PAYMENT RECEIVED - THANK YOU"),
                    QStringLiteral("PAYMENT RECEIVED - THANK YOU"), amount);
            } else {
                const QString to = (other == Other::Saver ? QStringLiteral("TO SAVER ") : QStringLiteral("TO J SMITH "))
                    + otherNumber;
                add(bills, moved, false, to, to, -amount);
                add(theirs, moved, false, QStringLiteral("FROM J SMITH BILLS"), QStringLiteral("FROM J SMITH BILLS"),
                    amount);
            }
        }
    }

    void drawOther(std::vector<Paid> &paid, Other other, bool sameLayout)
    {
        for (int month : {0, 1}) {
            if (other == Other::Saver) {
                add(paid, dayOf(month, 28), false, QStringLiteral("INTEREST PAID"), QStringLiteral("INTEREST"),
                    500 + Pence(m_random.bounded(1'500)));
                continue;
            }
            static const char *const shops[] = {"SAINSBURYS", "CO-OP FOOD", "PETS AT HOME", "HALFORDS"};
            const QString card = sameLayout ? QStringLiteral("CARD PAYMENT TO ") : QStringLiteral("POS ");
            if (other == Other::Partner) {
                add(paid, dayOf(month, 25), false, QStringLiteral("BANK CREDIT HARTLEY NURSING"),
                    QStringLiteral("HARTLEY NURSING"), 180'000 + month);
                add(paid, dayOf(month, 2), false, QStringLiteral("DIRECT DEBIT TO BRITISH GAS"),
                    QStringLiteral("BRITISH GAS"), freshAmount(7'000, 3'000));
            }
            // A light account beside a recent export shops in the month's
            // first week, which any recent export covers.
            for (int i = 0; i < (m_recentExport ? 3 : 9); ++i) {
                const QString shop = QString::fromLatin1(shops[m_random.bounded(4)]);
                add(paid, dayOf(month, 2 + int(m_random.bounded(m_recentExport ? 6 : 22))), true,
                    other == Other::Card ? shop : card + shop, shop, freshAmount(150, 6'000));
            }
        }
    }

    // The files of one account: any of its two monthly statements and an
    // export of both months; at least one.
    std::vector<File> filesOf(const std::vector<Paid> &paid, int account, Pence opening,
                              const std::optional<QString> &ending, AccountKind kind, const char *name)
    {
        std::vector<File> files;
        // A non-empty subset of the three.
        int chosen = 1 + int(m_random.bounded(7));
        const bool recent = m_recentExport && account == 0;
        if (recent)
            chosen |= 4;
        const auto posted = [](const Paid &p) { return p.posted; };
        for (int month : {0, 1}) {
            if (chosen & (1 << month)) {
                const QDate first = dayOf(month, 1);
                const QDate last = first.addMonths(1).addDays(-1);
                File file = fileOf(paid, account, first, last, posted, Layout::Statement, ending, kind);
                file.name = QStringLiteral("%1-%2.pdf").arg(QLatin1String(name), first.toString(QStringLiteral("MMM")));
                file.period = StatementPeriod{isoDay(first), isoDay(last)};
                file.months = 1 << month;
                file.closing = CommitAnchor{1, isoDay(last), balanceAt(paid, opening, last), QString()};
                files.push_back(std::move(file));
            }
        }
        if (chosen & 4) {
            const Layout layout = m_random.bounded(2) == 0 ? Layout::BalanceExport : Layout::DayOfUseExport;
            const QDate first = dayOf(0, 1);
            const QDate last = recent ? dayOf(1, 10 + int(m_random.bounded(15))) : dayOf(1, 1).addMonths(1).addDays(-1);
            File file = layout == Layout::BalanceExport
                ? fileOf(paid, account, first, last, posted, layout, ending, kind)
                  : fileOf(paid, account, first, last, [](const Paid &p) { return p.used; }, layout, ending, kind);
            file.name = QStringLiteral("%1-export.csv").arg(QLatin1String(name));
            file.months = 3;
            if (layout == Layout::BalanceExport) {
                const QDate closing = QDate::fromString(file.rows.back().date, Qt::ISODate);
                file.closing = CommitAnchor{1, file.rows.back().date, balanceAt(paid, opening, closing), QString()};
            }
            files.push_back(std::move(file));
        }
        for (File &file : files) {
            file.hash = QString::fromLatin1(QCryptographicHash::hash(file.name.toUtf8(), QCryptographicHash::Sha256).toHex());
            if (file.closing)
                file.closing->fileHash = file.hash;
        }
        return files;
    }

    template <class DayOf>
    File fileOf(const std::vector<Paid> &paid, int account, QDate first, QDate last, DayOf day, Layout layout,
                const std::optional<QString> &ending, AccountKind kind)
    {
        File file;
        file.account = account;
        file.layout = layout;
        file.ending = ending;
        file.kind = kind;
        std::vector<const Paid *> in;
        for (const Paid &p : paid) {
            if (first <= day(p) && day(p) <= last)
                in.push_back(&p);
        }
        std::stable_sort(in.begin(), in.end(), [&](const Paid *a, const Paid *b) { return day(*a) < day(*b); });
        for (const Paid *p : in)
            file.rows.push_back({isoDay(day(*p)), layout == Layout::Statement ? p->pdf : p->csv, p->amount, p->id});
        return file;
    }

    static Pence balanceAt(const std::vector<Paid> &paid, Pence opening, QDate day)
    {
        for (const Paid &p : paid) {
            if (p.posted <= day)
                opening += p.amount;
        }
        return opening;
    }

    QRandomGenerator m_random;
    bool m_recentExport = false;
    QRandomGenerator m_few; // the draws of files of a few rows
    QDate m_first;
    int m_ids = 0;
    std::set<Pence> m_amounts;
};

// A household's records on a database of its own, in memory, seeded with
// its Bills account as a new household's records are.
class Records {
public:
    Records() : m_db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
    {
        m_db.exec("BEGIN");
        Storage::createTables(m_db);
        m_db.exec("INSERT INTO meta(key, value) VALUES ('generation', '0')");
        m_db.exec(R"(INSERT INTO items(id, kind, active, doc, updated_at) VALUES (1, 'account', 1, )"
                  R"('{"name":"Bills account","active":true,"is_primary":true}', '2026-01-01T00:00:00Z'))");
        m_db.exec("COMMIT");
    }

    // Saves the files in `order` as the statement commit does, each in its
    // turn, reads back what is stored (after each file where `eachFile`,
    // else once all are saved), and leaves the records as they were.
    std::vector<StoredRecords> importInOrder(const Drawn &drawn, const std::vector<int> &order, bool eachFile)
    {
        m_db.exec("SAVEPOINT one_order");
        int second = 0;
        std::vector<StoredRecords> records;
        for (int f : order) {
            commit(drawn.files[std::size_t(f)], QStringLiteral("2026-10-05T10:00:%1Z").arg(second++, 2, 10, QLatin1Char('0')));
            if (eachFile || second == int(order.size()))
                records.push_back(Storage::readRecords(m_db));
        }
        m_db.exec("ROLLBACK TO one_order");
        m_db.exec("RELEASE one_order");
        return records;
    }

private:
    void commit(const File &file, const QString &savedAt)
    {
        std::vector<CommitRow> rows;
        QHash<QString, qint64> seen;
        for (const Row &row : file.rows) {
            const QString key = row.date + '|' + row.description + '|' + QString::number(row.amount);
            // The generator draws each account's statements by posting day
            // and its export by day of use.
            rows.push_back({1, row.date, row.description, row.amount, ++seen[key], file.hash, file.name,
                            QStringLiteral("/home/sam/Downloads/") + file.name, std::nullopt,
                            datingWithoutEvidence(file.name)});
        }
        // A card's or a savings account's closing is never sent as the
        // account's anchor: the route drops it.
        std::vector<CommitAnchor> anchors;
        if (file.closing && file.kind != AccountKind::Card && file.kind != AccountKind::Savings)
            anchors.push_back(*file.closing);
        std::map<QString, StatementPeriod> periods;
        if (file.period)
            periods.emplace(file.hash, *file.period);
        commitStatement(m_db, rows, anchors, {file.ending, file.kind}, savedAt, periods);
    }

    SQLite::Database m_db;
};

std::string orderText(const Drawn &drawn, const std::vector<int> &order)
{
    std::string text = "order:";
    for (int f : order)
        text += " " + drawn.files[std::size_t(f)].name.toStdString();
    return text;
}

// A row as the commit keeps it: its file, date, description and amount.
std::string rowKey(const QString &file, const QString &date, const QString &description, Pence amount)
{
    return QString(file + '|' + date + '|' + description + '|' + QString::number(amount)).toStdString();
}

// In every order: each stored row is one its file printed, each payment of
// either account is stored exactly once (the gym both pay on one day is
// two payments, the transfer's two sides are two), and the Bills balance is
// its own latest closing plus its own rows after it.
void expectEveryOrderStoresTheTruth(const Drawn &drawn)
{
    SCOPED_TRACE(drawn.description);
    // Each file's rows, by what the commit keeps: which payment each is.
    std::map<std::string, int> paymentOf;
    for (const File &file : drawn.files) {
        for (const Row &row : file.rows) {
            const std::string key = rowKey(file.hash, row.date, row.description, row.amount);
            ASSERT_TRUE(paymentOf.emplace(key, row.paid).second) << "a file prints two payments alike: " << key;
        }
    }
    Records records;
    std::vector<int> order(drawn.files.size());
    std::iota(order.begin(), order.end(), 0);
    do {
        SCOPED_TRACE(orderText(drawn, order));
        const std::vector<StoredRecords> states = records.importInOrder(drawn, order, drawn.eachFileTells);
        // After each file checked: the payments of the files saved so far.
        const std::size_t firstChecked = order.size() - states.size();
        for (std::size_t saved = firstChecked; saved < order.size(); ++saved) {
            SCOPED_TRACE("after " + drawn.files[std::size_t(order[saved])].name.toStdString());
            std::map<int, int> timesStored[2];
            for (const Transaction &t : states[saved - firstChecked].household.transactions) {
                ASSERT_TRUE(t.file_hash);
                const std::string key = rowKey(*t.file_hash, t.date, t.description, t.amount);
                const auto found = paymentOf.find(key);
                ASSERT_NE(found, paymentOf.end()) << "stored as no file printed it: " << key;
                ++timesStored[drawn.accountOfFile.at(*t.file_hash)][found->second];
            }
            std::map<int, int> expected[2];
            for (std::size_t f = 0; f <= saved; ++f) {
                const File &file = drawn.files[std::size_t(order[f])];
                for (const Row &row : file.rows)
                    expected[file.account][row.paid] = 1;
            }
            for (int a : {0, 1})
                EXPECT_EQ(timesStored[a], expected[a])
                    << (a == 0 ? "the Bills account's payments" : "the other account's payments");
        }
        const StoredRecords &stored = states.back();
        const Item bills = itemsWithDerivedFields(stored.household, QDate(2026, 10, 5)).front();
        EXPECT_EQ(bills.balance_source, QStringLiteral("statements"));
        EXPECT_EQ(bills.balance_anchor_date, drawn.billsAnchorDate);
        EXPECT_EQ(bills.balance, drawn.billsBalance);
        if (::testing::Test::HasFailure())
            return;
    } while (std::next_permutation(order.begin(), order.end()));
}

class TwoAccountsInEveryOrder : public testing::TestWithParam<quint32> {};
class TwoAccountsBesideARecentExport : public testing::TestWithParam<quint32> {};

} // namespace

TEST_P(TwoAccountsInEveryOrder, NothingMergesAndOnlyTheBillsFilesSetItsBalance)
{
    expectEveryOrderStoresTheTruth(Generator(GetParam()).draw());
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoAccountsInEveryOrder, testing::ValuesIn(propertySeeds(1, 240)), seedName);

// The Bills account's export of recent days covers only the first days of
// the other account's statement of the month, where the other account may
// print as many payments the export shares (the gym, the phone, a coffee
// the same day) as it lacks: each account's own payments stay apart in
// every order.
TEST_P(TwoAccountsBesideARecentExport, NothingMergesAndOnlyTheBillsFilesSetItsBalance)
{
    expectEveryOrderStoresTheTruth(Generator(GetParam(), true).draw());
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoAccountsBesideARecentExport, testing::ValuesIn(propertySeeds(1, 120)), seedName);
