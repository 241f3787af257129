// The editor as the home screen opens it: a step of the manual setup opens
// it in first-run mode, and saving there stores the record and returns to
// the setup.

#include "event_waits.h"
#include "item_editor_sheet.h"

#include "fake_store.h"
#include "home.h"
#include "labelled_entry.h"
#include "plain_header_parts.h"
#include "sheet_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Runs the first-run path through a real Home window: a click on step 2 of the manual setup opens
// the editor made by itemEditorSheet, typed text fills its fields, and Save stores an income
// record, closes the sheet and leaves the setup page showing.
TEST(ItemEditorSheet, ASetupStepOpensTheEditorAndItsSaveReturnsToTheSetup)
{
    QTemporaryDir dir;
    // Kept in a temporary directory, so the user's own preferences are neither read nor changed.
    QSettings settings(dir.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
    FakeStore store;
    store.publishMonth(QDate(2026, 3, 1));
    HomeOptions options;
    addPlainHeaderParts(options.parts);
    options.settings = &settings;
    // Pins today inside the published month, so the editor does not follow the real clock.
    options.today = [] { return QDate(2026, 3, 10); };
    options.parts.editor = itemEditorSheet;
    Home home(store, std::move(options));
    home.resize(1280, 900);
    home.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    home.setManualStart(true);

    QTest::mouseClick(home.findChild<QWidget *>(QStringLiteral("setupStep2")), Qt::LeftButton);
    ASSERT_EQ(home.sheetHost()->count(), 1);
    QWidget *editor = home.sheetHost()->topContent();
    EXPECT_EQ(editor->findChild<QLabel *>(QStringLiteral("editorTitle"))->text(),
              QStringLiteral("Step 2: Add regular income"));
    auto *save = editor->findChild<QPushButton *>(QStringLiteral("saveButton"));
    EXPECT_EQ(save->text(), QStringLiteral("Save and return to setup"));

    QTest::keyClicks(editor->findChild<QLineEdit *>(QStringLiteral("nameField")), QStringLiteral("Employer"));
    QTest::keyClicks(editor->findChild<QLineEdit *>(QStringLiteral("amountField")), QStringLiteral("2400"));
    save->click();
    // The store is read after this wait, because the sheet closes once the save has ended.
    ASSERT_TRUE(waitUntil([&] { return home.sheetHost()->count() == 0; }));
    ASSERT_EQ(store.saved.size(), 1u);
    EXPECT_EQ(store.saved[0].kind, QStringLiteral("income"));
    // 2400 is typed in pounds and stored in pence: 2400 × 100 = 240000.
    EXPECT_EQ(store.saved[0].amount, 240000);
    EXPECT_EQ(home.page()->objectName(), QStringLiteral("manualSetupPage"));
}
