// The example preview sheet driven as a user would: the tour steps, the month
// navigation, cards, rows and every way out.

#include "bill_row.h"
#include "card_button.h"
#include "example_preview.h"
#include "keyboard_focus.h"
#include "sheet_host.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own window and a
// preview as first opened, whatever the test before it did.
class ExamplePreviewTest : public testing::Test {
protected:
    ExamplePreviewTest()
    {
        window.resize(1280, 900);
        host = new SheetHost(&window);
        preview = new ExamplePreview;
        host->present(preview);
        window.show();
        // Handles the events queued by showing the window, so layout and focus are settled before
        // a test begins.
        QCoreApplication::processEvents();
    }

    // Looks up a descendant by object name and type, and gives null when there is none, which the
    // tests also use to show that a card or story is not open. Look a widget up again after an
    // action instead of keeping the old pointer.
    template <class T = QWidget>
    T *find(const QString &name) const
    {
        return preview->findChild<T *>(name);
    }

    // A missing label reads as empty text, so the caller's comparison fails with a message instead
    // of crashing on a null pointer.
    QString text(const QString &name) const
    {
        auto *label = find<QLabel>(name);
        return label ? label->text() : QString();
    }

    // Works for push buttons, cards and bill rows alike through QAbstractButton. A click on a
    // disabled button does nothing. The assertion leaves only this helper, so the calling test
    // records the failure and carries on.
    void click(const QString &name)
    {
        auto *button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        QCoreApplication::processEvents();
    }

    QWidget window;
    SheetHost *host;
    ExamplePreview *preview;
};

TEST_F(ExamplePreviewTest, OpensOnNovemberWithNothingOpenOrExplored)
{
    // Months are numbered from zero: October is 0, November 1 and December 2.
    EXPECT_EQ(preview->month(), 1);
    EXPECT_EQ(text("monthName"), "November 2026");
    EXPECT_EQ(find<QPushButton>("stepOneButton")->text(), "Step 1 · Explore your month");
    EXPECT_EQ(find<QPushButton>("stepTwoButton")->text(), "Step 2 · Open a bill");
    EXPECT_EQ(find("detailCard"), nullptr);
    EXPECT_EQ(find("billStory"), nullptr);
    EXPECT_EQ(text("storyAnswer"), "Add £200.00");
    EXPECT_EQ(find("storyAnswer")->property("tone").toString(), "coral");
}

// The step moves one month on, but from December it returns to November, not October: 1 to 2, 2 to
// 1, then 0 to 1. Its label changes once another month has been seen.
TEST_F(ExamplePreviewTest, StepOneCyclesThroughDecemberAndBackToNovember)
{
    click("stepOneButton");
    EXPECT_EQ(preview->month(), 2);
    EXPECT_EQ(find<QPushButton>("stepOneButton")->text(), "Step 1 · Month explored");
    click("stepOneButton");
    EXPECT_EQ(preview->month(), 1);
    preview->changeMonth(0);
    click("stepOneButton");
    EXPECT_EQ(preview->month(), 1);
}

TEST_F(ExamplePreviewTest, MonthButtonsStopAtTheEnds)
{
    click("previousMonthButton");
    EXPECT_EQ(preview->month(), 0);
    EXPECT_FALSE(find<QPushButton>("previousMonthButton")->isEnabled());
    EXPECT_EQ(text("monthName"), "October 2026");
    preview->changeMonth(2);
    EXPECT_FALSE(find<QPushButton>("nextMonthButton")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("previousMonthButton")->isEnabled());
}

// Unlike a bill row, this button is no toggle: a second press must not close the story it opened.
TEST_F(ExamplePreviewTest, StepTwoOpensCouncilTaxAndPressedAgainLeavesItOpen)
{
    click("stepTwoButton");
    EXPECT_EQ(preview->expanded(), QStringLiteral("Council tax"));
    EXPECT_EQ(preview->month(), 1);
    EXPECT_EQ(find<QPushButton>("stepTwoButton")->text(), "Step 2 · Bill explored");
    ASSERT_NE(find("billStory"), nullptr);
    click("stepTwoButton");
    EXPECT_EQ(preview->expanded(), QStringLiteral("Council tax"));
}

// One row is open at a time, so opening Water closes Energy, and pressing the open row again
// leaves none. expanded() is then empty, which is not the same as holding an empty name.
TEST_F(ExamplePreviewTest, RowsToggleAndMoveTheOpening)
{
    click("billRowButton_Energy");
    EXPECT_EQ(preview->expanded(), QStringLiteral("Energy"));
    EXPECT_TRUE(preview->exploredBill());
    click("billRowButton_Water");
    EXPECT_EQ(preview->expanded(), QStringLiteral("Water"));
    click("billRowButton_Water");
    EXPECT_FALSE(preview->expanded());
    EXPECT_EQ(find<BillRow>("billRowButton_Energy")->accessibleName(),
              "Payment day 10, Energy, due £120.00, paid —, left this month £120.00, left to pay overall —, "
              "Funding needed");
}

// Cards follow the same rule as rows: another card replaces the open detail and the same card
// closes it. A month change clears both, and it counts as exploring even though the step button
// was not pressed.
TEST_F(ExamplePreviewTest, CardsToggleTheirDetailAndAMonthChangeClosesDetailAndRow)
{
    click("metricCard_weeks");
    EXPECT_EQ(preview->detail(), QStringLiteral("weeks"));
    ASSERT_NE(find("detailCard"), nullptr);
    click("metricCard_attention");
    EXPECT_EQ(preview->detail(), QStringLiteral("attention"));
    click("metricCard_attention");
    EXPECT_FALSE(preview->detail());

    click("metricCard_forecast");
    click("billRowButton_Energy");
    click("nextMonthButton");
    EXPECT_FALSE(preview->detail());
    EXPECT_FALSE(preview->expanded());
    EXPECT_EQ(find<QPushButton>("stepOneButton")->text(), "Step 1 · Month explored");
}

TEST_F(ExamplePreviewTest, OtherSectionShowsInOctoberOnly)
{
    // Searches afresh on each call, because the section cards depend on the month shown. The lists
    // compare in order, so the sections must also come in this sequence.
    const auto sectionNames = [this] {
        QStringList names;
        for (QWidget *card : preview->findChildren<QWidget *>("sectionCard"))
            names << card->accessibleName();
        return names;
    };
    EXPECT_EQ(sectionNames(), QStringList({"Household, 7 bills", "Subscriptions & leisure, 2 bills"}));
    preview->changeMonth(0);
    EXPECT_EQ(sectionNames(),
              QStringList({"Household, 7 bills", "Subscriptions & leisure, 2 bills", "Other, 1 bill"}));
}

TEST_F(ExamplePreviewTest, AMonthButtonThatDisablesItselfHandsTheFocusToItsNeighbour)
{
    // Set up before the first key press, since a spy counts only the signals sent after it was
    // made.
    QSignalSpy finished(preview, &ExamplePreview::finished);
    auto *previous = find<QPushButton>("previousMonthButton");
    // Space goes to the focused button. Reaching October disables that very button, so the focus
    // has to move, and if it landed on a button that closes the sheet, the next Space would end
    // the preview.
    previous->setFocus(Qt::TabFocusReason);
    QTest::keyClick(previous, Qt::Key_Space);
    QCoreApplication::processEvents();
    ASSERT_EQ(preview->month(), 0);
    EXPECT_FALSE(find<QPushButton>("previousMonthButton")->isEnabled());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "nextMonthButton");

    // The next key press acts where the focus shows, and the preview stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(preview->month(), 1);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(host->topContent(), preview);
}

TEST_F(ExamplePreviewTest, AFocusedCardShowsARingOnlyForTheKeyboard)
{
    auto *card = find<CardButton>("metricCard_forecast");
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton);
    QCoreApplication::processEvents();
    // Fetched again because the click opened the detail and may have replaced the card. The focus
    // must be on the card now in place, but without a ring, since the mouse put it there.
    card = find<CardButton>("metricCard_forecast");
    EXPECT_TRUE(card->hasFocus());
    EXPECT_FALSE(showsFocusRing(card));
    QTest::keyClick(card, Qt::Key_Shift, Qt::ShiftModifier); // a modifier alone is no keyboard use
    EXPECT_FALSE(showsFocusRing(card));
    QTest::keyClick(card, Qt::Key_Return);
    QCoreApplication::processEvents();
    card = find<CardButton>("metricCard_forecast");
    EXPECT_EQ(preview->detail(), std::nullopt); // Return toggled the detail closed again
    EXPECT_TRUE(card->hasFocus());
    EXPECT_TRUE(showsFocusRing(card));
}

TEST_F(ExamplePreviewTest, EveryWayOutClosesTheSheet)
{
    for (const char *exit : {"bannerCreateButton", "closeButton", "stepThreeButton", "closingCreateButton", "escape"}) {
        // Each way out ends its preview, so every pass presents a new one on the same host. The
        // spy has to see exactly one finished signal: none means the exit is dead, two that it
        // fired twice.
        auto *fresh = new ExamplePreview;
        host->present(fresh);
        QCoreApplication::processEvents();
        QSignalSpy finished(fresh, &ExamplePreview::finished);
        // Wrapped in QByteArray to compare the characters; comparing two plain char pointers would
        // compare addresses. Escape has no button to click, so the key is sent to a focused button
        // inside the sheet.
        if (QByteArray(exit) == "escape") {
            fresh->findChild<QPushButton *>("stepTwoButton")->setFocus();
            QTest::keyClick(fresh->findChild<QPushButton *>("stepTwoButton"), Qt::Key_Escape);
        } else {
            fresh->findChild<QAbstractButton *>(exit)->click();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.count(), 1) << exit;
        EXPECT_NE(host->topContent(), fresh) << exit;
    }
}

} // namespace
