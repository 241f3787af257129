// The home guide sheet on the home screen, against a stand-in Store: which
// tab it opens on, the before-payday checks it makes, the failure line, the
// editor it opens and the checklist marks it saves.

#include "fake_store.h"
#include "event_waits.h"
#include "focus_pictures.h"
#include "held_store.h"
#include "home.h"
#include "home_guide.h"
#include "keyboard_focus.h"
#include "panel_routes.h"
#include "plain_header_parts.h"
#include "sheet_host.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the guide as a user would, opening panels, clicking buttons and pressing keys, then reads
// the labels, the focus and what the Store was asked for or given to save. `HomeGuideTest` builds
// a whole Home over a FakeStore whose before-payday reply is set in advance, and `open` returns
// the guide on top of the sheet host. Events are processed after most actions, so that queued work
// is done before the checks. The overlap test builds its own Home over a HeldStore, as it has to
// choose the order of the replies. `count` tells how many calls an endpoint received.
int count(const FakeStore &store, const QString &endpoint)
{
    return static_cast<int>(std::count_if(store.calls.cbegin(), store.calls.cend(),
                                          [&endpoint](const auto &call) { return call.first == endpoint; }));
}

class HomeGuideTest : public testing::Test {
protected:
    // The order of these members matters, as they are destroyed from the last to the first: Home
    // goes before the Store and settings it was built on, and the folder holding the settings file
    // goes last.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    FakeStore store;
    std::unique_ptr<Home> home;
    std::vector<EditTarget> editors;

    void SetUp() override
    {
        store.publishMonth(QDate(2026, 11, 1));
        store.publishLoading(false);
        // Set before a guide is opened, because opening on the before-payday tab asks at once. The
        // amounts are pence, and the reply names no shortfall.
        store.callReplies.insert(QStringLiteral("before-payday"),
                                 R"({"ready":true,"safe":12345,"reserved":1000,"buffer":0,"reasons":[]})");
        HomeOptions options;
        addPlainHeaderParts(options.parts);
        options.settings = &settings;
        options.today = [] { return QDate(2026, 11, 14); };
        // Keeps the target it is asked to edit and hands back a plain label, so a test can see
        // which record would be edited without a real editor being built.
        options.parts.editor = [this](PlannerContext &, const EditTarget &target, const QString &, bool) -> QWidget * {
            editors.push_back(target);
            auto *editor = new QLabel(QStringLiteral("editor"));
            editor->setObjectName(QStringLiteral("fakeEditor"));
            return editor;
        };
        options.parts.panel = &guidePanel;
        home = std::make_unique<Home>(store, std::move(options));
        home->resize(1280, 900);
        home->show();
        // Focus, key presses and grabbed pictures need a window that is really on screen, so no
        // test starts before it is.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(home.get()));
    }

    HomeGuide *open(const QString &id)
    {
        home->openPanel(id);
        QCoreApplication::processEvents();
        // Gives null when the top sheet is something other than a guide. The pointer is good only
        // while that sheet stays open.
        return qobject_cast<HomeGuide *>(home->sheetHost()->topContent());
    }

    static void click(HomeGuide *guide, const QString &name)
    {
        auto *button = guide->findChild<QAbstractButton *>(name);
        // A failed ASSERT returns from this helper only; it marks the test as failed, but the test
        // itself runs on.
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        QCoreApplication::processEvents();
    }

    static QString titleOf(HomeGuide *guide)
    {
        auto *title = guide->findChild<QLabel *>(QStringLiteral("sectionTitle"));
        // With no title found, the empty text makes the caller's comparison fail instead of
        // crashing on a null label.
        return title ? title->text() : QString();
    }
};

TEST_F(HomeGuideTest, OpensOnTheRoutedTabAndAsksForTheAnswerOnce)
{
    HomeGuide *guide = open(QStringLiteral("before-payday"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->tab(), "spend");
    EXPECT_EQ(titleOf(guide), "What’s left before your next income?");
    EXPECT_EQ(count(store, "before-payday"), 1);
    auto *figure = guide->findChild<QLabel *>(QStringLiteral("paydayFigure"));
    ASSERT_NE(figure, nullptr);
    // The reply's 12345 pence. With no shortfall in it, the figure takes the green tone.
    EXPECT_EQ(figure->text(), "£123.45 left after planned bills");
    EXPECT_EQ(figure->property("tone").toString(), "green");

    HomeGuide *today = open(QStringLiteral("home-guide"));
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(today->tab(), "today");
    EXPECT_EQ(open(QStringLiteral("home-checklist"))->tab(), "checklist");
}

TEST_F(HomeGuideTest, AnUnknownTabShowsChangesAndRenewals)
{
    HomeGuide *guide = open(QStringLiteral("home-guide"));
    guide->setTab(QStringLiteral("elsewhere"));
    EXPECT_EQ(titleOf(guide), "See what’s changing before it arrives");
    // The button is checked as well as the title, so the tab row and the content agree on the
    // fallback.
    EXPECT_TRUE(guide->findChild<QPushButton *>(QStringLiteral("tab_changes"))->isChecked());
}

TEST_F(HomeGuideTest, AFailureStaysAcrossTabsAndALaterSuccessKeepsIt)
{
    // Set before opening, since opening on this tab sends the check that has to fail.
    store.failure = QStringLiteral("Could not load your figures.");
    HomeGuide *guide = open(QStringLiteral("before-payday"));
    EXPECT_EQ(guide->issue(), "Could not load your figures.");
    click(guide, QStringLiteral("tab_share"));
    // Looked up while the share tab is showing: the failure belongs to the whole guide, not to the
    // tab that caused it.
    auto *issue = guide->findChild<QLabel *>(QStringLiteral("issueLine"));
    ASSERT_NE(issue, nullptr);
    EXPECT_EQ(issue->text(), "Could not load your figures.");

    store.failure.reset();
    guide->loadPayday();
    QCoreApplication::processEvents();
    // The answer and the failure are held apart: a good reply fills `payday()` and leaves
    // `issue()` as it was.
    EXPECT_TRUE(guide->payday());
    EXPECT_EQ(guide->issue(), "Could not load your figures.");
}

TEST_F(HomeGuideTest, ClosingTheEditorUnsavedAsksForTheAnswerAgain)
{
    HomeGuide *guide = open(QStringLiteral("before-payday"));
    click(guide, QStringLiteral("addIncomeButton"));
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0].item.kind, "income");
    EXPECT_EQ(editors[0].item.frequency, "monthly");
    EXPECT_FALSE(editors[0].item.id);
    // Still one call while the editor is open. The count rises to two only after it is dismissed,
    // which ties the new check to the closing.
    EXPECT_EQ(count(store, "before-payday"), 1);
    home->sheetHost()->dismissTop(); // the editor, closed without saving
    QCoreApplication::processEvents();
    EXPECT_EQ(home->sheetHost()->topContent(), guide);
    EXPECT_EQ(count(store, "before-payday"), 2);
}

TEST_F(HomeGuideTest, TheFirstMarksMakeOneSettingsRecordHoldingEveryMark)
{
    HomeGuide *guide = open(QStringLiteral("home-checklist"));
    auto *water = guide->findChild<QWidget *>(QStringLiteral("checklistCard_water"));
    ASSERT_NE(water, nullptr);
    water->findChild<QPushButton *>(QStringLiteral("markButton"))->click();
    // Made straight after the click, with no events processed and nothing published in between, so
    // the guide has to remember the record it has just saved.
    guide->saveChecklist(QStringLiteral("licence"), QStringLiteral("not_needed"));
    QCoreApplication::processEvents();

    ASSERT_EQ(store.saved.size(), 2u);
    EXPECT_EQ(store.saved[0].kind, "settings");
    // A settings record made for a mark leaves the buffer unset rather than giving it a value.
    EXPECT_FALSE(store.saved[0].buffer);
    EXPECT_EQ(store.saved[0].home_checklist, (QMap<QString, QString>{{"water", "not_needed"}}));
    // The Store did not publish the first record; the second mark builds on
    // it rather than making a second settings record.
    EXPECT_EQ(store.saved[1].id, store.saved[0].id);
    // The map is saved whole, so the second record has to carry Water's mark along with its own.
    EXPECT_EQ(store.saved[1].home_checklist,
              (QMap<QString, QString>{{"water", "not_needed"}, {"licence", "not_needed"}}));
}

TEST_F(HomeGuideTest, AfterAMarkRedrawsTheListTheKeysStayOnThatCardsControl)
{
    HomeGuide *guide = open(QStringLiteral("home-checklist"));
    auto *water = guide->findChild<QWidget *>(QStringLiteral("checklistCard_water"));
    ASSERT_NE(water, nullptr);
    auto *mark = water->findChild<QPushButton *>(QStringLiteral("markButton"));
    // Focus is given as the Tab key would give it, and Space then presses the button, so the whole
    // change is made from the keyboard.
    mark->setFocus(Qt::TabFocusReason);
    QTest::keyClick(mark, Qt::Key_Space);
    QCoreApplication::processEvents();
    ASSERT_EQ(store.saved.size(), 1u);

    // The Store publishes the saved mark and the list is built afresh: the
    // focus is on Water's toggle again, not on the first card's.
    Snapshot snapshot;
    snapshot.items = {store.saved[0]};
    // From here `water` and `mark` may belong to the old list. The card is looked up again below
    // rather than reached through them.
    store.publishSnapshot(snapshot);
    QCoreApplication::processEvents();
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The key joins the card's name to the control's, since "markButton" alone would not say which
    // card has the focus.
    EXPECT_EQ(focusKey(focused), "water/markButton");
    EXPECT_TRUE(guide->findChild<QWidget *>(QStringLiteral("checklistCard_water"))->isAncestorOf(focused));

    // Pressed on the new button, Space turns the mark from "not_needed" to "check", so the toggle
    // works both ways after a redraw.
    QTest::keyClick(focused, Qt::Key_Space);
    QCoreApplication::processEvents();
    ASSERT_EQ(store.saved.size(), 2u);
    EXPECT_EQ(store.saved[1].home_checklist, (QMap<QString, QString>{{"water", "check"}}));
}

TEST_F(HomeGuideTest, WhenTheFocusedControlIsGoneTheFocusGoesToTheTab)
{
    HomeGuide *guide = open(QStringLiteral("home-checklist"));
    // Rent is not covered yet, so its card offers "Add bill"; a saved rent
    // bill covers it and the button goes.
    auto *add = guide->findChild<QWidget *>(QStringLiteral("checklistCard_housing"))
                    ->findChild<QPushButton *>(QStringLiteral("addBillButton"));
    ASSERT_NE(add, nullptr);
    add->setFocus(Qt::TabFocusReason);
    Item rent;
    rent.id = 5;
    rent.kind = QStringLiteral("bill");
    rent.name = QStringLiteral("Rent");
    rent.amount = 95000;
    Snapshot snapshot;
    snapshot.items = {rent};
    store.publishSnapshot(snapshot);
    QCoreApplication::processEvents();
    // The card's button went with the redraw, and the focus lands on the tab of the list being
    // shown instead of being lost.
    EXPECT_EQ(QApplication::focusWidget(), guide->findChild<QWidget *>(QStringLiteral("tab_checklist")));
}

TEST_F(HomeGuideTest, EveryTabIsATabStop)
{
    HomeGuide *guide = open(QStringLiteral("home-guide"));
    auto *today = guide->findChild<QWidget *>(QStringLiteral("tab_today"));
    today->setFocus(Qt::TabFocusReason);
    QStringList reached;
    for (int i = 0; i < 4; ++i) {
        // Each key goes to whichever control has the focus by then, so four presses from Today
        // walk the other four tabs in order. An extra stop in between would show up in the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(reached, (QStringList{"tab_checklist", "tab_spend", "tab_share", "tab_changes"}));
}

TEST_F(HomeGuideTest, EscapeAndDoneCloseTheGuide)
{
    HomeGuide *guide = open(QStringLiteral("home-guide"));
    auto *done = guide->findChild<QPushButton *>(QStringLiteral("doneButton"));
    done->setFocus();
    QTest::keyClick(done, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(home->sheetHost()->count(), 0);

    // The first guide was closed by Escape, so a new one is opened and the old pointers are not
    // used again.
    guide = open(QStringLiteral("home-guide"));
    click(guide, QStringLiteral("doneButton"));
    EXPECT_EQ(home->sheetHost()->count(), 0);
}

TEST_F(HomeGuideTest, UnderHelpTheTabsAndHelpPillsFadeLikeTheRest)
{
    HomeGuide *guide = open(QStringLiteral("home-guide"));
    QCoreApplication::processEvents();
    const QColor green = qColor(palette::green);
    // The selected tab (white on green), another tab (green on white) and a
    // section's "Help" pill.
    const std::vector<QWidget *> controls{guide->findChild<QWidget *>(QStringLiteral("tab_today")),
                                          guide->findChild<QWidget *>(QStringLiteral("tab_checklist")),
                                          guide->findChild<QWidget *>(QStringLiteral("contextHelp"))};
    std::vector<int> fullGreen;
    for (QWidget *control : controls) {
        ASSERT_NE(control, nullptr);
        // Counted before help opens, to give each control a measure of its own.
        fullGreen.push_back(pixelsOf(control->grab().toImage(), green));
    }

    click(guide, QStringLiteral("askForHelpButton"));
    // The guide and the help above it: the guide stays open underneath, so the pointers in
    // `controls` can still be used.
    ASSERT_EQ(home->sheetHost()->count(), 2);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_FALSE(controls[i]->isEnabled());
        // A control with 400 green pixels at full strength has to show fewer than 200 once faded.
        // One that never had any green fails too, as 0 is not less than 0.
        EXPECT_LT(pixelsOf(controls[i]->grab().toImage(), green), fullGreen[i] / 2)
            << controls[i]->objectName().toStdString() << " keeps its full-strength green";
    }
}

// A ready answer whose `safe` figure is chosen by the test, so that it can be told which reply
// ended up on show.
QByteArray answerWithSafe(Pence safe)
{
    return QStringLiteral(R"({"ready":true,"safe":%1,"reserved":0,"buffer":0,"reasons":[]})").arg(safe).toUtf8();
}

TEST(HomeGuideOverlap, OnlyTheNewestCheckIsShownAndCheckingEndsWithTheLast)
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    // Before-payday checks wait until the test answers them, in any order.
    HeldStore store;
    store.holdCalls = true;
    HomeOptions options;
    addPlainHeaderParts(options.parts);
    options.settings = &settings;
    Home home(store, std::move(options));
    // Made directly, without a sheet host. Making it sends no check, so the two calls counted
    // below are the two asked for here.
    HomeGuide guide(home.context(), QStringLiteral("spend"));
    guide.loadPayday();
    guide.loadPayday();
    ASSERT_EQ(store.calls.size(), 2u);
    EXPECT_TRUE(guide.checking());

    // The newer check answers first, then the older one arrives late.
    store.calls[1].reply.answer(answerWithSafe(200));
    ASSERT_TRUE(waitUntil([&guide] { return guide.payday().has_value(); }));
    // The newer answer is already on show, yet checking goes on, because the older call is still
    // waiting for its reply.
    EXPECT_TRUE(guide.checking());
    store.calls[0].reply.answer(answerWithSafe(100));
    ASSERT_TRUE(waitUntil([&guide] { return !guide.checking(); }));
    // The late reply of 100 ends the checking but does not replace the newer 200.
    EXPECT_EQ(guide.payday()->safe, 200);
}

} // namespace
