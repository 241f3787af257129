#pragma once

// One current account's months as its PDF statement and its CSV export print
// them, dating a card payment, a cash withdrawal or a refund apart: the PDF
// on the day the bank posted it ("18/09/2026 CARD PAYMENT TO BOOTS 1130 ON
// 17 SEP 12.49"), the export on the day the card was used ("17 Sep 2026,
// POS, BOOTS 1130, -12.49"). Direct debits, standing orders and credits
// carry one day in both.

#include "drawn_pdf.h"
#include "records.h"
#include "type_line_statements.h"

#include <QDate>
#include <QLocale>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <vector>

struct DatedPayment {
    QDate posted; // the PDF's date
    QDate used;   // the export's date
    QString pdf;
    const char *csvType;
    QString csv;
    Pence amount = 0;
};

// The PDF statement of the payments posted from `first` to `last`, oldest
// first, with the balance after each; "dd/MM/yyyy" dates. Its first page
// names the account in `accountLine` ("Sort code 81-47-22 Account number
// 30571946", or a product's name printing no number).
inline std::vector<PageLayout> postedStatementPdf(const std::vector<DatedPayment> &payments, QDate first, QDate last,
                                                  Pence opening, const QString &accountLine)
{
    std::vector<DatedPayment> posted;
    std::copy_if(payments.begin(), payments.end(), std::back_inserter(posted),
                 [&](const DatedPayment &p) { return first <= p.posted && p.posted <= last; });
    std::stable_sort(posted.begin(), posted.end(),
                     [](const DatedPayment &a, const DatedPayment &b) { return a.posted < b.posted; });
    const LineLayout headings = {150, {{40, "Date"}, {100, "Description"}, {420, "Money out", true},
                                       {490, "Money in", true}, {560, "Balance", true}}};
    const QLocale c = QLocale::c();
    std::vector<PageLayout> pages = {{
        {40, {{40, "Your account statement"}}},
        {55, {{40, keptText(c.toString(first, QStringLiteral("d MMMM yyyy")) + QStringLiteral(" to ")
                            + c.toString(last, QStringLiteral("d MMMM yyyy")))}}},
        {70, {{40, keptText(accountLine)}}},
        headings,
        {165, {{100, "Balance brought forward"}, {560, keptText(typeLineMoney(opening)), true}}},
    }};
    double y = 180;
    Pence balance = opening;
    for (const DatedPayment &p : posted) {
        if (y > 760) {
            pages.push_back({{40, {{40, "Your account statement (continued)"}}}, headings});
            y = 165;
        }
        balance += p.amount;
        pages.back().push_back({y, {{40, keptText(p.posted.toString(QStringLiteral("dd/MM/yyyy")))},
                                    {100, keptText(p.pdf)},
                                    {p.amount < 0 ? 420.0 : 490.0, keptText(typeLineMoney(p.amount)), true},
                                    {560, keptText(typeLineMoney(balance)), true}}});
        y += 15;
    }
    pages.back().push_back({y, {{100, "Balance carried forward"}, {560, keptText(typeLineMoney(balance)), true}}});
    return pages;
}

// The same, printing the sort code and account number, or neither.
inline std::vector<PageLayout> postedStatementPdf(const std::vector<DatedPayment> &payments, QDate first, QDate last,
                                                  Pence opening, bool accountNumber)
{
    return postedStatementPdf(payments, first, last, opening,
                              accountNumber ? QStringLiteral("Sort code 11-22-33 Account number 12345678")
                                            : QStringLiteral("Classic Account"));
}

// The export of every payment, by the day of use: "Date,Type,Description,
// Amount" with "17 Sep 2026" dates and signed amounts, and the account
// number (`number`) in a column of its own, or none.
inline QByteArray usedDaysCsv(std::vector<DatedPayment> payments, bool accountNumber,
                              const QString &number = QStringLiteral("12345678"))
{
    std::stable_sort(payments.begin(), payments.end(),
                     [](const DatedPayment &a, const DatedPayment &b) { return a.used < b.used; });
    QStringList lines = {accountNumber ? QStringLiteral("Date,Account Number,Type,Description,Amount")
                                       : QStringLiteral("Date,Type,Description,Amount")};
    for (const DatedPayment &p : payments) {
        lines.append(QStringLiteral("%1,%2%3,%4,%5")
                         .arg(QLocale::c().toString(p.used, QStringLiteral("dd MMM yyyy")),
                              accountNumber ? QString(number + QLatin1Char(',')) : QString(), QLatin1String(p.csvType),
                              p.csv.contains(QLatin1Char(',')) ? QLatin1Char('"') + p.csv + QLatin1Char('"') : p.csv,
                              QString::number(double(p.amount) / 100, 'f', 2)));
    }
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// A day's payment posted: the next working day, a Friday's, Saturday's or
// Sunday's on the Monday (the Tuesday when the Monday is a bank holiday),
// and now and then a day later still.
inline QDate postingDay(QDate used, bool slow, const std::vector<QDate> &bankHolidays = {})
{
    const auto working = [&](QDate day) {
        return day.dayOfWeek() <= 5 && std::find(bankHolidays.begin(), bankHolidays.end(), day) == bankHolidays.end();
    };
    QDate posted = used.addDays(1);
    while (!working(posted))
        posted = posted.addDays(1);
    return slow ? posted.addDays(1) : posted;
}

struct PostedMonth {
    std::vector<DatedPayment> payments;
    QDate first;         // the statement's first day
    QDate statementLast; // its last: payments posted after it are in the export only
};

// A generated month of one account: a direct debit, a standing order and the
// salary on one day in both files; card payments, cash and refunds dated
// apart, the PDF printing the day of use in the text for some; a payee paid
// the same amount on neighbouring days, and a coffee every working day of a
// week, all posted a day or more late.
inline PostedMonth postedMonth(quint32 seed)
{
    QRandomGenerator random(seed);
    const QDate first(2026, 9, 1);
    PostedMonth month{{}, first, QDate(2026, 9, 25)};
    const QLocale c = QLocale::c();
    const auto sameDay = [&](int day, const char *pdf, const char *type, const char *csv, Pence amount) {
        const QDate date(2026, 9, day);
        month.payments.push_back({date, date, QString::fromLatin1(pdf), type, QString::fromLatin1(csv), amount});
    };
    sameDay(1, "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400);
    sameDay(18, "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000);
    sameDay(25, "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING SALARY", 215'000);
    const auto apart = [&](QDate used, const QString &payee, Pence amount, int kind) {
        const QDate posted = postingDay(used, random.bounded(4) == 0);
        const QString onDay = c.toString(used, QStringLiteral("dd MMM")).toUpper();
        const QString stamp = c.toString(used, QStringLiteral("ddMMM")).toUpper();
        const bool printsDay = random.bounded(3) != 0;
        switch (kind) {
        case 0: // card
            month.payments.push_back({posted, used,
                                      QStringLiteral("CARD PAYMENT TO %1%2").arg(payee, printsDay ? QStringLiteral(" ON ") + onDay : QString()),
                                      "POS", payee, amount});
            break;
        case 1: // cash
            month.payments.push_back({posted, used,
                                      QStringLiteral("CASH ATM NOTEMACHINE LEEDS%1").arg(printsDay ? QStringLiteral(" ON ") + onDay : QString()),
                                      "ATM", QStringLiteral("CASH NOTEMACHINE ") + stamp, amount});
            break;
        default: // refund
            month.payments.push_back({posted, used, QStringLiteral("CARD REFUND %1").arg(payee), "POS",
                                      payee + QStringLiteral(" REFUND"), -amount});
            break;
        }
    };
    static const char *const shops[] = {"BOOTS 1130", "TESCO STORES 3297", "CO-OP FOOD", "HOLLAND & BARRETT",
                                        "WHSMITH LEEDS", "ARGOS LTD", "LIDL GB"};
    for (int i = 0; i < 10; ++i) {
        const QDate used = first.addDays(random.bounded(27));
        const int kind = random.bounded(6) == 0 ? 1 : random.bounded(6) == 0 ? 2 : 0;
        // Amounts of a few values, so one amount comes on several days.
        const Pence amount = kind == 1 ? -(1'000 * (1 + random.bounded(3))) : -(199 + 100 * random.bounded(5));
        apart(used, QString::fromLatin1(shops[random.bounded(int(std::size(shops)))]), amount, kind);
    }
    // One payee paid the same on two neighbouring days.
    const QDate repeat = first.addDays(2 + random.bounded(20));
    apart(repeat, QStringLiteral("GREGGS"), -350, 0);
    apart(repeat.addDays(1), QStringLiteral("GREGGS"), -350, 0);
    // A coffee every working day of a week.
    QDate monday = first.addDays(random.bounded(14));
    while (monday.dayOfWeek() != 1)
        monday = monday.addDays(1);
    for (int day = 0; day < 5; ++day)
        apart(monday.addDays(day), QStringLiteral("COSTA COFFEE"), -320, 0);
    return month;
}

// Generated days around the end of August 2026 of one account: the
// statements of 1 to 31 August and of 1 to 18 September, and the export of
// every payment by its day of use from 3 August to 17 September. Card
// payments at a few shops are used on the days before and after the
// month's end, across the bank holiday of Monday 31 August, so one shop's
// amount is posted on both statements' edges: each payment is in one
// statement and in the export.
struct PostedMonthEnd {
    std::vector<DatedPayment> payments;
    std::vector<std::pair<QDate, QDate>> statements;
};

inline PostedMonthEnd postedMonthEnd(quint32 seed)
{
    QRandomGenerator random(seed);
    PostedMonthEnd end{{}, {{QDate(2026, 8, 1), QDate(2026, 8, 31)}, {QDate(2026, 9, 1), QDate(2026, 9, 18)}}};
    const std::vector<QDate> bankHolidays = {QDate(2026, 8, 31)};
    const auto sameDay = [&](QDate date, const char *pdf, const char *type, const char *csv, Pence amount) {
        end.payments.push_back({date, date, QString::fromLatin1(pdf), type, QString::fromLatin1(csv), amount});
    };
    sameDay(QDate(2026, 8, 3), "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400);
    sameDay(QDate(2026, 8, 25), "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING SALARY", 215'000);
    sameDay(QDate(2026, 9, 1), "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400);
    sameDay(QDate(2026, 9, 10), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000);
    end.payments.push_back({QDate(2026, 9, 18), QDate(2026, 9, 17), QStringLiteral("CARD PAYMENT TO BOOTS 1130 ON 17 SEP"),
                            "POS", QStringLiteral("BOOTS 1130"), -1'249});
    // Each shop its own price, so one amount comes on several days, at
    // the bakery often on neighbouring days.
    struct Shop {
        const char *payee;
        Pence amount;
    };
    static const Shop shops[] = {{"HARBOUR BAKERY", -460}, {"HARBOUR BAKERY", -460}, {"MORFA CAFE", -6'218},
                                 {"BOOTS 1130", -1'249}, {"CO-OP FOOD", -850}};
    const QLocale c = QLocale::c();
    // From Monday 24 August to Friday 4 September: the last week's
    // payments are posted in August or, from Friday 28th, in September.
    for (int i = 0; i < 14; ++i) {
        const QDate used = QDate(2026, 8, 24).addDays(random.bounded(12));
        const QDate posted = postingDay(used, random.bounded(5) == 0, bankHolidays);
        const Shop &shop = shops[random.bounded(int(std::size(shops)))];
        const QString payee = QString::fromLatin1(shop.payee);
        // Five days after the use (a slow merchant over the bank holiday)
        // is further than a posting goes unremarked: the text prints the day.
        const bool printsDay = random.bounded(3) == 0 || used.daysTo(posted) > 4;
        end.payments.push_back(
            {posted, used,
             QStringLiteral("CARD PAYMENT TO %1%2")
                 .arg(payee, printsDay ? QStringLiteral(" ON ") + c.toString(used, QStringLiteral("dd MMM")).toUpper()
                                       : QString()),
             "POS", payee, shop.amount});
    }
    return end;
}
