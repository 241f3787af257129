// Which account a statement file prints: the last four digits of its account
// number, from the layouts UK banks export (CSV account columns as Barclays,
// Lloyds and Halifax write them; PDF headers as current-account statements
// print them), and nothing from files that print no account number.

#include "statements/account_identity.h"
#include "statements/csv_statement.h"
#include "statement_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>
#include <ostream>

namespace {

struct CsvCase {
    const char *name;
    const char *text;
    std::optional<QString> ending;
};

class CsvAccount : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvAccount, KeepsTheLastFourDigitsOfTheAccountNumber)
{
    const ReadResult result = readCsvStatement(QByteArray(GetParam().text), csvReadingDay);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.statement.account_ending, GetParam().ending);
}

const CsvCase csvCases[] = {
    // Sort code and number in one "Account" cell.
    {"SortCodeAndNumberTogether",
     "Number,Date,Account,Amount,Subcategory,Memo\n"
     ",03/11/2026,20-00-00 13152170,-45.00,Direct Debit,NORTHERN WATER\n"
     ",05/11/2026,20-00-00 13152170,1500.00,Counter Credit,ACME LTD SALARY\n",
     QStringLiteral("2170")},
    // Sort code and number in columns of their own, the sort code quoted.
    {"SortCodeAndNumberApart",
     "Transaction Date,Transaction Type,Sort Code,Account Number,Transaction Description,Debit Amount,"
     "Credit Amount,Balance\n"
     "07/11/2026,DEB,'11-22-33,87654321,GROCER & SONS,12.34,,1532.66\n"
     "05/11/2026,FPI,'11-22-33,87654321,ACME LTD SALARY,,1500.00,1545.00\n",
     QStringLiteral("4321")},
    {"SortCodeOnly",
     "Date,Sort Code,Description,Amount\n"
     "03/11/2026,11-22-33,NORTHERN WATER,-45.00\n",
     std::nullopt},
    {"NoAccountColumn",
     "Date,Description,Amount,Balance\n"
     "01/11/2026,CAFE NERO,-3.50,96.50\n",
     std::nullopt},
    // A card's export names the card by its masked number.
    {"MaskedCardNumberInGroups",
     "Date,Account Number,Description,Amount\n"
     "01/11/2026,**** **** **** 7731,NETFLIX.COM,10.99\n"
     "05/11/2026,**** **** **** 7731,PAYMENT RECEIVED - THANK YOU,-50.00\n",
     QStringLiteral("7731")},
    {"MaskedCardNumberWithItsBin",
     "Transaction Date,Account Number,Description,Amount\n"
     "01/11/2026,'543484******7731,NETFLIX.COM,10.99\n",
     QStringLiteral("7731")},
    // A whole card number in a cell: its last four digits only.
    {"CardNumberInClear",
     "Date,Account Number,Description,Amount\n"
     "01/11/2026,4929 1234 5678 7731,NETFLIX.COM,10.99\n",
     QStringLiteral("7731")},
    // Lines above the columns name the account when no cell does.
    {"CardNumberEndingAboveTheColumns",
     "Harbour Credit Card\nCard number ending 7731\n\n"
     "Trans date,Posted,Description,Amount\n"
     "01/11/2026,02/11/2026,NETFLIX.COM,10.99\n"
     "02/11/2026,03/11/2026,TESCO STORES 3217,23.40\n"
     "05/11/2026,05/11/2026,PAYMENT RECEIVED - THANK YOU,-270.00\n"
     "06/11/2026,07/11/2026,AMAZON.CO.UK,15.00\n",
     QStringLiteral("7731")},
    {"MaskedCardNumberWithItsFirstFourAboveTheColumns",
     "Harbour Credit Card\nCard number 4929 **** **** 5502\n\n"
     "Date,Description,Amount\n"
     "01/11/2026,NETFLIX.COM,10.99\n"
     "02/11/2026,TESCO STORES 3217,23.40\n"
     "05/11/2026,PAYMENT RECEIVED - THANK YOU,-270.00\n"
     "06/11/2026,AMAZON.CO.UK,15.00\n",
     QStringLiteral("5502")},
    {"AccountNumberEndingAboveTheColumns",
     "Instant Saver,Account number ending 7731\n\n"
     "Date,Description,Amount\n"
     "01/11/2026,INTEREST,1.20\n",
     QStringLiteral("7731")},
    {"AccountThenSortCodeAboveTheColumns",
     "Account 41558820 | Sort code 77-31-09\n\n"
     "Date,Description,Amount\n"
     "01/11/2026,NORTHERN WATER,-45.00\n",
     QStringLiteral("8820")},
    {"AccountNumberInATitleLine",
     "Cash ISA \u2013 Account 40216638\n\n"
     "Date,Description,Money in,Money out,Balance\n"
     "30/04/2026,INTEREST,12.11,,12396.16\n",
     QStringLiteral("6638")},
    // A bank account's export naming its debit card: no account number.
    {"DebitCardEndingAboveABankAccountsColumns",
     "Current account,Debit card ending 7731\n\n"
     "Date,Description,Amount\n"
     "01/11/2026,NORTHERN WATER,-45.00\n"
     "02/11/2026,ACME LTD SALARY,1500.00\n",
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Banks, CsvAccount, testing::ValuesIn(csvCases),
                         [](const testing::TestParamInfo<CsvCase> &info) { return info.param.name; });

// A first page whose words read, in order, as `text`.
std::vector<PdfPageWords> pageOf(const char *text)
{
    PdfPageWords page;
    double x = 40;
    for (const QString &word : QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        page.words.push_back(PdfWord{word, x, 60, x + word.size() * 5.0, 70});
        x += (word.size() + 1) * 5.0;
    }
    return {page};
}

struct PdfCase {
    const char *name;
    const char *firstPage;
    bool card; // the reader took the statement for a card's
    std::optional<QString> ending;
};

class PdfAccount : public testing::TestWithParam<PdfCase> {};

TEST_P(PdfAccount, KeepsTheLastFourDigitsOfTheAccountOrCardNumber)
{
    EXPECT_EQ(accountEndingFromPdf(pageOf(GetParam().firstPage), GetParam().card), GetParam().ending);
}

const PdfCase pdfCases[] = {
    {"LabelledAccountNo", "Your account statement Mr J Smith Sort Code 20-00-00 Account No 43218765 1 Oct - 31 Oct 2026",
     false, QStringLiteral("8765")},
    {"LabelledWithColons", "Statement Sort Code: 09-01-28 Account Number: 12344321 Statement date 31/10/2026", false,
     QStringLiteral("4321")},
    {"LabelledNoWithStop", "Current account Sort code 07-01-16 Account no. 98761234 Statement no 42", false,
     QStringLiteral("1234")},
    // Labels on one line, the values under them.
    {"LabelsAboveValues",
     "Account Name Sortcode Account Number Sheet Number MR J SMITH 40-11-22 71238765 123", false,
     QStringLiteral("8765")},
    // The number after the bare word, the sort code after it: its digits
    // ("77-31-09") are never the ending.
    {"AccountThenSortCode", "Bills joint account Account 41558820 | Sort code 77-31-09 Statement 1 to 31 December 2025",
     false, QStringLiteral("8820")},
    {"AccountNumberEnding", "Instant Saver Account number ending 7731 Statement date 31 Dec 2025", false,
     QStringLiteral("7731")},
    {"CardNumberEnding", "Harbour Credit Card Card number ending 7731 Credit limit 3,000.00", true,
     QStringLiteral("7731")},
    {"CardEnding", "Harbour Card statement Card ending 1234 Statement date 12 Nov 2026", true, QStringLiteral("1234")},
    {"MaskedCardNumber", "Harbour Credit Card Mrs P Raman **** **** **** 7731 New balance 612.40", true,
     QStringLiteral("7731")},
    {"MaskedCardNumberOfXs", "Card number XXXX-XXXX-XXXX-7731 Minimum payment 25.00", true, QStringLiteral("7731")},
    {"MaskedCardNumberWithItsBin", "Card 543484******7731 Statement date 5 Jan 2026", true, QStringLiteral("7731")},
    // Masked with its first four, or its first six, shown; packed or in
    // groups.
    {"MaskedCardNumberWithItsFirstFour", "Card number 4929 **** **** 5502 Credit limit 1,500.00", true,
     QStringLiteral("5502")},
    {"MaskedCardNumberWithItsFirstSixInGroups", "Card number 4929 12** **** 5502", true, QStringLiteral("5502")},
    {"MaskedCardNumberOfSpacedXs", "Card number XXXX XXXX XXXX 5502", true, QStringLiteral("5502")},
    {"MaskedCardNumberPacked", "Your card ************5502 Statement date 5 Jan 2026", true, QStringLiteral("5502")},
    // Digits in clear without a card number's label, or too few masked:
    // no card number.
    {"ClearDigitsWithoutTheLabel", "Harbour Card Payment reference 4929 1234 5678 5502", true, std::nullopt},
    {"TooShortToBeACardNumber", "Harbour Card Account ****5502", true, std::nullopt},
    // Printed whole: only its last four digits are kept.
    {"CardNumberInClear", "Card number 4929 1234 5678 7731 Statement date 5 Jan 2026", true, QStringLiteral("7731")},
    // The card's own number identifies it, not the card account's number
    // beside it, as the card's export names the card.
    {"CardNumberBeforeTheCardAccountsNumber",
     "Account number 55512345 Card number ending 7731 Credit limit 3,000.00", true, QStringLiteral("7731")},
    // A current account's statement may name its debit card: the account's
    // number is what identifies it.
    {"DebitCardBesideAnAccountNumber",
     "Current account Sort code 07-01-16 Account number 98761234 Debit card ending 7731", false,
     QStringLiteral("1234")},
    {"CardWordsOnABankStatementWithoutNumber", "Current account Your debit card ending 7731 was renewed", false,
     std::nullopt},
    // Amounts and references with four digits name no card.
    {"CardWithoutItsNumber", "Harbour Credit Card Statement date 5 Jan 2026 Payment ref 7731 Total 7,731.00", true,
     std::nullopt},
    {"NoIdentifiers", "Statement 1 Oct 2026 to 31 Oct 2026 Date Description Paid out Paid in Balance", false,
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Banks, PdfAccount, testing::ValuesIn(pdfCases),
                         [](const testing::TestParamInfo<PdfCase> &info) { return info.param.name; });

// The kind of account a statement is of, only where the file says so for
// certain: a card's by the readers' mark, a savings account's or a current
// account's by the name its heading gives it. A sort code says nothing.
struct CsvKindCase {
    const char *name;
    const char *text;
    std::optional<QString> kind;
};

class CsvAccountKind : public testing::TestWithParam<CsvKindCase> {};

TEST_P(CsvAccountKind, IsKeptOnlyWhereTheFileSaysSo)
{
    const ReadResult result = readCsvStatement(QByteArray(GetParam().text), csvReadingDay);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.statement.account_kind, GetParam().kind);
}

const CsvKindCase csvKindCases[] = {
    // Savings accounts export sort code and account number columns too.
    {"SortCodeColumnsSayNoKind",
     "Transaction Date,Transaction Type,Sort Code,Account Number,Transaction Description,Debit Amount,"
     "Credit Amount,Balance\n"
     "25/09/2025,FPO,'11-22-33,40121234,SAVINGS ACCOUNT MONTHLY SAVE,200.00,,5231.87\n"
     "05/09/2025,DD,'11-22-33,40121234,PUREGYM LTD,24.99,,5431.87\n",
     std::nullopt},
    {"SortCodeAndNumberInOneCellSayNoKind",
     "Number,Date,Account,Amount,Subcategory,Memo\n"
     ",03/11/2026,20-00-00 13152170,-45.00,Direct Debit,NORTHERN WATER\n",
     std::nullopt},
    {"JuniorIsaBesideSortCodeColumns",
     "\"Account Name:\",\"Junior Cash ISA\"\n\n"
     "\"Date\",\"Sort Code\",\"Account Number\",\"Description\",\"Paid out\",\"Paid in\",\"Balance\"\n"
     "\"30 Sep 2025\",\"'52-10-44\",\"52104410\",\"INTEREST\",\"\",\"\u00A34.12\",\"\u00A3904.12\"\n",
     QStringLiteral("savings")},
    {"EasyAccessSaver",
     "\"Account Name:\",\"Easy Access Saver ****9012\"\n\"Account Balance:\",\"\u00A33,378.42\"\n\n"
     "\"Date\",\"Transaction type\",\"Description\",\"Paid out\",\"Paid in\",\"Balance\"\n"
     "\"25 Sep 2025\",\"Transfer\",\"TRANSFER FROM 40121234\",\"\",\"\u00A3200.00\",\"\u00A33,374.30\"\n"
     "\"30 Sep 2025\",\"Interest\",\"INTEREST\",\"\",\"\u00A34.12\",\"\u00A33,378.42\"\n",
     QStringLiteral("savings")},
    {"CashIsa",
     "\"Account Name:\",\"Cash ISA ****4410\"\n\n"
     "\"Date\",\"Transaction type\",\"Description\",\"Paid out\",\"Paid in\",\"Balance\"\n"
     "\"30 Sep 2025\",\"Interest\",\"INTEREST\",\"\",\"\u00A34.12\",\"\u00A3904.12\"\n",
     QStringLiteral("savings")},
    // A title line naming the product and its number.
    {"CashIsaNamedInTheTitle",
     "Cash ISA \u2013 Account 40216638\n\n"
     "Date,Description,Money in,Money out,Balance\n"
     "06/04/2026,TRANSFER FROM 30571946,2000.00,,12384.05\n"
     "30/04/2026,INTEREST,12.11,,12396.16\n",
     QStringLiteral("savings")},
    // The title names its period or balance beside the product: the
    // product's name is one part of it.
    {"CashIsaTitleNamingItsPeriod",
     "Cash ISA \u2013 Account 40216638 \u2013 1 April 2026 to 30 April 2026\n\n"
     "Date,Description,Money in,Money out,Balance\n"
     "30/04/2026,INTEREST,12.11,,12396.16\n",
     QStringLiteral("savings")},
    {"FixedRateBondTitleWithItsBalance",
     "\"2 Year Fixed Rate Bond | Account 40216638 | Balance \u00A312,384.05\"\n\n"
     "Date,Description,Money in,Money out,Balance\n"
     "30/04/2026,INTEREST,12.11,,12396.16\n",
     QStringLiteral("savings")},
    {"CreditCardNamedInTheTitle",
     "Platinum Credit Card \u2013 Card number 4929 **** **** 5502\n\n"
     "Date,Description,Amount\n"
     "01/11/2026,NETFLIX.COM,-10.99\n"
     "05/11/2026,PAYMENT RECEIVED - THANK YOU,50.00\n"
     "06/11/2026,AMAZON.CO.UK,-15.00\n",
     QStringLiteral("card")},
    {"CurrentAccountNamedInThePreamble",
     "\"Account Name:\",\"FlexAccount ****12345\"\n\"Account type:\",\"Current account\"\n\n"
     "\"Date\",\"Transaction type\",\"Description\",\"Paid out\",\"Paid in\",\"Balance\"\n"
     "\"25 Sep 2025\",\"Transfer\",\"TO EASY ACCESS SAVER\",\"\u00A3200.00\",\"\",\"\u00A3800.00\"\n",
     QStringLiteral("current")},
    {"CardMemberLayout",
     "Date,Description,Card Member,Account #,Amount\n"
     "14/09/2025,TESCO STORES 3297,MRS P RAMAN,-71004,23.40\n"
     "22/09/2025,PAYMENT RECEIVED - THANK YOU,MRS P RAMAN,-71004,-200.00\n",
     QStringLiteral("card")},
    // Nothing names the account: no kind, whatever the rows say.
    {"NothingSaid",
     "Date,Description,Amount,Balance\n"
     "25/09/2025,SAVINGS ACCOUNT MONTHLY SAVE,-200.00,5231.87\n",
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Banks, CsvAccountKind, testing::ValuesIn(csvKindCases),
                         [](const testing::TestParamInfo<CsvKindCase> &info) { return info.param.name; });

struct HeadingCase {
    const char *name;
    std::vector<const char *> lines; // of the first page, the column headings last
    bool card;
    AccountKind kind;
};

class PdfAccountKind : public testing::TestWithParam<HeadingCase> {};

TEST_P(PdfAccountKind, IsKeptOnlyWhereTheHeadingSaysSo)
{
    PdfPageWords page;
    double y = 40;
    for (const char *line : GetParam().lines) {
        double x = 40;
        for (const QString &word : QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            page.words.push_back(PdfWord{word, x, y, x + word.size() * 5.0, y + 10});
            x += (word.size() + 1) * 5.0;
        }
        y += 15;
    }
    EXPECT_EQ(accountKindFromHeading(pdfHeadingLines({page}), GetParam().card), GetParam().kind);
}

const HeadingCase headingCases[] = {
    {"EasyAccessSaver",
     {"Harbour Building Society", "Easy Access Saver", "Sort code 60-83-71 Account number 29019012",
      "1 September 2025 to 30 September 2025", "Date Description Paid out Paid in Balance",
      "25 Sep TRANSFER FROM CURRENT ACCOUNT 200.00 3,374.30"},
     false,
     AccountKind::Savings},
    {"InstantSaverNamedOnItsLabel",
     {"Your statement", "Account name: Instant Saver 29019012", "Date Details Money out Money in Balance"},
     false,
     AccountKind::Savings},
    {"CurrentAccountWithAnOfferBeside",
     {"Your Classic Current Account statement", "Open an Easy Access Saver today",
      "Easy Access Saver 29019012 \u00A31,000.00", "Sort code 11-22-33 Account number 40121234",
      "Date Description Money out Money in Balance", "25 Sep SAVINGS ACCOUNT MONTHLY SAVE 200.00 5,231.87"},
     false,
     AccountKind::Current},
    {"SavingsNamedOnlyInTheRows",
     {"Your account statement", "1 September 2025 to 30 September 2025", "Date Description Paid out Paid in Balance",
      "25 Sep Online payment to Savings Account 200.00 5,231.87", "26 Sep Easy Access Saver 10.00 5,221.87"},
     false,
     AccountKind::Unknown},
    {"CardWhateverItsHeadingSays",
     {"Harbour Card", "Sort code 20-00-00 Account number 12345678 for payments",
      "Transaction date Posting date Description Amount"},
     true,
     AccountKind::Card},
    {"BothNamedIsNoEvidence",
     {"Current Account and Easy Access Saver", "Date Description Paid out Paid in Balance"},
     false,
     AccountKind::Unknown},
};

INSTANTIATE_TEST_SUITE_P(Banks, PdfAccountKind, testing::ValuesIn(headingCases),
                         [](const testing::TestParamInfo<HeadingCase> &info) { return info.param.name; });

// The words of a heading that name its account's kind, as UK banks and
// building societies print them, each line standing as printed above the
// transactions.
struct KindWordsCase {
    const char *name;
    std::vector<const char *> heading;
    AccountKind kind;
};

void PrintTo(const KindWordsCase &c, std::ostream *out) { *out << c.name; }

class KindWords : public testing::TestWithParam<KindWordsCase> {};

TEST_P(KindWords, NameTheKindOnlyWhereTheFileCallsItselfOne)
{
    QStringList heading;
    for (const char *line : GetParam().heading)
        heading.append(QString::fromUtf8(line));
    EXPECT_EQ(accountKindFromHeading(heading, false), GetParam().kind);
}

const char *const sortCodeLine = "Sort code 60-83-71 Account number 29013456";

const KindWordsCase kindWordsCases[] = {
    // Every savings product is savings, whatever else its heading prints.
    {"FixedRateBond", {"Fernhill Building Society", "2 Year Fixed Rate Bond", sortCodeLine}, AccountKind::Savings},
    {"BondPayingInterestToACurrentAccount",
     {"Fixed Rate Bond", sortCodeLine, "Interest is paid to your nominated current account"},
     AccountKind::Savings},
    {"GrowthBond", {"Account: Growth Bond Issue 12"}, AccountKind::Savings},
    {"JuniorIsa", {"Junior ISA", sortCodeLine}, AccountKind::Savings},
    {"JuniorCashIsa", {"Junior Cash ISA statement"}, AccountKind::Savings},
    {"LifetimeIsa", {"Lifetime ISA"}, AccountKind::Savings},
    {"HelpToBuyIsa", {"Help to Buy ISA", sortCodeLine}, AccountKind::Savings},
    {"StocksAndSharesIsa", {"Stocks & Shares ISA"}, AccountKind::Savings},
    {"IsaAccount", {"ISA Account 29013456"}, AccountKind::Savings},
    {"NoticeAccount", {"95 Day Notice Account"}, AccountKind::Savings},
    {"NoticeDeposit", {"Notice Deposit"}, AccountKind::Savings},
    {"RegularSaver", {"Regular Saver", sortCodeLine}, AccountKind::Savings},
    {"BonusSaver", {"Bonus Saver"}, AccountKind::Savings},
    {"OneYearFixedTermDeposit", {"1 Year Fixed Term Deposit"}, AccountKind::Savings},
    {"FixedRateAccount", {"Fixed Rate Account"}, AccountKind::Savings},
    {"OnlineSavings", {"Online Savings"}, AccountKind::Savings},
    {"ESaver", {"eSaver Issue 4"}, AccountKind::Savings},
    {"DepositAccount", {"Deposit Account"}, AccountKind::Savings},
    // A current account is one where its heading says so.
    {"CurrentAccount", {"Fernhill Bank", "Current Account", sortCodeLine}, AccountKind::Current},
    {"CurrentAccountShortened", {"Club Current a/c"}, AccountKind::Current},
    {"CurrentAccountBesideItsBalance", {"Club Current Account Opening balance \u00A31,000.00"}, AccountKind::Current},
    {"CurrentAccountOverItsPeriod", {"Your Current Account statement 1 August to 31 August"}, AccountKind::Current},
    {"CurrentAccountNamingSavingsBesideIt",
     {"Current Account", "Transfer to your Cash ISA", "Savings pots £120.00", "Why not open a Regular Saver",
      "Easy Access Saver 29019012 £1,000.00"},
     AccountKind::Current},
    // A credit card named as the file's own is a card's.
    {"CreditCard", {"Harbour Platinum Credit Card"}, AccountKind::Card},
    {"PayingACreditCardIsNoName", {"Pay your credit card from this account"}, AccountKind::Unknown},
    {"CurrentAccountAndCreditCard", {"Current Account", "Platinum Credit Card"}, AccountKind::Unknown},
    // Neither, or both: no kind.
    {"SortCodeAlone", {"Fernhill Bank", sortCodeLine}, AccountKind::Unknown},
    {"NothingNamed", {"Your account statement", "1 August 2025 to 31 August 2025"}, AccountKind::Unknown},
    {"BothNamed", {"Current Account", "Easy Access Saver"}, AccountKind::Unknown},
    {"AnIsaAllowanceIsNoIsa", {"Use your ISA allowance before April"}, AccountKind::Unknown},
    {"ATransferToSavingsIsNoName", {"Transfer to Easy Access Saver"}, AccountKind::Unknown},
    {"AMoneyFigureIsNoName", {"Easy Access Saver £3,378.42"}, AccountKind::Unknown},
    {"ANoticeIsNoNoticeAccount", {"Important notice"}, AccountKind::Unknown},
    {"ACurrentAccountPaidIntoIsAnother", {"Interest is paid into your current account"}, AccountKind::Unknown},
    {"ALongSentenceIsNoName",
     {"Savings rates on some accounts have changed, see the leaflet enclosed with this statement"},
     AccountKind::Unknown},
};

INSTANTIATE_TEST_SUITE_P(Banks, KindWords, testing::ValuesIn(kindWordsCases),
                         [](const testing::TestParamInfo<KindWordsCase> &info) { return info.param.name; });

TEST(AccountKindText, TravelsAsTheListedWordsOnly)
{
    for (const AccountKind kind : {AccountKind::Current, AccountKind::Card, AccountKind::Savings}) {
        const std::optional<QString> text = accountKindText(kind);
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(isAccountKindText(*text)) << text->toStdString();
        EXPECT_EQ(accountKindOf(text), kind);
    }
    EXPECT_EQ(accountKindText(AccountKind::Unknown), std::nullopt);
    for (const char *text : {"Current", "bank", "", "savings "})
        EXPECT_FALSE(isAccountKindText(QString::fromUtf8(text))) << text;
}

TEST(AccountEnding, OnlyFourDigitsAreAnEnding)
{
    EXPECT_TRUE(isAccountEnding(QStringLiteral("0123")));
    for (const char *text : {"123", "12345", "12a4", "１２３４", ""})
        EXPECT_FALSE(isAccountEnding(QString::fromUtf8(text))) << text;
}

} // namespace

namespace {

struct TransferCase {
    const char *name;
    const char *description;
    std::vector<QString> endings;   // the endings named as the transfer's other side
    std::vector<QString> otherKind; // of those, the endings named as a saver's, an ISA's, a bond's or a card's
};

void PrintTo(const TransferCase &c, std::ostream *out)
{
    *out << c.name;
}

class TransferEndings : public testing::TestWithParam<TransferCase> {};

const QString saver = QStringLiteral("4411");

const TransferCase transferCases[] = {
    {"ToASaverByNumber", "TO SAVER 88214411", {saver}, {saver}},
    {"FromAnAccountAfterItsSortCode", "TFR FROM 20-00-00 41558820", {QStringLiteral("8820")}, {}},
    {"AStandingOrderToTheSaver", "STANDING ORDER TO 88214411 MONTHLY SAVE", {saver}, {}},
    {"ATransferWordAndANumber", "Online transfer 41558820", {QStringLiteral("8820")}, {}},
    {"ToACashIsa", "FASTER PAYMENT TO CASH ISA 40216638", {QStringLiteral("6638")}, {QStringLiteral("6638")}},
    {"ToAnIsaAccountAfterItsSortCode", "TFR TO ISA A/C 77-31-09 40216638", {QStringLiteral("6638")},
     {QStringLiteral("6638")}},
    {"TheKindAfterTheNumber", "TRANSFER TO 88214411 SAVINGS", {saver}, {saver}},
    {"ACashIsaAfterTheNumber", "TO 40216638 CASH ISA", {QStringLiteral("6638")}, {QStringLiteral("6638")}},
    {"ToABond", "Transfer to Fixed Rate Bond 55102244", {QStringLiteral("2244")}, {QStringLiteral("2244")}},
    {"AKindWordAwayFromTheNumber", "TO SAVER FOR J SMITH 88214411", {saver}, {}},
    {"FromTheBillsAccountNamedByItsOwner", "FROM J SMITH BILLS 30571946", {QStringLiteral("1946")}, {}},
    // A company's reference beside "to" is no account of the household's.
    {"ADirectDebitsReference", "DIRECT DEBIT TO OCTOPUS ENERGY 5012345678", {}, {}},
    {"ACardPaymentsNumber", "CARD PAYMENT TO AMAZON 88214411", {}, {}},
    {"ALabelledReference", "BILL PAYMENT TO J HARRIS REF 88214411", {}, {}},
    {"NoTransferWord", "OCTOPUS ENERGY 88214411", {}, {}},
    {"NoTransferWordBesideASaver", "SAVER 88214411", {}, {}},
    {"TooShortForAnAccount", "TO SAVER 214411", {}, {}},
    {"InsideALongerNumber", "TO SAVER 4929123488214411", {}, {}},
};

} // namespace

TEST_P(TransferEndings, AreReadOnlyWhereARowNamesATransfersOtherSide)
{
    EXPECT_EQ(endingsNamedAsTransfer(QString::fromLatin1(GetParam().description)), GetParam().endings);
    EXPECT_EQ(endingsNamedAsOtherKind(QString::fromLatin1(GetParam().description)), GetParam().otherKind);
}

INSTANTIATE_TEST_SUITE_P(Rows, TransferEndings, testing::ValuesIn(transferCases),
                         [](const testing::TestParamInfo<TransferCase> &info) { return info.param.name; });
