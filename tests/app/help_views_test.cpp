/*
 * Drives the help sheet and the context help button with simulated clicks and keys, then reads the
 * outcome from child widgets found by object name. The sheet tests ask a question or press a
 * control and compare the topic ids gathered from the rows, both those listed and those showing an
 * answer. Rows can be replaced during a test, so deferred deletions are delivered before rows are
 * collected. Tests of closing and focus put the sheet in a SheetHost inside a real window, while
 * the button tests inspect the popover it opens.
 */
#include "context_help.h"
#include "event_waits.h"
#include "help_centre.h"
#include "help_topic_row.h"
#include "qt_print.h"
#include "sheet_host.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Ids are the row object names without their prefix, so "helpTopic_sharing" gives "sharing". They
// come in the order findChildren returns the rows, and the list comparisons below depend on that
// order.
QStringList shownTopics(const HelpCentre &centre)
{
    // An object passed to deleteLater stays a child until its deferred delete is delivered, and no
    // event loop runs here to do that. Without this call, a replaced row could be counted beside
    // its successor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList ids;
    for (const HelpTopicRow *row : centre.findChildren<HelpTopicRow *>())
        ids.append(row->objectName().mid(QStringLiteral("helpTopic_").size()));
    return ids;
}

// A row counts as open when it has a topicAnswer label among its descendants. The test is whether
// the label exists, not whether it is visible.
QStringList openTopics(const HelpCentre &centre)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList ids;
    for (const HelpTopicRow *row : centre.findChildren<HelpTopicRow *>())
        if (row->findChild<QLabel *>(QStringLiteral("topicAnswer")))
            ids.append(row->objectName().mid(QStringLiteral("helpTopic_").size()));
    return ids;
}

// Clearing first makes each question independent of text left by an earlier one, because keyClicks
// types into whatever the field already holds. Return submits the question.
void ask(HelpCentre &centre, const QString &question)
{
    auto *field = centre.findChild<QLineEdit *>(QStringLiteral("questionField"));
    field->clear();
    QTest::keyClicks(field, question);
    QTest::keyClick(field, Qt::Key_Return);
}

TEST(HelpCentreView, SearchFiltersAndOpensTheMatches)
{
    HelpCentre centre;
    centre.show();
    // This is the full number of topics, so adding or removing one means changing each check for
    // 14.
    EXPECT_EQ(shownTopics(centre).size(), 14);
    EXPECT_TRUE(openTopics(centre).isEmpty());
    auto *allTopics = centre.findChild<QPushButton *>(QStringLiteral("allTopicsButton"));
    EXPECT_FALSE(allTopics->isVisible());

    ask(centre, QStringLiteral("Has my housemate paid?"));
    EXPECT_EQ(shownTopics(centre), (QStringList{"sharing", "payment"}));
    EXPECT_EQ(openTopics(centre), (QStringList{"sharing", "payment"}));
    EXPECT_TRUE(allTopics->isVisible());

    // Closing a row by hand keeps the list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Looked up only after the search, because the rows from before it may have been replaced.
    auto *sharing = centre.findChild<HelpTopicRow *>(QStringLiteral("helpTopic_sharing"));
    auto *toggle = sharing->findChild<HelpTopicToggle *>();
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Hide answer: Who has paid their share?"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(shownTopics(centre), (QStringList{"sharing", "payment"}));
    EXPECT_EQ(openTopics(centre), (QStringList{"payment"}));

    // The button is the one found before the search, so it has to outlive every change to the
    // list.
    QTest::mouseClick(allTopics, Qt::LeftButton);
    EXPECT_EQ(shownTopics(centre).size(), 14);
    EXPECT_TRUE(openTopics(centre).isEmpty());
    EXPECT_TRUE(centre.findChild<QLineEdit *>(QStringLiteral("questionField"))->text().isEmpty());
    EXPECT_FALSE(allTopics->isVisible());
}

// A question without a match falls back to the full list with every row closed, and adds a hint
// label.
TEST(HelpCentreView, NoMatchShowsTheHintAboveEveryTopic)
{
    HelpCentre centre;
    centre.show();
    ask(centre, QStringLiteral("xyz"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *hint = centre.findChild<QLabel *>(QStringLiteral("noMatchLabel"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QStringLiteral("No exact topic found. Try a shorter phrase such as ‘payment’, ‘annual bill’ "
                                           "or ‘backup’. Browse all topics below."));
    EXPECT_EQ(shownTopics(centre).size(), 14);
    EXPECT_TRUE(openTopics(centre).isEmpty());
}

TEST(HelpCentreView, DoneAndClickOutsideCloseItsSheet)
{
    QWidget window;
    window.resize(1280, 900);
    SheetHost host(&window);
    window.show();
    host.present(new HelpCentre);
    auto *centre = host.findChild<HelpCentre *>();
    QTest::mouseClick(centre->findChild<QPushButton *>(QStringLiteral("doneButton")), Qt::LeftButton);
    EXPECT_EQ(host.count(), 0);

    host.present(new HelpCentre);
    // The point is 20 pixels from the left and bottom edges of the 1280 by 900 window, clear of
    // the sheet. childAt picks the widget a user would hit there. The click position is relative
    // to that widget, so it equals the host point only if the widget starts at the host's origin.
    QTest::mouseClick(host.childAt(QPoint(20, 880)), Qt::LeftButton, {}, QPoint(20, 880));
    EXPECT_EQ(host.count(), 0) << "help closes on a click outside without asking";
}

TEST(HelpCentreView, KeyboardOpensARowKeepsItsFocusAndEscapeClosesFromThere)
{
    QWidget window;
    window.resize(1280, 900);
    SheetHost host(&window);
    window.show();
    // Qt reports a focus widget only while a window of the application is active, so the focus
    // checks below need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    host.present(new HelpCentre);
    auto *centre = host.findChild<HelpCentre *>();
    EXPECT_EQ(QApplication::focusWidget(), centre->findChild<QLineEdit *>(QStringLiteral("questionField")))
        << "the sheet opens ready for a question";

    // Tab down to the first topic and open it with Space: the row is rebuilt
    // open, and the focus stays on it rather than falling out of the sheet.
    while (!qobject_cast<HelpTopicToggle *>(QApplication::focusWidget()))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(openTopics(*centre).size(), 1);
    // The toggle is taken from the focus again because opening the row replaced the one that
    // received Space.
    auto *toggle = qobject_cast<HelpTopicToggle *>(QApplication::focusWidget());
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->accessibleName().startsWith(QStringLiteral("Hide answer: ")));

    QTest::keyClick(toggle, Qt::Key_Escape);
    EXPECT_EQ(host.count(), 0);
}

TEST(ContextHelpButton, OpensItsTopicAndClosesWithGotIt)
{
    QWidget window;
    ContextHelp help(QStringLiteral("dates"), &window);
    window.show();
    EXPECT_EQ(help.toolTip(), QStringLiteral("Explain this step"));
    QTest::mouseClick(&help, Qt::LeftButton);
    QWidget *popover = help.popover();
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->findChild<QLabel *>(QStringLiteral("topicQuestion"))->text(),
              QStringLiteral("Which date should I enter for a bill?"));
    QTest::mouseClick(popover->findChild<QPushButton *>(QStringLiteral("gotItButton")), Qt::LeftButton);
    // The popover may go away only after events have run, so its absence is waited for rather than
    // checked at once.
    EXPECT_TRUE(waitUntil([&] { return help.popover() == nullptr; }));

    // It opens again on the next click, with the same topic.
    QTest::mouseClick(&help, Qt::LeftButton);
    ASSERT_NE(help.popover(), nullptr);
    EXPECT_NE(help.popover()->findChild<QLabel *>(QStringLiteral("topicAnswer")), nullptr);
}

// An unknown id still gives a popover, but one without any label, so callers of popover() get a
// widget here and not null.
TEST(ContextHelpButton, UnknownTopicOpensAnEmptyPopover)
{
    QWidget window;
    ContextHelp help(QStringLiteral("no-such-topic"), &window);
    window.show();
    QTest::mouseClick(&help, Qt::LeftButton);
    ASSERT_NE(help.popover(), nullptr);
    EXPECT_TRUE(help.popover()->findChildren<QLabel *>().isEmpty());
}

} // namespace
