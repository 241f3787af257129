// Loading a record into the editor's form, the change signature, the amount
// left this month and the payment dates: pure functions over records.

#include "editor_form.h"

#include "app_error.h"
#include "item_of.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Month key used both for the form's month and in the records' monthly maps; a map entry counts
// for the form only when its key equals the form's month.
const QString march = QStringLiteral("2026-03");

// The service's date and the local date are one day apart, so an expected date shows which of the
// two loadForm() used. No bills account is set here; withPrimary() adds one.
LoadContext context(bool onboarding = false)
{
    LoadContext result;
    result.month = march;
    result.onboarding = onboarding;
    result.serviceToday = QStringLiteral("2026-03-10");
    result.localToday = QDate(2026, 3, 11);
    return result;
}

// With an id the record counts as saved, with nullopt as new; loadForm() picks different defaults
// for the two.
Item record(const char *kind, std::optional<qint64> id = 7)
{
    return itemOf(QString::fromLatin1(kind), id, QStringLiteral("Energy"));
}

// One record, one context and the single form field to check, chosen by a pointer to member.
// Record and context are functions, called afresh inside the test.
struct TextCase {
    const char *name;
    std::function<Item()> item;
    std::function<LoadContext()> context;
    QString EditorForm::*field;
    QString expected;
};

class LoadText : public testing::TestWithParam<TextCase> {};

TEST_P(LoadText, FillsTheField)
{
    const TextCase &row = GetParam();
    // Both sides become std::string so that a failure prints readable text.
    EXPECT_EQ((loadForm(row.item(), row.context()).*row.field).toStdString(), row.expected.toStdString());
}

const TextCase textCases[] = {
    {"NewBillPaysFromBillsAccount", [] { return record("bill", std::nullopt); }, [] { return context(); },
     &EditorForm::paymentAccount, QStringLiteral("Bills account")},
    {"SavedBillWithoutAccountIsUnconfirmed", [] { return record("bill"); }, [] { return context(); },
     &EditorForm::paymentAccount, QStringLiteral("Unknown")},
    {"BillWithoutTypeOrTotalIsOngoing", [] { return record("bill"); }, [] { return context(); },
     &EditorForm::billType, QStringLiteral("recurring")},
    {"BillWithTotalButNoTypeIsDebt",
     [] {
         Item item = record("bill");
         // A total of its own is enough to make a bill without a stored type a debt; the case
         // above, without a total, loads as recurring.
         item.total = 120000;
         return item;
     },
     [] { return context(); }, &EditorForm::billType, QStringLiteral("debt")},
    {"MonthOwnAmountWinsInItsMonth",
     [] {
         Item item = record("bill");
         item.amount = 5000;
         // March has its own 5500, which wins over the regular 5000, so the form shows "55.00".
         item.monthly_amounts = QMap<QString, Pence>{{march, 5500}};
         return item;
     },
     [] { return context(); }, &EditorForm::amount, QStringLiteral("55.00")},
    {"RegularAmountInAnotherMonth",
     [] {
         Item item = record("bill");
         item.amount = 5000;
         // The own amount belongs to April, so the March form falls back to the regular 5000 and
         // shows "50.00".
         item.monthly_amounts = QMap<QString, Pence>{{QStringLiteral("2026-04"), 5500}};
         return item;
     },
     [] { return context(); }, &EditorForm::amount, QStringLiteral("50.00")},
    {"StatementPaymentShownWhenNothingEnteredByHand",
     [] {
         Item item = record("bill");
         // monthly_paid is not set at all, so the statement's 4500 fills the field.
         item.statement_paid = QMap<QString, Pence>{{march, 4500}};
         return item;
     },
     [] { return context(); }, &EditorForm::paid, QStringLiteral("45.00")},
    {"HandEnteredZeroHidesStatementFigure",
     [] {
         Item item = record("bill");
         // A zero entered by hand is an entry, not a gap: the field shows "0.00" and the
         // statement's 4500 stays hidden. Testing the amount for being above zero instead of the
         // key for being present would break this.
         item.monthly_paid = QMap<QString, Pence>{{march, 0}};
         item.statement_paid = QMap<QString, Pence>{{march, 4500}};
         return item;
     },
     [] { return context(); }, &EditorForm::paid, QStringLiteral("0.00")},
    {"NoPaymentLeavesPaidEmpty", [] { return record("bill"); }, [] { return context(); }, &EditorForm::paid,
     QString()},
    {"AccountWithoutBalanceDateTakesLocalToday", [] { return record("account"); }, [] { return context(); },
     &EditorForm::date, QStringLiteral("11/03/2026")},
    {"PlaceholderBillsAccountNameClearedInSetup",
     [] {
         Item item = record("account");
         // Three things together clear the name: setup is running, the name is the placeholder,
         // and no balance is stored. The next two cases each take one of them away.
         item.name = QStringLiteral("Bills account");
         return item;
     },
     [] { return context(true); }, &EditorForm::name, QString()},
    {"BillsAccountWithBalanceKeepsNameInSetup",
     [] {
         Item item = record("account");
         item.name = QStringLiteral("Bills account");
         // A balance of zero still counts as entered, so the account is no longer an untouched
         // placeholder and keeps its name.
         item.balance = 0;
         return item;
     },
     [] { return context(true); }, &EditorForm::name, QStringLiteral("Bills account")},
    {"BillsAccountKeepsNameOutsideSetup",
     [] {
         Item item = record("account");
         item.name = QStringLiteral("Bills account");
         return item;
     },
     [] { return context(); }, &EditorForm::name, QStringLiteral("Bills account")},
    {"NewBillForFebruaryFallsOnItsLastDay", [] { return record("bill", std::nullopt); },
     [] {
         LoadContext result = context();
         result.month = QStringLiteral("2026-02");
         // The service's day is 31 January while the form shows February. The 31st is cut to the
         // month's last day, so the new bill starts on 28/02/2026.
         result.serviceToday = QStringLiteral("2026-01-31");
         return result;
     },
     &EditorForm::start, QStringLiteral("28/02/2026")},
    {"NewBillTakesDayFromPaymentDate", [] { return record("bill", std::nullopt); },
     [] {
         LoadContext result = context();
         result.month = QStringLiteral("2026-02");
         // Same dates as the case above: a new bill takes its day from the payment date after the
         // cut, 28, and not from the 31st of today.
         result.serviceToday = QStringLiteral("2026-01-31");
         return result;
     },
     &EditorForm::day, QStringLiteral("28")},
    {"SavedBillKeepsDay31InShortMonth",
     [] {
         Item item = record("bill");
         // A saved bill keeps its own day even in April, which has 30 days. Loading the cut day
         // here would let a later save turn the 31st into the 30th for good.
         item.day = 31;
         return item;
     },
     [] {
         LoadContext result = context();
         result.month = QStringLiteral("2026-04");
         return result;
     },
     &EditorForm::day, QStringLiteral("31")},
    {"PaymentNoteOfTheMonth",
     [] {
         Item item = record("bill");
         // Notes are kept by month; only the entry under the form's month is loaded, and
         // February's stays out.
         item.monthly_payment_notes = QMap<QString, QString>{{march, QStringLiteral("by card")},
                                                             {QStringLiteral("2026-02"), QStringLiteral("old")}};
         return item;
     },
     [] { return context(); }, &EditorForm::paymentNote, QStringLiteral("by card")},
};

INSTANTIATE_TEST_SUITE_P(Editor, LoadText, testing::ValuesIn(textCases),
                         [](const testing::TestParamInfo<TextCase> &info) { return info.param.name; });

// The same shape as TextCase, for the form's bool fields.
struct FlagCase {
    const char *name;
    std::function<Item()> item;
    std::function<LoadContext()> context;
    bool EditorForm::*field;
    bool expected;
};

class LoadFlag : public testing::TestWithParam<FlagCase> {};

TEST_P(LoadFlag, FillsTheFlag)
{
    const FlagCase &row = GetParam();
    EXPECT_EQ(loadForm(row.item(), row.context()).*row.field, row.expected);
}

// The usual context with a known bills account. Whether an account is primary by default depends
// on comparing its id with this one.
LoadContext withPrimary(qint64 id)
{
    LoadContext result = context();
    result.primaryAccountId = id;
    return result;
}

const FlagCase flagCases[] = {
    {"NewAccountWithoutBillsAccountIsPrimary", [] { return record("account", std::nullopt); },
     [] { return context(); }, &EditorForm::isPrimary, true},
    {"SavedAccountWithoutBillsAccountIsNot", [] { return record("account"); }, [] { return context(); },
     &EditorForm::isPrimary, false},
    {"NewAccountBesideBillsAccountIsNot", [] { return record("account", std::nullopt); },
     [] { return withPrimary(3); }, &EditorForm::isPrimary, false},
    {"TheBillsAccountItselfIsPrimary", [] { return record("account", 3); }, [] { return withPrimary(3); },
     &EditorForm::isPrimary, true},
    {"StoredFlagWins",
     [] {
         Item item = record("account", 3);
         // The id matches the bills account, which alone would give true; the stored false is
         // stronger.
         item.is_primary = false;
         return item;
     },
     [] { return withPrimary(3); }, &EditorForm::isPrimary, false},
    {"StatementPaymentCountsAsRecorded",
     [] {
         Item item = record("bill");
         // A payment found on a statement is enough to count the month as paid, without any entry
         // by hand.
         item.statement_paid = QMap<QString, Pence>{{march, 4500}};
         return item;
     },
     [] { return context(); }, &EditorForm::paymentAlreadyRecorded, true},
    {"HandEnteredZeroIsNotRecorded",
     [] {
         Item item = record("bill");
         // The zero entered by hand is used in place of the statement's 4500, and a payment of
         // zero is not a recorded one.
         item.monthly_paid = QMap<QString, Pence>{{march, 0}};
         item.statement_paid = QMap<QString, Pence>{{march, 4500}};
         return item;
     },
     [] { return context(); }, &EditorForm::paymentAlreadyRecorded, false},
    {"RecordWithAmountDoesNotRepeat",
     [] {
         Item item = record("bill");
         // With a regular amount already stored, a new figure is not offered for later months by
         // default. The next case has no regular amount, so there the flag starts on.
         item.amount = 100;
         return item;
     },
     [] { return context(); }, &EditorForm::repeatAmount, false},
    {"RecordWithoutAmountRepeats", [] { return record("bill"); }, [] { return context(); },
     &EditorForm::repeatAmount, true},
    {"SetupAlwaysRepeats",
     [] {
         Item item = record("bill");
         // Has a regular amount like the first case, yet the flag is on: setup decides before the
         // amount is looked at.
         item.amount = 100;
         return item;
     },
     [] { return context(true); }, &EditorForm::repeatAmount, true},
    {"AbsentActiveIsCurrent", [] { return record("goal"); }, [] { return context(); }, &EditorForm::active, true},
    {"AbsentEssentialIsEssential", [] { return record("bill"); }, [] { return context(); },
     &EditorForm::essential, true},
};

INSTANTIATE_TEST_SUITE_P(Editor, LoadFlag, testing::ValuesIn(flagCases),
                         [](const testing::TestParamInfo<FlagCase> &info) { return info.param.name; });

TEST(LoadForm, IncomeWithoutLinkIsRegularIncome)
{
    // -1 stands for no link. Zero is a different value, as the signature's "Contribution" case
    // shows.
    EXPECT_EQ(loadForm(record("income"), context()).contributionFor, -1);
}

TEST(PaymentDate, FollowsTheRecordDayClampedToTheMonth)
{
    // Today is a 31st, so a missing day has to be cut as well: nullopt in February 2026 gives the
    // 28th. In the leap year 2028, day 30 gives the 29th.
    const QDate today(2026, 1, 31);
    EXPECT_EQ(paymentDateFor(31, QStringLiteral("2026-04"), today), QDate(2026, 4, 30));
    EXPECT_EQ(paymentDateFor(std::nullopt, QStringLiteral("2026-02"), today), QDate(2026, 2, 28));
    EXPECT_EQ(paymentDateFor(30, QStringLiteral("2028-02"), today), QDate(2028, 2, 29));
    // An unreadable month key: a day of today's month.
    EXPECT_EQ(paymentDateFor(5, QStringLiteral("March"), today), QDate(2026, 1, 5));
}

// newRecord says whether the bill is still unsaved, changed is the expected return value, and day
// and start are the form's texts afterwards.
struct PickCase {
    const char *name;
    QDate picked;
    bool newRecord;
    bool changed;
    QString day;
    QString start;
};

class PickDate : public testing::TestWithParam<PickCase> {};

TEST_P(PickDate, MovesTheDayOnlyForAnotherDate)
{
    // A day 31 bill in February: the 28th is the date already picked.
    EditorForm form;
    // The day text says 31 while the payment date is the 28th. A pick must be compared with the
    // payment date; compared with the day, choosing the ticked row would look like a change and
    // overwrite the 31.
    form.day = QStringLiteral("31");
    form.start = QStringLiteral("31/10/2025");
    form.paymentDate = QDate(2026, 2, 28);
    const PickCase &c = GetParam();
    EXPECT_EQ(pickPaymentDate(form, c.picked, c.newRecord), c.changed);
    EXPECT_EQ(form.day, c.day);
    EXPECT_EQ(form.start, c.start);
}

// Choosing the date already set changes nothing, for new and saved bills alike. Choosing 2 March
// sets the day to 2 in both, but moves the start only for a new bill; a saved one keeps
// 31/10/2025.
const PickCase pickCases[] = {
    {"TickedRowSaved", QDate(2026, 2, 28), false, false, QStringLiteral("31"), QStringLiteral("31/10/2025")},
    {"TickedRowNew", QDate(2026, 2, 28), true, false, QStringLiteral("31"), QStringLiteral("31/10/2025")},
    {"OtherRowSaved", QDate(2026, 3, 2), false, true, QStringLiteral("2"), QStringLiteral("31/10/2025")},
    {"OtherRowNew", QDate(2026, 3, 2), true, true, QStringLiteral("2"), QStringLiteral("02/03/2026")},
};

INSTANTIATE_TEST_SUITE_P(PaymentDate, PickDate, testing::ValuesIn(pickCases),
                         [](const testing::TestParamInfo<PickCase> &info) { return info.param.name; });

TEST(PaymentDate, OptionsCoverTheMonthBeforeAndMoreThanAYearAfter)
{
    // The list runs from 31 days before 1 March 2026 to 400 days after it, and 31 + 1 + 400 makes
    // 432 dates.
    const QList<QDate> dates = paymentDateOptions(march, QDate(2026, 1, 1));
    ASSERT_EQ(dates.size(), 432);
    EXPECT_EQ(dates.first(), QDate(2026, 1, 29));
    EXPECT_EQ(dates.last(), QDate(2027, 4, 5));
    // With an unreadable month key the list is built around today: 31 days before 15 June is 15
    // May.
    EXPECT_EQ(paymentDateOptions(QStringLiteral("bad"), QDate(2026, 6, 15)).first(), QDate(2026, 5, 15));
}

// Each edited value of the form, changed one at a time.
struct Edit {
    const char *name;
    // Gets the form and the record, because formSignature() reads both: documents live on the
    // record, the other edited values on the form.
    std::function<void(EditorForm &, Item &)> apply;
    bool changesSignature;
};

class SignatureEdit : public testing::TestWithParam<Edit> {};

TEST_P(SignatureEdit, ChangesSignatureOnlyForEditedValues)
{
    Item item = record("bill");
    // Set before loading because the "DocumentAdded" case appends through the optional, which must
    // therefore hold a list.
    item.document_paths = QStringList{QStringLiteral("bill-documents/a.pdf")};
    EditorForm form = loadForm(item, context());
    const QString before = formSignature(form, item);
    GetParam().apply(form, item);
    // Comparing with the signature from before the edit tells whether the form would count as
    // changed.
    EXPECT_EQ(formSignature(form, item) != before, GetParam().changesSignature);
}

// An edit must differ from the loaded value to prove anything: active, for example, loads as true,
// so its case sets false. The last three cases must leave the signature alone: the setup toggle,
// the payment date without its day, and figures that come from statements.
const Edit edits[] = {
    {"Name", [](EditorForm &f, Item &) { f.name += u'x'; }, true},
    {"Amount", [](EditorForm &f, Item &) { f.amount = QStringLiteral("1"); }, true},
    {"Paid", [](EditorForm &f, Item &) { f.paid = QStringLiteral("1"); }, true},
    {"Day", [](EditorForm &f, Item &) { f.day = QStringLiteral("9"); }, true},
    {"Notes", [](EditorForm &f, Item &) { f.supplierNotes = QStringLiteral("n"); }, true},
    {"PaymentNote", [](EditorForm &f, Item &) { f.paymentNote = QStringLiteral("n"); }, true},
    {"ManualBalance", [](EditorForm &f, Item &) { f.manualBalance = true; }, true},
    {"Contribution", [](EditorForm &f, Item &) { f.contributionFor = 0; }, true},
    {"Category", [](EditorForm &f, Item &) { f.category = QStringLiteral("Finance"); }, true},
    {"Frequency", [](EditorForm &f, Item &) { f.frequency = QStringLiteral("weekly"); }, true},
    {"Active", [](EditorForm &f, Item &) { f.active = false; }, true},
    {"Primary", [](EditorForm &f, Item &) { f.isPrimary = true; }, true},
    {"SwitchToPrimary", [](EditorForm &f, Item &) { f.switchToPrimary = true; }, true},
    {"DocumentAdded", [](EditorForm &, Item &i) { i.document_paths->append(QStringLiteral("b")); }, true},
    {"SetupToggle", [](EditorForm &f, Item &) { f.paymentAlreadyRecorded = true; }, false},
    {"PickedDateAlone", [](EditorForm &f, Item &) { f.paymentDate = f.paymentDate.addDays(3); }, false},
    {"ServiceFigures", [](EditorForm &, Item &i) { i.statement_paid = QMap<QString, Pence>{{march, 1}}; }, false},
};

INSTANTIATE_TEST_SUITE_P(Editor, SignatureEdit, testing::ValuesIn(edits),
                         [](const testing::TestParamInfo<Edit> &info) { return info.param.name; });

TEST(FormSignature, JoinsDocumentPathsWithABarAndTreatsAbsentAsEmpty)
{
    Item item = record("bill");
    const EditorForm form = loadForm(item, context());
    const QString absent = formSignature(form, item);
    // An empty list and no list give the same signature, so a record does not look edited merely
    // because the field is now present.
    item.document_paths = QStringList();
    EXPECT_EQ(formSignature(form, item), absent);
    item.document_paths = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // Values are separated by the character 0x1f, and paths within their value by a bar. The
    // literal is split after the first \x1f because a is a hex digit and would otherwise be read
    // as part of the escape.
    EXPECT_TRUE(formSignature(form, item).contains(QStringLiteral("\x1f" "a|b\x1f")));
}

// Amount and paid are texts as typed, expected is in pence; nullopt means that no figure can be
// given, which is not the same as nothing left.
struct LeftCase {
    const char *name;
    QString amount;
    QString paid;
    bool onboarding;
    bool recorded;
    std::optional<Pence> expected;
};

class LeftThisMonth : public testing::TestWithParam<LeftCase> {};

TEST_P(LeftThisMonth, IsAmountLessPaidNeverNegative)
{
    const LeftCase &row = GetParam();
    EditorForm form;
    form.amount = row.amount;
    form.paid = row.paid;
    // Matters only during setup; the cases outside setup leave it false.
    form.paymentAlreadyRecorded = row.recorded;
    EXPECT_EQ(leftThisMonth(form, row.onboarding), row.expected);
}

// An amount that is blank or has three decimals gives no figure. Otherwise paid is taken off: 10
// less 2.50 leaves 750, and 10 less 12 stops at 0. An unreadable paid text counts as zero, leaving
// 1000. In setup the typed paid figure is ignored: the toggle leaves either 0 or the whole 1000.
const LeftCase leftCases[] = {
    {"BlankAmount", QString(), QStringLiteral("1"), false, false, std::nullopt},
    {"ThreeDecimals", QStringLiteral("1.234"), QString(), false, false, std::nullopt},
    {"PaidMoreThanAmount", QStringLiteral("10"), QStringLiteral("12"), false, false, 0},
    {"NegativeAmount", QStringLiteral("-5"), QString(), false, false, 0},
    {"UnreadablePaidCountsAsNothing", QStringLiteral("10"), QStringLiteral("x"), false, false, 1000},
    {"PartPaid", QStringLiteral("10"), QStringLiteral("2.50"), false, false, 750},
    {"SetupToggleOn", QStringLiteral("10"), QStringLiteral("1"), true, true, 0},
    {"SetupToggleOffIgnoresPaid", QStringLiteral("10"), QStringLiteral("1"), true, false, 1000},
};

INSTANTIATE_TEST_SUITE_P(Editor, LeftThisMonth, testing::ValuesIn(leftCases),
                         [](const testing::TestParamInfo<LeftCase> &info) { return info.param.name; });

} // namespace
