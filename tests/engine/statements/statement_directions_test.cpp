// Generated statements printed as cards and banks print them, as a PDF
// page (word boxes) and as a CSV export: each amount reads the household's
// way round from the statement's own evidence, and page furniture and
// cardholder headings stay out of every description while payees that
// share their words keep them.

#include "statements/csv_statement.h"
#include "statements/pdf_statement.h"
#include "generated_statements.h"
#include "property_seeds.h"
#include "statement_test_support.h"
#include "type_line_statements.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

const QDate testToday(2026, 12, 14);

// How a statement prints which way its amounts go.
enum class Printing {
    CardMarkedCredits, // purchases plain, payments and refunds "CR"
    CardMinusCredits,  // purchases plain, payments and refunds "-"
    BankMinusDebits,   // spending "-", money in plain
    BankMarkedCredits, // spending plain, money in "CR"
};

bool isCard(Printing printing)
{
    return printing == Printing::CardMarkedCredits || printing == Printing::CardMinusCredits;
}

struct GeneratedCase {
    quint32 seed;
    Printing printing;
    bool balances; // a card's box, or a bank's brought and carried forward
};

struct Generated {
    GeneratedStatement statement; // household signs; a card's balance is its debt, negative
    Printing printing;
    bool balances;
};

// Payees a card statement lists, and payments to the card.
Generated generated(const GeneratedCase &c)
{
    Generated g{generatedStatement(c.seed, 25), c.printing, c.balances};
    QRandomGenerator random(c.seed * 7 + 1);
    if (isCard(c.printing)) {
        // Mostly purchases; now and then a payment or a refund.
        g.statement.opening = -random.bounded(1, 200'000);
        Pence balance = g.statement.opening;
        for (GeneratedRow &row : g.statement.rows) {
            row.amount = -std::abs(row.amount);
            if (random.bounded(5) == 0) {
                row.amount = -row.amount;
                row.description = random.bounded(2) ? QStringLiteral("PAYMENT RECEIVED - THANK YOU")
                                                    : row.description + QStringLiteral(" REFUND");
            }
            balance += row.amount;
            row.balance = balance;
        }
    }
    return g;
}

QString printedAmount(const Generated &g, Pence amount)
{
    const QString pounds = printedPounds(amount, false);
    switch (g.printing) {
    case Printing::CardMarkedCredits:
        return amount > 0 ? pounds + QStringLiteral(" CR") : pounds;
    case Printing::CardMinusCredits:
        return amount > 0 ? QLatin1Char('-') + pounds : pounds;
    case Printing::BankMinusDebits:
        return amount < 0 ? QLatin1Char('-') + pounds : pounds;
    case Printing::BankMarkedCredits:
        return amount > 0 ? pounds + QStringLiteral(" CR") : pounds;
    }
    return pounds;
}

// A card prints what is owed plain; a bank what is held, "DR" when
// overdrawn.
QString printedBalance(const Generated &g, Pence balance)
{
    if (isCard(g.printing))
        return printedPounds(balance, false) + (balance > 0 ? QStringLiteral(" CR") : QString());
    return printedPounds(balance, false) + (balance < 0 ? QStringLiteral(" DR") : QString());
}

std::vector<PageLayout> generatedPdf(const Generated &g, GeneratedLayout &layout)
{
    const GeneratedStatement &s = g.statement;
    const bool card = isCard(g.printing);
    PageLayout page = {{55, {{40, layout.keep(s.first.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" to ")
                                              + s.last.toString(QStringLiteral("dd/MM/yyyy")))}}}};
    if (card)
        page.push_back({70, {{40, "Credit limit"}, {250, "5,000.00", true}}});
    if (g.balances) {
        page.push_back({85, {{40, card ? "Previous balance" : "Balance brought forward"},
                             {250, layout.keep(printedBalance(g, s.opening)), true}}});
        page.push_back({100, {{40, card ? "New balance" : "Balance carried forward"},
                              {250, layout.keep(printedBalance(g, s.rows.back().balance)), true}}});
    }
    page.push_back({150, {{40, "Date"}, {110, "Description"}, {520, "Amount", true}}});
    double y = 165;
    for (const GeneratedRow &row : s.rows) {
        page.push_back({y, {{40, layout.keep(row.date.toString(QStringLiteral("dd/MM/yyyy")))},
                            {110, layout.keep(row.description)}, {520, layout.keep(printedAmount(g, row.amount)), true}}});
        y += 12;
    }
    return {page};
}

// A card's export names the card by its masked number, a bank's its
// account number.
QByteArray generatedCsv(const Generated &g)
{
    const QString account = isCard(g.printing) ? QStringLiteral("543484******4417") : QStringLiteral("12345678");
    QStringList lines = {QStringLiteral("Account Number,Date,Description,Amount")};
    if (g.balances)
        lines.append(QStringLiteral(",,%1,%2").arg(isCard(g.printing) ? QStringLiteral("Previous balance")
                                                                      : QStringLiteral("Balance brought forward"),
                                                  csvCell(printedBalance(g, g.statement.opening), QLatin1Char(','))));
    for (const GeneratedRow &row : g.statement.rows) {
        lines.append(QStringList{account, row.date.toString(QStringLiteral("dd/MM/yyyy")),
                                 csvCell(row.description, QLatin1Char(',')),
                                 csvCell(printedAmount(g, row.amount), QLatin1Char(','))}
                         .join(QLatin1Char(',')));
    }
    if (g.balances)
        lines.append(QStringLiteral(",,%1,%2").arg(isCard(g.printing) ? QStringLiteral("New balance")
                                                                      : QStringLiteral("Balance carried forward"),
                                                  csvCell(printedBalance(g, g.statement.rows.back().balance),
                                                          QLatin1Char(','))));
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

std::vector<GeneratedCase> generatedCases()
{
    std::vector<GeneratedCase> cases;
    for (quint32 seed = 1; seed <= 12; ++seed) {
        for (const Printing printing : {Printing::CardMarkedCredits, Printing::CardMinusCredits,
                                        Printing::BankMinusDebits, Printing::BankMarkedCredits})
            cases.push_back({seed, printing, seed % 3 != 0});
    }
    return cases;
}

std::string generatedName(const testing::TestParamInfo<GeneratedCase> &info)
{
    static const char *const printings[] = {"CardMarkedCredits", "CardMinusCredits", "BankMinusDebits",
                                            "BankMarkedCredits"};
    return std::string(printings[int(info.param.printing)]) + (info.param.balances ? "WithBalances" : "")
        + "Seed" + std::to_string(info.param.seed);
}

void expectReadBack(const ReadResult &result, const Generated &g)
{
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const Strings expected = generatedRowTexts(g.statement);
    const Strings read = rowTexts(result.statement.rows);
    EXPECT_EQ(read, expected) << firstDifference(read, expected);
    if (g.balances) {
        EXPECT_EQ(result.statement.opening, g.statement.opening);
        EXPECT_EQ(result.statement.closing, g.statement.rows.back().balance);
        EXPECT_TRUE(result.statement.reconciled);
    }
}

class GeneratedDirections : public testing::TestWithParam<GeneratedCase> {};

} // namespace

TEST_P(GeneratedDirections, EveryAmountReadsTheHouseholdsWayInBothFormats)
{
    const Generated g = generated(GetParam());
    GeneratedLayout layout;
    expectReadBack(assemblePdfStatement(syntheticWords(generatedPdf(g, layout)), testToday), g);
    expectReadBack(readCsvStatement(generatedCsv(g), csvReadingDay), g);
}

INSTANTIATE_TEST_SUITE_P(Statements, GeneratedDirections, testing::ValuesIn(generatedCases()), generatedName);

namespace {

// ---- Furniture and headings ----------------------------------------------------

// Payees that share words with page furniture and headings.
const char *const furnitureLikePayees[] = {"J PAGE",          "PAGE & MOY TRAVEL", "LLOYDS BANK PLC LOAN",
                                           "HARBOUR BANK PLC", "MR MUSCLE CARDS", "REGISTERED POST OFFICE",
                                           "TESCO STORES",    "CONTINUED LEARNING LTD"};

const char *const footLines[] = {
    "Harbour Bank plc. Registered in England and Wales No. 1234567.",
    "Registered office: 1 Quay Street, Leeds LS1 4AB.",
    "Authorised by the Prudential Regulation Authority and regulated by the Financial Conduct Authority.",
    "Harbour Bank plc is covered by the Financial Services Compensation Scheme.",
    "Continued on next page",
    "continued overleaf",
};

const char *const headingLines[] = {"MRS P RAMAN - CARD ENDING 4417", "Cardholder: MR J RAMAN",
                                    "Mr J Raman card number **** **** **** 9921",
                                    "Transactions for MRS P RAMAN card ending 4417"};

class GeneratedFurniture : public testing::TestWithParam<quint32> {};

} // namespace

// Pages break after a random row, now and then inside an entry whose payee
// and amount open the next page; the foot holds legal lines, "continued"
// and the page number, and cardholder headings stand between rows.
TEST_P(GeneratedFurniture, StaysOutOfEveryDescription)
{
    QRandomGenerator random(GetParam());
    GeneratedLayout layout;
    GeneratedStatement statement;
    statement.first = QDate(2026, 3, 1);
    statement.last = QDate(2026, 3, 31);
    std::vector<PageLayout> pages;
    const LineLayout header = {150, {{40, "Date"}, {110, "Description"}, {400, "Paid out", true}, {470, "Paid in", true}}};
    PageLayout page = {{55, {{40, "1 March 2026 to 31 March 2026"}}}, header};
    double y = 165;
    const int rows = 8 + random.bounded(12);
    const int pageCount = 1 + rows / 6;
    auto breakPage = [&] {
        for (const double footY : {780.0, 795.0})
            page.push_back({footY, {{40.0 + 60 * random.bounded(3), footLines[random.bounded(int(std::size(footLines)))]}}});
        page.push_back({810, {{460, layout.keep(QStringLiteral("Page %1 of %2").arg(pages.size() + 1).arg(pageCount))}}});
        pages.push_back(page);
        page = {{40, {{460, layout.keep(QStringLiteral("Page %1 of %2").arg(pages.size() + 1).arg(pageCount))}}}};
        if (random.bounded(2))
            page.push_back(header);
        y = 165;
    };
    for (int i = 0; i < rows; ++i) {
        const QDate date = statement.first.addDays(i);
        const QString payee = QString::fromUtf8(furnitureLikePayees[random.bounded(int(std::size(furnitureLikePayees)))]);
        const Pence amount = (random.bounded(3) ? -1 : 1) * (100 + random.bounded(50'000));
        statement.rows.push_back({date, QStringLiteral("Card payment to ") + payee, amount, 0});
        if (random.bounded(4) == 0) {
            page.push_back({y, {{40, headingLines[random.bounded(int(std::size(headingLines)))]}}});
            y += 13;
        }
        const char *dateText = layout.keep(date.toString(QStringLiteral("dd/MM/yyyy")));
        const CellLayout money{amount < 0 ? 400.0 : 470.0, layout.keep(printedPounds(amount, false)), true};
        const bool breaksHere = i > 0 && i % 6 == 0 && int(pages.size()) + 1 < pageCount;
        if (breaksHere && random.bounded(2)) {
            // The entry's first line ends the page; its payee and amount
            // open the next.
            page.push_back({y, {{40, dateText}, {110, "Card payment to"}}});
            y += 13;
            breakPage();
            page.push_back({y, {{110, layout.keep(payee)}, money}});
        } else {
            if (breaksHere)
                breakPage();
            page.push_back({y, {{40, dateText}, {110, layout.keep(QStringLiteral("Card payment to ") + payee)}, money}});
        }
        y += 13;
    }
    pages.push_back(page);

    const ReadResult result = assemblePdfStatement(syntheticWords(pages), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const Strings expected = generatedRowTexts(statement);
    const Strings read = rowTexts(result.statement.rows);
    EXPECT_EQ(read, expected) << firstDifference(read, expected);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedFurniture, testing::ValuesIn(propertySeeds(1, 24)), seedName);
