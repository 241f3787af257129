/*
 * Drives a real MainWindow through its opening overlay, its keyboard commands and its sheets, with
 * a plain line edit as the content. The fixture hands the window a callback that counts its calls
 * and returns the loading flag, so a test holds the opening back or releases it by changing that
 * flag. The opening advances on the event loop, which is why tests wait on conditions before they
 * check what follows. Commands are sent as key presses to the window and observed through signal
 * spies or the window's visibility.
 */
#include "main_window.h"
#include "event_waits.h"
#include "motion.h"
#include "opening_overlay.h"
#include "sheet_host.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The opening's timeline runs at a fiftieth of its real speed here.
class MainWindowTest : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs against a window that
    // was not exposed.
    void SetUp() override
    {
        // Set before the window is built, so that the opening it starts already runs on the short
        // timeline.
        setAnimationTimeScale(0.02);
        content = new QLineEdit;
        content->setObjectName(QStringLiteral("homeStandIn"));
        window = std::make_unique<MainWindow>(content, [this] {
            ++polls;
            return loading;
        });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The scale is global, so it goes back to 1.0 for whichever test runs next in this process.
    void TearDown() override { setAnimationTimeScale(1.0); }

    // While true, the opening is told that loading goes on and may not complete.
    bool loading = true;
    int polls = 0;
    QLineEdit *content = nullptr;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, OpensAtDefaultSizeAndNeverBelowTheMinimum)
{
    EXPECT_EQ(window->size(), QSize(1280, 900));
    // Asks for less than the minimum both ways; the central widget is then measured, because the
    // promised 1140 by 780 is for the content area.
    window->resize(600, 400);
    QApplication::processEvents();
    EXPECT_GE(window->centralWidget()->width(), 1140);
    EXPECT_GE(window->centralWidget()->height(), 780);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tallowmere"));
}

TEST_F(MainWindowTest, OpeningWaitsForLoadingThenLetsTheContentIn)
{
    ASSERT_TRUE(window->showingOpening());
    EXPECT_FALSE(content->isEnabled());
    // Clicks land on the opening, not on the content beneath it.
    QTest::mouseClick(window->opening(), Qt::LeftButton, {}, QPoint(640, 450));
    EXPECT_FALSE(content->hasFocus());

    // Three polls with loading still true show that the opening keeps asking after it has settled,
    // instead of completing on its own.
    ASSERT_TRUE(waitUntil([this] { return polls >= 3; }));
    EXPECT_TRUE(window->opening()->settled());
    EXPECT_FALSE(window->opening()->hasCompleted()) << "still loading";
    EXPECT_TRUE(window->showingOpening());

    loading = false;
    // Two stages end here in order: showingOpening() turns false and the content is enabled, while
    // the overlay object lives on until opening() returns null.
    ASSERT_TRUE(waitUntil([this] { return !window->showingOpening(); }));
    EXPECT_TRUE(content->isEnabled());
    EXPECT_TRUE(waitUntil([this] { return window->opening() == nullptr; })) << "the overlay fades and goes";
}

TEST_F(MainWindowTest, ReplayStartsAFreshOpeningAndKeepsTheContentsState)
{
    loading = false;
    // Waits for the first overlay to be gone entirely, so that the shortcut below has to create a
    // new one.
    ASSERT_TRUE(waitUntil([this] { return window->opening() == nullptr; }));
    content->setText(QStringLiteral("kept"));

    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(window->showingOpening());
    // QPointer turns null when the overlay is destroyed, which lets the test look at it after the
    // replay.
    QPointer<OpeningOverlay> first = window->opening();
    EXPECT_FALSE(first->assembled());
    // A replay while the opening shows drops the old one: it never completes.
    QSignalSpy firstCompleted(first.data(), &OpeningOverlay::completed);
    window->replayOpening();
    // No events are processed since the replay, so the old overlay has to be destroyed within the
    // call itself.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(firstCompleted.count(), 0);
    ASSERT_TRUE(waitUntil([this] { return !window->showingOpening(); }));
    EXPECT_EQ(content->text(), QStringLiteral("kept"));
}

TEST_F(MainWindowTest, HelpCommandAsksForHelp)
{
    QSignalSpy help(window.get(), &MainWindow::helpRequested);
    auto *action = window->findChild<QAction *>(QStringLiteral("showHelpAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Tallowmere Help"));
    EXPECT_TRUE(action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Question)));
    window->activateWindow();
    // Shift is held as well, as on keyboards where the question mark needs it, and the action must
    // still fire exactly once.
    QTest::keyClick(window.get(), Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(help.count(), 1);
}

TEST_F(MainWindowTest, CtrlQQuitsByClosingTheWindow)
{
    auto *action = window->findChild<QAction *>(QStringLiteral("quitAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    window->activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so the key press has to
    // wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Closing the one window is the road that stops the records engine.
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, ReloadCommandAsksForReload)
{
    QSignalSpy reload(window.get(), &MainWindow::reloadRequested);
    auto *action = window->findChild<QAction *>(QStringLiteral("reloadAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Reload"));
    window->activateWindow();
    // Differs from the replay shortcut by Shift alone, so the two must stay separate key
    // sequences.
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(reload.count(), 1);
}

TEST_F(MainWindowTest, OpeningStaysAboveSheets)
{
    // Loading is still true, so the sheet is presented while the opening covers the window;
    // childAt() then reports the topmost widget at the centre.
    window->sheetHost()->present(new QLineEdit);
    QPointer<OpeningOverlay> overlay = window->opening();
    ASSERT_TRUE(overlay);
    const QPoint centre = window->centralWidget()->rect().center();
    EXPECT_EQ(window->centralWidget()->childAt(centre), overlay.data());
}

} // namespace
