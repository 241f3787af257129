/*
 * Checks which records the collection lists show, the title and face a collection kind gets, and
 * the records built for sending. The list tests read one mixed household, so each proves both what
 * is kept and what is filtered out. The buffer tests go from typed text to a settings record or an
 * error, and from stored pence back to the text of the field.
 */
#include "collection_lists.h"

#include "panel_records.h"
#include "planner_cards.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// Flattens each row to its title and amount, so that one list comparison checks content, order and
// count together.
QStringList titles(const std::vector<CollectionRow> &rows)
{
    QStringList list;
    for (const CollectionRow &row : rows)
        list << row.title + QStringLiteral(" ") + row.amount;
    return list;
}

// A household with one of everything, deleted and current, in a deliberate
// order the lists must keep.
std::vector<Item> household()
{
    Item pot = account(3, QStringLiteral("Holiday pot"), 5000, 0);
    Item deletedAccount = account(4, QStringLiteral("Old bank"), 100);
    deletedAccount.active = false;
    // A missing balance is not a zero balance: the account is still listed, with a dash for its
    // amount.
    Item noBalance = account(5, QStringLiteral("Joint"), std::nullopt);
    Item deletedSettings = record(QStringLiteral("settings"), 6, QString(), false);
    Item allocation = record(QStringLiteral("allocation"), 7, QStringLiteral("Car repairs"));
    allocation.amount = 30000;
    return {account(1, QStringLiteral("Main"), 120000),
            record(QStringLiteral("bill"), 2, QStringLiteral("Gas"), false),
            pot,
            deletedAccount,
            noBalance,
            deletedSettings,
            allocation,
            record(QStringLiteral("allocation"), 8, QString(), false),
            record(QStringLiteral("goal"), 9, QStringLiteral("Bike"), false),
            record(QStringLiteral("income"), 10, QStringLiteral("Salary"), false),
            record(QStringLiteral("settings"), 11)};
}

} // namespace

TEST(CollectionLists, AccountsListCurrentAccountsAndPotsWithTheirBalances)
{
    EXPECT_EQ(titles(accountRows(household())),
              (QStringList{"Main £1,200.00", "Holiday pot £50.00", "Joint —"}));
}

TEST(CollectionLists, AllocationsListOnlyCurrentOnesWithTheSumKeptBack)
{
    EXPECT_EQ(titles(allocationRows(household())), QStringList{"Car repairs £300.00"});
}

TEST(CollectionLists, DeletedEntriesKeepSnapshotOrderAndNeverShowSettings)
{
    const std::vector<CollectionRow> rows = deletedRows(household());
    QStringList ids;
    for (const CollectionRow &row : rows)
        ids << QString::number(*row.record.id) + QStringLiteral(":") + row.title;
    // Record 8 has an empty name and shows as Untitled. Settings record 6 is inactive too, yet
    // must be missing here.
    EXPECT_EQ(ids, (QStringList{"2:Gas", "4:Old bank", "8:Untitled", "9:Bike", "10:Salary"}));
}

struct KindCase {
    const char *name;
    QString kind;
    QString title;
    CollectionFace face;
};

void PrintTo(const KindCase &c, std::ostream *out) { *out << c.name; }

class CollectionKind : public testing::TestWithParam<KindCase> {};

TEST_P(CollectionKind, ChoosesTitleAndFace)
{
    EXPECT_EQ(collectionTitle(GetParam().kind), GetParam().title);
    EXPECT_EQ(collectionFace(GetParam().kind), GetParam().face);
}

const KindCase kindCases[] = {
    {"accounts", "accounts", "Your accounts", CollectionFace::Accounts},
    {"reserves", "reserves", "Keep some money back", CollectionFace::Reserves},
    {"tools", "tools", "Settings & backups", CollectionFace::Settings},
    // An unknown kind: the settings title over the reserves face.
    {"unknown", "elsewhere", "Settings & backups", CollectionFace::Reserves},
};
INSTANTIATE_TEST_SUITE_P(Collections, CollectionKind, testing::ValuesIn(kindCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct BufferCase {
    const char *name;
    bool hasSettings;
    QString typed;
    // Expected pence. It is empty for a refused text, where it is not compared, and for an emptied
    // field, where the sent record must hold no buffer.
    std::optional<Pence> buffer;
    QString error;
};

void PrintTo(const BufferCase &c, std::ostream *out) { *out << c.name; }

class BufferRecord : public testing::TestWithParam<BufferCase> {};

TEST_P(BufferRecord, SendsOnlyTheBufferChange)
{
    const BufferCase &c = GetParam();
    Item settings = record(QStringLiteral("settings"), 11);
    // A stored value that no row types, so a buffer left unchanged by mistake makes the comparison
    // fail.
    settings.buffer = 9900;
    settings.home_checklist = QMap<QString, QString>{{QStringLiteral("tv"), QStringLiteral("check")}};
    // The account comes first, so the settings record has to be found by its kind and not by its
    // position.
    std::vector<Item> items{account(1, QStringLiteral("Main"), 100)};
    if (c.hasSettings)
        items.push_back(settings);

    const std::variant<Item, AppError> result = bufferRecord(items, c.typed);
    if (!c.error.isEmpty()) {
        // ASSERT rather than EXPECT, because std::get throws when the variant holds the other
        // alternative.
        ASSERT_TRUE(std::holds_alternative<AppError>(result));
        EXPECT_EQ(std::get<AppError>(result).message(), c.error);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<Item>(result));
    const Item &sent = std::get<Item>(result);
    EXPECT_EQ(sent.kind, QStringLiteral("settings"));
    EXPECT_EQ(sent.buffer, c.buffer);
    if (c.hasSettings) {
        // Every other field of the stored record travels unchanged.
        EXPECT_EQ(sent.id, settings.id);
        EXPECT_EQ(sent.home_checklist, settings.home_checklist);
    } else {
        // With no stored settings the record is a new one, and these fields must be absent, not
        // blank or false.
        EXPECT_FALSE(sent.id.has_value());
        EXPECT_FALSE(sent.name.has_value());
        EXPECT_FALSE(sent.active.has_value());
        EXPECT_FALSE(sent.home_checklist.has_value());
    }
}

// The pound sign and a well-placed comma are accepted, so "£1,250.50" becomes 125050 pence, while
// "1,23" is refused. Blank text is no error: it removes the stored 9900 and is not read as zero.
const BufferCase bufferCases[] = {
    {"newSettingsWithOnlyTheBuffer", false, "250", 25000, ""},
    {"existingSettingsUpdated", true, "£1,250.50", 125050, ""},
    {"emptiedFieldDropsTheKey", true, "  ", std::nullopt, ""},
    {"threeDecimalsRefused", false, "12.345", std::nullopt, "Enter pounds with up to two decimal places."},
    {"badGroupingRefused", true, "1,23", std::nullopt, "Enter pounds and pence, for example 1234.56."},
};
INSTANTIATE_TEST_SUITE_P(Collections, BufferRecord, testing::ValuesIn(bufferCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CollectionLists, BufferFieldShowsTheFirstCurrentSettingsBuffer)
{
    // The inactive record comes first with a buffer of its own, so a lookup that ignored the
    // active flag would show 1.00 in place of 250.00. When it is the only record, the field is
    // empty.
    Item old = record(QStringLiteral("settings"), 1, QString(), false);
    old.buffer = 100;
    Item current = record(QStringLiteral("settings"), 2);
    current.buffer = 25000;
    EXPECT_EQ(bufferFieldText({old, current}), QStringLiteral("250.00"));
    EXPECT_EQ(bufferFieldText({old}), QString());
}

TEST(CollectionLists, NewRecordsCarryOnlyTheirStartingFields)
{
    const Item accountRecord = newBankAccount(QDate(2026, 11, 25));
    EXPECT_EQ(accountRecord.kind, QStringLiteral("account"));
    // An empty optional never equals a value, so this proves that the name is present but blank.
    EXPECT_EQ(accountRecord.name, QString(""));
    EXPECT_EQ(accountRecord.active, true);
    EXPECT_EQ(accountRecord.balance_date, QStringLiteral("2026-11-25"));
    EXPECT_FALSE(accountRecord.id.has_value());

    const Item allocation = newAllocationRecord();
    EXPECT_EQ(allocation.kind, QStringLiteral("allocation"));
    EXPECT_EQ(allocation.name, QString(""));
    EXPECT_EQ(allocation.active, true);
    EXPECT_FALSE(allocation.balance_date.has_value());
}
