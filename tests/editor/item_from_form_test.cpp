// Building the record the editor's form describes: each check's message in
// the order the user meets it, and what each kind writes back.

#include "item_from_form.h"

#include "app_error.h"
#include "item_of.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives loadForm and buildItem through one table of cases. Each row supplies a starting item; the
// test loads a form from it, applies the row's edit and builds the item again from the form and
// that same item. The row then expects either an AppError with an exact message or a result that
// passes its own check. March 2026 is the month being edited in every row, while April entries act
// as neighbours that must survive the edit.
const QString march = QStringLiteral("2026-03");
const QString april = QStringLiteral("2026-04");

// Regular amount £50.00 (5000 pence), with April's own £60.00 and no entry for March. A March
// entry in a built item therefore comes from the form or from the row that added it.
Item savedBill()
{
    Item item = itemOf(QStringLiteral("bill"), 7, QStringLiteral("Energy"));
    item.amount = 5000;
    item.day = 3;
    item.checklist_key = QStringLiteral("energy"); // passes through untouched
    item.monthly_amounts = QMap<QString, Pence>{{april, 6000}};
    item.monthly_payment_notes = QMap<QString, QString>{{april, QStringLiteral("April note")}};
    return item;
}

// A bare record of the given kind with no amount filled in here, which is what lets the setup rows
// reach the "Enter how much" messages.
Item ofKind(const char *kind)
{
    return itemOf(QString::fromLatin1(kind), 9, QStringLiteral("Thing"));
}

// Both "today" values are pinned to 10 March 2026, so results don't depend on the clock;
// AccountWritesBalance relies on this for its balance date. The onboarding flag has to be the one
// later passed to buildItem, or form and build would follow different rules.
EditorForm formFor(const Item &item, bool onboarding)
{
    LoadContext context;
    context.month = march;
    context.onboarding = onboarding;
    context.serviceToday = QStringLiteral("2026-03-10");
    context.localToday = QDate(2026, 3, 10);
    return loadForm(item, context);
}

struct Case {
    const char *name;
    // A factory rather than a stored Item: it runs inside the test, so a row can alter its copy
    // without touching another row's.
    std::function<Item()> item;
    bool onboarding;
    // Called without a null test, and an empty std::function throws when called, so a row with
    // nothing to edit passes none.
    std::function<void(EditorForm &)> edit;
    // The message of the first failing check; empty when the build passes.
    QString message;
    // May be left empty. It is not run for a row that has a message, since no item is built then.
    std::function<void(const Item &)> check;
};

class BuildItem : public testing::TestWithParam<Case> {};

TEST_P(BuildItem, ChecksInOrderAndWritesTheKindsFields)
{
    const Case &row = GetParam();
    const Item item = row.item();
    EditorForm form = formFor(item, row.onboarding);
    row.edit(form);
    if (!row.message.isEmpty()) {
        try {
            buildItem(form, item, march, row.onboarding);
            // Reached only when buildItem returned without throwing, so a check that has stopped
            // refusing its input fails the row here.
            ADD_FAILURE() << "expected: " << row.message.toStdString();
        } catch (const AppError &error) {
            EXPECT_EQ(error.message().toStdString(), row.message.toStdString());
        }
        return;
    }
    // Declared outside the try block so that the checks below can use it. FAIL returns from the
    // test body, so they never see a default Item.
    Item built;
    try {
        built = buildItem(form, item, march, row.onboarding);
    } catch (const AppError &error) {
        FAIL() << error.message().toStdString();
    }
    // Holds for every row that builds, whatever its kind: a field the form does not edit must come
    // through from the original item.
    EXPECT_EQ(built.checklist_key, item.checklist_key);
    if (row.check)
        row.check(built);
}

void none(EditorForm &) {}

const Case cases[] = {
    {"BlankNameRefused", savedBill, false, [](EditorForm &f) { f.name = QStringLiteral(" \t "); },
     QStringLiteral("Enter a name."), {}},
    {"NameSentAsTyped", savedBill, false, [](EditorForm &f) { f.name = QStringLiteral(" Gas "); }, QString(),
     [](const Item &i) { EXPECT_EQ(i.name, QStringLiteral(" Gas ")); }},
    {"UnreadableNewPriceComesFirst", savedBill, false,
     [](EditorForm &f) {
         // Both fields are bad: the price has three decimals and the amount is negative. Expecting
         // the price's message pins the order of the two checks.
         f.futureAmount = QStringLiteral("1.234");
         f.amount = QStringLiteral("-5");
     },
     QStringLiteral("Enter pounds with up to two decimal places."), {}},
    {"BadReviewDate", savedBill, false, [](EditorForm &f) { f.reviewDate = QStringLiteral("31/02/2026"); },
     QStringLiteral("Check the date. Use DD/MM/YYYY, for example 25/11/2026."), {}},
    {"SetupBillWithoutAmount", [] { return ofKind("bill"); }, true, none,
     QStringLiteral("Enter how much this bill costs."), {}},
    {"SetupIncomeWithoutAmount", [] { return ofKind("income"); }, true, none,
     QStringLiteral("Enter how much this payer sends you."), {}},
    {"NegativeAmount", savedBill, false, [](EditorForm &f) { f.amount = QStringLiteral("-5"); },
     QStringLiteral("Use a positive amount for this bill or income."), {}},
    {"ZeroAmountPasses", savedBill, false,
     [](EditorForm &f) {
         // Zero is a real amount, not a missing one: it must be stored as a future_amount of 0,
         // which an unset value would not equal.
         f.amount = QStringLiteral("0");
         f.repeatAmount = true;
     },
     QString(), [](const Item &i) { EXPECT_EQ(i.future_amount, 0); }},
    {"NegativePaid", savedBill, false, [](EditorForm &f) { f.paid = QStringLiteral("-1"); },
     QStringLiteral("Use a positive paid or received amount."), {}},
    {"DayZero", savedBill, false, [](EditorForm &f) { f.day = QStringLiteral("0"); },
     QStringLiteral("Enter a day from 1 to 31."), {}},
    {"Day32", savedBill, false, [](EditorForm &f) { f.day = QStringLiteral("32"); },
     QStringLiteral("Enter a day from 1 to 31."), {}},
    {"DayWithLetter", savedBill, false, [](EditorForm &f) { f.day = QStringLiteral("5a"); },
     QStringLiteral("Enter a day from 1 to 31."), {}},
    {"DayWithSpace", savedBill, false, [](EditorForm &f) { f.day = QStringLiteral(" 5"); },
     QStringLiteral("Enter a day from 1 to 31."), {}},
    {"DayWithSign", savedBill, false, [](EditorForm &f) { f.day = QStringLiteral("+5"); },
     QStringLiteral("Enter a day from 1 to 31."), {}},
    {"EmptyDayClearsIt", savedBill, false, [](EditorForm &f) { f.day.clear(); }, QString(),
     [](const Item &i) { EXPECT_FALSE(i.day); }},
    {"BadStartDateShape", savedBill, false, [](EditorForm &f) { f.start = QStringLiteral("2026-03-01"); },
     QStringLiteral("Use day/month/year, for example 25/11/2026."), {}},
    {"BadTotal", savedBill, false, [](EditorForm &f) { f.total = QStringLiteral("1,23"); },
     QStringLiteral("Enter pounds and pence, for example 1234.56."), {}},
    {"OneMonthAmountKeepsRegular", savedBill, false, [](EditorForm &f) { f.amount = QStringLiteral("55.00"); },
     QString(),
     [](const Item &i) {
         // "55.00" becomes 5500 for March alone; the regular 5000 and April's 6000 stay as they
         // were.
         EXPECT_EQ(i.amount, 5000);
         EXPECT_EQ(i.monthly_amounts->value(march), 5500);
         EXPECT_EQ(i.monthly_amounts->value(april), 6000);
     }},
    {"RepeatedAmountStartsThisMonth", savedBill, false,
     [](EditorForm &f) {
         f.amount = QStringLiteral("55.00");
         f.repeatAmount = true;
     },
     QString(),
     [](const Item &i) {
         // The regular 5000 is kept for the months before March, and 5500 applies from the first
         // of the shown month. March gets no entry of its own because the new price already covers
         // it.
         EXPECT_EQ(i.amount, 5000);
         EXPECT_EQ(i.future_amount, 5500);
         EXPECT_EQ(i.future_from, QStringLiteral("2026-03-01"));
         EXPECT_FALSE(i.monthly_amounts->contains(march));
         EXPECT_EQ(i.monthly_amounts->value(april), 6000);
     }},
    {"WeeklyAmountReplacesRegular", savedBill, false,
     [](EditorForm &f) {
         // Switching to weekly writes 5500 straight over the regular 5000, even though
         // repeatAmount was not set.
         f.amount = QStringLiteral("55.00");
         f.frequency = QStringLiteral("weekly");
     },
     QString(), [](const Item &i) { EXPECT_EQ(i.amount, 5500); }},
    {"UnchangedMonthAmountKeepsEntry",
     [] {
         Item item = savedBill();
         // 5200 differs from the regular 5000, so the row would fail if an untouched form fell
         // back to the regular amount or dropped the entry.
         item.monthly_amounts->insert(march, 5200);
         return item;
     },
     false, none, QString(), [](const Item &i) { EXPECT_EQ(i.monthly_amounts->value(march), 5200); }},
    {"PaidMatchingStatementsAddsNothing",
     [] {
         Item item = savedBill();
         // The form is left as loaded, so the £45.00 from statements must not come back as a
         // figure entered by hand.
         item.statement_paid = QMap<QString, Pence>{{march, 4500}};
         return item;
     },
     false, none, QString(), [](const Item &i) { EXPECT_FALSE(i.monthly_paid->contains(march)); }},
    {"PaidDifferentFromStatementsEntered",
     [] {
         Item item = savedBill();
         // Here £40.00 is typed against £45.00 from statements, and the difference is what makes
         // it a hand entry of 4000.
         item.statement_paid = QMap<QString, Pence>{{march, 4500}};
         return item;
     },
     false, [](EditorForm &f) { f.paid = QStringLiteral("40.00"); }, QString(),
     [](const Item &i) { EXPECT_EQ(i.monthly_paid->value(march), 4000); }},
    {"ClearedPaidRemovesHandEntry",
     [] {
         Item item = savedBill();
         // Clearing the field drops March's 100 and leaves April's 200.
         item.monthly_paid = QMap<QString, Pence>{{march, 100}, {april, 200}};
         return item;
     },
     false, [](EditorForm &f) { f.paid.clear(); }, QString(),
     [](const Item &i) {
         EXPECT_FALSE(i.monthly_paid->contains(march));
         EXPECT_EQ(i.monthly_paid->value(april), 200);
     }},
    {"SetupToggleRecordsAmountAsPaid", [] { return ofKind("bill"); }, true,
     [](EditorForm &f) {
         // The two figures differ on purpose: 3000 shows that the toggle records the bill's amount
         // and not the paid text, which would give 100.
         f.amount = QStringLiteral("30.00");
         f.paid = QStringLiteral("1.00");
         f.paymentAlreadyRecorded = true;
     },
     QString(), [](const Item &i) { EXPECT_EQ(i.monthly_paid->value(march), 3000); }},
    {"SetupToggleOffIgnoresPaidText", [] { return ofKind("bill"); }, true,
     [](EditorForm &f) {
         f.amount = QStringLiteral("30.00");
         // Outside the setup a negative paid figure is refused, as NegativePaid shows, so building
         // without a message proves the text is skipped.
         f.paid = QStringLiteral("-1.00"); // not read in the setup
     },
     QString(), [](const Item &i) { EXPECT_TRUE(i.monthly_paid->isEmpty()); }},
    {"BillsAccountNeverPendingMove", savedBill, false,
     [](EditorForm &f) {
         // The move is requested, but the chosen account is already the bills account, so false is
         // written. The next row makes the same request with another bank and keeps true.
         f.paymentAccount = QStringLiteral("Bills account");
         f.switchToPrimary = true;
     },
     QString(), [](const Item &i) { EXPECT_EQ(i.switch_to_primary, false); }},
    {"OtherBankKeepsPendingMove", savedBill, false,
     [](EditorForm &f) {
         f.paymentAccount = QStringLiteral("Other bank");
         f.switchToPrimary = true;
     },
     QString(), [](const Item &i) { EXPECT_EQ(i.switch_to_primary, true); }},
    {"EmptyNoteRemovesOnlyThisMonth",
     [] {
         Item item = savedBill();
         // March's note is added beside April's, so the check can tell removing one month from
         // emptying the whole map.
         item.monthly_payment_notes->insert(march, QStringLiteral("old"));
         return item;
     },
     false, [](EditorForm &f) { f.paymentNote.clear(); }, QString(),
     [](const Item &i) {
         EXPECT_FALSE(i.monthly_payment_notes->contains(march));
         EXPECT_EQ(i.monthly_payment_notes->value(april), QStringLiteral("April note"));
     }},
    {"EmptySupplierTextsSentAsEmpty", savedBill, false, none, QString(),
     [](const Item &i) { EXPECT_EQ(i.supplier_reference, QString()); }},
    {"IncomeNotAShareHasNoLink", [] { return ofKind("income"); }, false, none, QString(),
     [](const Item &i) { EXPECT_FALSE(i.contribution_for); }},
    {"IncomeForHouseholdCosts", [] { return ofKind("income"); }, false, [](EditorForm &f) { f.contributionFor = 0; },
     QString(), [](const Item &i) { EXPECT_EQ(i.contribution_for, 0); }},
    {"SetupAccountWithoutBalance", [] { return ofKind("account"); }, true, none,
     QStringLiteral("Confirm your current bank balance, or import a statement that provides it."), {}},
    {"SetupAccountBalanceFromStatements",
     [] {
         Item item = ofKind("account");
         // Unlike the row above, the setup accepts a missing balance here because statements
         // provide it, and the mode stays as it was.
         item.balance_source = QStringLiteral("statements");
         item.balance_mode = QStringLiteral("statements");
         return item;
     },
     true, none, QString(), [](const Item &i) { EXPECT_EQ(i.balance_mode, QStringLiteral("statements")); }},
    {"ManualBalanceOverStatements",
     [] {
         Item item = ofKind("account");
         item.balance_source = QStringLiteral("statements");
         // The balance comes from statements, yet the manual choice alone is enough to change the
         // mode.
         return item;
     },
     false, [](EditorForm &f) { f.manualBalance = true; }, QString(),
     [](const Item &i) { EXPECT_EQ(i.balance_mode, QStringLiteral("manual")); }},
    {"AccountBalanceTooLarge", [] { return ofKind("account"); }, false,
     [](EditorForm &f) { f.balance = QStringLiteral("20000000000"); }, QStringLiteral("That amount is too large."), {}},
    {"AccountBalanceDateRequired", [] { return ofKind("account"); }, false, [](EditorForm &f) { f.date.clear(); },
     QStringLiteral("Enter the date as DD/MM/YYYY, for example 25/11/2026."), {}},
    {"AccountWritesBalance", [] { return ofKind("account"); }, false,
     [](EditorForm &f) {
         // The pound sign and the thousands comma are both accepted, giving 120050 pence.
         f.balance = QStringLiteral("£1,200.50");
         f.isPrimary = true;
     },
     QString(),
     [](const Item &i) {
         EXPECT_EQ(i.balance, 120050);
         // No date was typed: this is the form's loaded date, taken from the pinned today.
         EXPECT_EQ(i.balance_date, QStringLiteral("2026-03-10"));
         EXPECT_EQ(i.is_primary, true);
         EXPECT_EQ(i.balance_mode, QStringLiteral("manual"));
         EXPECT_FALSE(i.monthly_amounts); // an account writes no bill fields
     }},
    {"GoalWritesTargetAndSaved", [] { return ofKind("goal"); }, false,
     [](EditorForm &f) {
         // Whole pounds are read as pounds, so "500" becomes 50000 pence. The before text ends up
         // in the item's paid field.
         f.target = QStringLiteral("500");
         f.before = QStringLiteral("20");
     },
     QString(),
     [](const Item &i) {
         EXPECT_EQ(i.target, 50000);
         EXPECT_EQ(i.paid, 2000);
     }},
    {"AllocationWritesAmount", [] { return ofKind("allocation"); }, false,
     [](EditorForm &f) { f.amount = QStringLiteral("75"); }, QString(), [](const Item &i) { EXPECT_EQ(i.amount, 7500); }},
    {"OtherKindWritesNameAndActiveOnly", [] { return ofKind("settings"); }, false,
     [](EditorForm &f) {
         // Text that is no amount at all passes without a message and leaves amount unset, so this
         // kind neither checks nor writes that field.
         f.amount = QStringLiteral("bad");
         f.active = false;
     },
     QString(),
     [](const Item &i) {
         EXPECT_FALSE(i.amount);
         EXPECT_EQ(i.active, false);
     }},
};

// Each row's name becomes the last part of its test's name, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Editor, BuildItem, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

} // namespace
