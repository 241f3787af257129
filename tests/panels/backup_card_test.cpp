/*
 * Checks how the store's backup state is turned into the card that is drawn for it. Each row pairs
 * a BackupState with the card expected from it, and the test builds the model once and compares it
 * field by field. The rows hold no colours: a flag selects the coral set or the mint and green
 * one.
 */
#include "backup_card.h"

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// The card carries opacity in fields of its own, which the test checks separately.
bool same(const PaletteColour &a, const PaletteColour &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

struct CardCase {
    const char *name;
    BackupState state;
    bool visible;
    BackupCardIcon icon;
    QString title;
    bool progress;
    QString result;
    QString fileName;
    bool errorColours;
};

// GoogleTest finds this through the argument's namespace and prints the row's name on failure
// instead of the bytes of the struct.
void PrintTo(const CardCase &c, std::ostream *out) { *out << c.name; }

class BackupCard : public testing::TestWithParam<CardCase> {};

TEST_P(BackupCard, FollowsTheStoresBackupFields)
{
    const CardCase &c = GetParam();
    const BackupCardModel card = backupCardModel(c.state);
    EXPECT_EQ(card.visible, c.visible);
    // A hidden card is checked no further, so the remaining values of the idle row have no effect.
    if (!c.visible)
        return;
    EXPECT_EQ(card.icon, c.icon);
    EXPECT_EQ(card.title, c.title);
    EXPECT_EQ(card.progress, c.progress);
    EXPECT_EQ(card.result, c.result);
    EXPECT_EQ(card.fileName, c.fileName);
    EXPECT_EQ(card.canReveal, !c.fileName.isEmpty());
    if (c.errorColours) {
        EXPECT_TRUE(same(card.fill, palette::coral));
        EXPECT_DOUBLE_EQ(card.fillOpacity, 0.08);
        EXPECT_TRUE(same(card.border, palette::coral));
    } else {
        EXPECT_TRUE(same(card.fill, palette::mint));
        EXPECT_DOUBLE_EQ(card.fillOpacity, 1.0);
        EXPECT_TRUE(same(card.border, palette::green));
    }
    EXPECT_DOUBLE_EQ(card.borderOpacity, 0.22);
    // The icon colour follows the icon and not the error flag: a spinner shown after an error
    // stays green on a coral card.
    EXPECT_TRUE(same(card.iconColour, c.icon == BackupCardIcon::Warning ? palette::coral : palette::green));
}

// Must stay above cardCases, which copies it: objects in one source file are initialised in order
// of definition.
const QString savedAt = QStringLiteral("Local backup saved and verified · 10:04");

const CardCase cardCases[] = {
    {"idleWithoutResult", {}, false, BackupCardIcon::Check, "", false, "", "", false},
    {"localBackupRunning", {"Creating your local records backup…", "", false, std::nullopt}, true,
     BackupCardIcon::Spinner, "Creating your local records backup…", true, "", "", false},
    {"localBackupDone", {"", savedAt, false, QString("/data/backups/records-20261125T100400Z.sqlite3")}, true,
     BackupCardIcon::Check, "Backup complete", false, savedAt, "records-20261125T100400Z.sqlite3", false},
    {"checkFailed", {"", "The backup did not pass its integrity check.", true, std::nullopt}, true,
     BackupCardIcon::Warning, "Backup could not be completed", false, "The backup did not pass its integrity check.",
     "", true},
    {"checkWithoutFile", {"", "Backup checked successfully · your records are unchanged · 10:05", false, std::nullopt},
     true, BackupCardIcon::Check, "Backup complete", false,
     "Backup checked successfully · your records are unchanged · 10:05", "", false},
    // The colours follow the error flag even while an operation runs.
    {"runningAfterAnError", {"Checking your latest backup in a separate copy…", "", true, std::nullopt}, true,
     BackupCardIcon::Spinner, "Checking your latest backup in a separate copy…", true, "", "", true},
};
INSTANTIATE_TEST_SUITE_P(Backups, BackupCard, testing::ValuesIn(cardCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
