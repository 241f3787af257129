/*
 * Exercises billDetailsLines(), which turns an item, its plan row, an optional snapshot and a
 * month into display texts for one bill or income. The first suite varies the snapshot's
 * transactions and a hand-entered payment to see which evidence line wins. The second varies last
 * month's and this month's paid figures and passes no snapshot. The last test leaves details empty
 * and checks the wording that stands in for them. Amounts are whole pence, negative for money out.
 */
#include "bill_details_lines.h"
#include "ledger_fixtures.h"

#include <gtest/gtest.h>

namespace {

// The tests below all ask about this month, so the "2026-03" and "2026-02" map keys they fill in
// mean this month and last month.
const QDate march(2026, 3, 1);

// With its defaults the transaction counts as linked to item 1. A case breaks the link by passing
// another match, or a planner flag that is false or unset.
Transaction linked(qint64 id, const QString &date, Pence amount, std::optional<qint64> match = 1,
                   std::optional<bool> planner = true)
{
    Transaction t;
    t.id = id;
    t.date = date;
    t.amount = amount;
    t.match = match;
    t.planner = planner;
    return t;
}

struct EvidenceCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    const char *name;
    QString kind;
    std::vector<Transaction> transactions;
    // Unset leaves monthly_paid alone, whereas 0 records an entered payment of £0.00, and the two
    // lead to different evidence lines.
    std::optional<Pence> enteredThisMonth;
    std::optional<QString> activity;
    bool refund;
    QString evidence;
};

class BillEvidence : public testing::TestWithParam<EvidenceCase> {};

TEST_P(BillEvidence, ListsTheLinkedTransactionsAndChoosesOneEvidenceLine)
{
    const EvidenceCase &c = GetParam();
    Item item = record(1, c.kind, QStringLiteral("Water"));
    if (c.enteredThisMonth)
        item.monthly_paid = QMap<QString, Pence>{{"2026-03", *c.enteredThisMonth}};
    Snapshot snapshot;
    snapshot.items = {item};
    snapshot.transactions = c.transactions;
    // The row's paid figure is 2500 pence, the £25.00 quoted in the refund warning. The refund
    // case's transactions net to the same sum, 3000 out less 500 back, so keep the two in step
    // when changing either.
    const BillDetailsLines lines =
        billDetailsLines(item, planRow(1, c.kind, "Water", {"2026-03-05"}, 3000, 2500, 500), &snapshot, march);
    EXPECT_EQ(lines.activity, c.activity);
    EXPECT_EQ(lines.refundWarning.has_value(), c.refund);
    if (c.refund) {
        EXPECT_EQ(*lines.refundWarning, QStringLiteral("A refund or returned payment is linked to this bill. Net recorded "
                                                       "this month: £25.00. Check the bank or supplier before paying "
                                                       "again."));
    }
    EXPECT_EQ(lines.evidence.text, c.evidence);
}

const QString noEvidence =
    QStringLiteral("No payment evidence linked for this month. A scheduled date does not confirm payment.");

// An entered payment, even of zero, takes the evidence line from matched transactions, which are
// still listed as activity. An amount of exactly 0 is worded as a refund because it is not
// negative, yet it raises no warning, so the warning needs money that really came back.
INSTANTIATE_TEST_SUITE_P(
    Ledger, BillEvidence,
    testing::Values(
        EvidenceCase{"nothingLinked", "bill", {}, std::nullopt, std::nullopt, false, noEvidence},
        EvidenceCase{"enteredZeroWinsOverMatches", "bill", {linked(1, "2026-03-05", -3000)}, 0,
                     QStringLiteral("Statement activity: 05/03/2026 \u00b7 Money out £30.00"), false,
                     QStringLiteral("Payment entered manually: £0.00 \u00b7 check against your bank records")},
        EvidenceCase{"notCountedByThePlannerIsNotLinked", "bill",
                     {linked(1, "2026-03-05", -3000, 1, std::nullopt), linked(2, "2026-03-06", -3000, 1, false)},
                     std::nullopt, std::nullopt, false, noEvidence},
        EvidenceCase{"otherMonthOrOtherBillIsNotLinked", "bill",
                     {linked(1, "2026-02-28", -3000), linked(2, "2026-03-06", -3000, 2)}, std::nullopt, std::nullopt,
                     false, noEvidence},
        EvidenceCase{"refundOnABill", "bill", {linked(1, "2026-03-05", -3000), linked(2, "2026-03-09", 500)},
                     std::nullopt,
                     QStringLiteral("Statement activity: 05/03/2026 \u00b7 Money out £30.00; 09/03/2026 \u00b7 Refund / "
                                    "return £5.00"),
                     true, QStringLiteral("Matched from saved statements \u00b7 2 transactions")},
        EvidenceCase{"zeroAmountIsListedButRaisesNoWarning", "bill", {linked(1, "2026-03-05", 0)}, std::nullopt,
                     QStringLiteral("Statement activity: 05/03/2026 \u00b7 Refund / return £0.00"), false,
                     QStringLiteral("Matched from saved statements \u00b7 1 transaction")},
        EvidenceCase{"moneyInOnIncome", "income", {linked(1, "2026-03-05", 250000)}, std::nullopt,
                     QStringLiteral("Statement activity: 05/03/2026 \u00b7 Money in £2,500.00"), false,
                     QStringLiteral("Matched from saved statements \u00b7 1 transaction")}),
    [](const auto &info) { return std::string(info.param.name); });

struct ChangeCase {
    const char *name;
    std::optional<Pence> lastMonth;
    std::optional<Pence> paidNow;
    std::optional<QString> text;
    QString symbol;
};

class ChangeFromLastMonth : public testing::TestWithParam<ChangeCase> {};

// The figure shown is this month less last month: 5000 - 4000 gives £10.00 and the warning symbol,
// 5000 - 6000 gives -£10.00 and the tick. Equal months also get the tick. If either figure is
// unset there is no line at all, rather than a comparison with zero.
TEST_P(ChangeFromLastMonth, WarnsOnlyWhenThisMonthIsHigher)
{
    Item item = billRecord(1, QStringLiteral("Energy"));
    if (GetParam().lastMonth)
        item.statement_paid = QMap<QString, Pence>{{"2026-02", *GetParam().lastMonth}};
    const BillDetailsLines lines =
        billDetailsLines(item, planRow(1, "bill", "Energy", {}, 5000, GetParam().paidNow, 0), nullptr, march);
    // Must be an ASSERT: it ends the test when only one side has a value, so the dereferences of
    // both optionals below are valid.
    ASSERT_EQ(lines.change.has_value(), GetParam().text.has_value());
    if (lines.change) {
        EXPECT_EQ(lines.change->text, *GetParam().text);
        EXPECT_EQ(lines.change->symbol, GetParam().symbol);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ledger, ChangeFromLastMonth,
    testing::Values(ChangeCase{"higher", 4000, 5000, QStringLiteral("Change from last month: £10.00"),
                               "exclamationmark.circle"},
                    ChangeCase{"equal", 5000, 5000, QStringLiteral("Change from last month: £0.00"), "checkmark.circle"},
                    ChangeCase{"lower", 6000, 5000, QStringLiteral("Change from last month: -£10.00"),
                               "checkmark.circle"},
                    ChangeCase{"noLastMonth", std::nullopt, 5000, std::nullopt, ""},
                    ChangeCase{"nothingPaidNow", 4000, std::nullopt, std::nullopt, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BillDetailsLines, FillsGapsWithTheirPlaceholders)
{
    // Empty details do not all end up alike: an empty reference reads "Not entered", an empty
    // review date leaves its label with nothing after it, and an empty payment note gives no notes
    // value. A future_from date with no new amount still yields a line, with a dash in place of
    // the amount.
    Item item = billRecord(1, QStringLiteral("Broadband"));
    item.supplier_reference = QString();
    item.supplier_notes = QString();
    item.monthly_payment_notes = QMap<QString, QString>{{"2026-03", QString()}};
    item.review_date = QString();
    item.future_from = QStringLiteral("2026-06-01");
    item.obligation = Obligation{};
    item.document_paths = QStringList{"bill-documents/abc-contract.pdf"};
    const BillDetailsLines lines = billDetailsLines(item, billRow(1, "Broadband"), nullptr, march);
    EXPECT_EQ(lines.supplier, (QStringList{"Broadband", "Reference: Not entered", "Contact: Not entered"}));
    EXPECT_EQ(lines.plan, (QStringList{"Repeats: monthly", "Due: Date not set", "Original total: \u2014"}));
    EXPECT_EQ(lines.progress, (QStringList{"Paid to date: \u2014", "Left to pay overall: \u2014"}));
    EXPECT_EQ(lines.paymentSource, QStringLiteral("Payment source: "));
    EXPECT_EQ(lines.dates, (QStringList{"Review / renewal: ", "Planned payment change: \u2014 from 01/06/2026"}));
    EXPECT_EQ(lines.notes, std::nullopt);
    EXPECT_TRUE(lines.alerts.isEmpty());
    EXPECT_EQ(lines.documents, QStringList{"bill-documents/abc-contract.pdf"});
}

} // namespace
