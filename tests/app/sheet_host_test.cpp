/*
 * Tests SheetHost, which stacks sheets over a window, with PanelFrame and plain widgets as the
 * sheets. A button beneath the host reveals clicks or key presses that get through, and count()
 * and topContent() show which sheet went. Later fixtures build on the same idea: one follows the
 * keyboard focus into a sheet, around it and back, and another checks that a long page beneath
 * keeps its scroll position when a sheet closes. Focus checks need an active window, so those
 * fixtures wait for activation first.
 */
#include "keyboard_focus.h"
#include "panel_frame.h"
#include "sheet_host.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A window with one button under the sheets, to see whether clicks reach it.
class SheetHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 900);
        underneath = new QPushButton(QStringLiteral("Underneath"), window.get());
        underneath->setGeometry(10, 860, 120, 30);
        // Created after the button, so it is stacked above it as a later sibling.
        host = new SheetHost(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
    }

    // The options are the primary button's label, the callback it runs and whether the panel may
    // finish. Events are processed so that the card has its place before a test clicks around it.
    PanelFrame *present(PanelFrameOptions options = {}, const QString &title = QStringLiteral("Bills"))
    {
        auto *frame = new PanelFrame(title, new QLabel(QStringLiteral("Content")), std::move(options));
        host->present(frame);
        QApplication::processEvents();
        return frame;
    }

    void clickOutside(Qt::MouseButton button = Qt::LeftButton)
    {
        // Where the button underneath is, far from the sheet's card.
        QTest::mouseClick(host->childAt(QPoint(50, 870)), button, {}, QPoint(50, 870));
        QApplication::processEvents();
    }

    // Null while no question is open. The box is looked up anew for each question, since an
    // answered one may be gone.
    QMessageBox *confirmation() const
    {
        return host->findChild<QMessageBox *>(QStringLiteral("discardChangesBox"));
    }

    std::unique_ptr<QWidget> window;
    QPushButton *underneath = nullptr;
    SheetHost *host = nullptr;
};

TEST_F(SheetHostTest, ClickOutsideClosesThePanelAndNeverReachesTheWindow)
{
    // This first sheet stays open throughout, so a click that closed more than the top one would
    // show as a count of 0.
    present();
    QSignalSpy pressed(underneath, &QPushButton::clicked);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        present();
        ASSERT_EQ(host->count(), 2);
        clickOutside(button);
        EXPECT_EQ(host->count(), 1) << "button " << int(button);
    }
    EXPECT_EQ(pressed.count(), 0);
}

TEST_F(SheetHostTest, ClickInsideTheCardKeepsTheSheet)
{
    present();
    const QPoint inside = host->topCardGeometry().center();
    // The click goes to the deepest child at the card's centre, with the point translated into
    // that child's coordinates.
    QTest::mouseClick(host->childAt(inside), Qt::LeftButton, {}, host->childAt(inside)->mapFrom(host, inside));
    QApplication::processEvents();
    EXPECT_EQ(host->count(), 1);
}

TEST_F(SheetHostTest, CannotFinishDisablesButtonsKeysAndOutsideClicks)
{
    // The last option, false, means the panel cannot finish now, as when it is busy; every way out
    // is then tried and must fail.
    PanelFrame *frame = present({QStringLiteral("Save"), {}, false});
    EXPECT_FALSE(frame->findChild<QPushButton *>(QStringLiteral("cancelButton"))->isEnabled());
    EXPECT_FALSE(frame->findChild<QPushButton *>(QStringLiteral("primaryButton"))->isEnabled());
    clickOutside();
    QTest::keyClick(frame, Qt::Key_Escape);
    EXPECT_EQ(host->count(), 1);

    // The same open panel can be released later. It has no callback, so the outside click closes
    // it without a question.
    frame->setCanFinish(true);
    clickOutside();
    EXPECT_EQ(host->count(), 0);
}

TEST_F(SheetHostTest, ConfirmationKeepsOrDiscardsOnTheUsersWord)
{
    int done = 0;
    // With a callback given, an outside click asks before it discards, unlike the panels above
    // that have none.
    PanelFrame *frame = present({QStringLiteral("Save"), [&done] { ++done; }, true});
    clickOutside();
    QMessageBox *box = confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Discard unsaved changes?"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Your saved records will stay as they are."));
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("keepEditingButton")), Qt::LeftButton);
    QApplication::processEvents();
    // Keeping leaves the same frame on top, and the next outside click has to ask again.
    EXPECT_EQ(host->count(), 1);
    EXPECT_EQ(host->topContent(), frame);

    clickOutside();
    box = confirmation();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("discardChangesButton")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(host->count(), 0);
    EXPECT_EQ(done, 0) << "discarding never runs the panel's own Done";
}

TEST_F(SheetHostTest, PrimaryButtonRunsOnDoneInsteadOfClosing)
{
    int done = 0;
    PanelFrame *frame = present({QStringLiteral("Save"), [&done] { ++done; }, true});
    QTest::mouseClick(frame->findChild<QPushButton *>(QStringLiteral("primaryButton")), Qt::LeftButton);
    EXPECT_EQ(done, 1);
    // The callback replaces the closing, so the panel stays open until something else dismisses
    // it.
    EXPECT_EQ(host->count(), 1);
    // Return acts as the primary button and runs the callback a second time.
    QTest::keyClick(frame, Qt::Key_Return);
    EXPECT_EQ(done, 2);
    // Escape sent to the frame closes this panel at once, with no question in between.
    QTest::keyClick(frame, Qt::Key_Escape);
    EXPECT_EQ(host->count(), 0);
}

TEST_F(SheetHostTest, StackedSheetsOnlyTheTopOneReacts)
{
    PanelFrame *panel = present({}, QStringLiteral("Panel"));
    PanelFrame *editor = present({}, QStringLiteral("Editor"));
    // A click over the lower panel, outside the editor's card, closes the editor only.
    const QRect editorCard = host->topCardGeometry();
    // Five pixels left of the editor's card and five below its top, but not less than 5, so that
    // the point stays inside the host.
    const QPoint overPanel(editorCard.left() - 5 > 0 ? editorCard.left() - 5 : 5, editorCard.top() + 5);
    QTest::mouseClick(host->childAt(overPanel), Qt::LeftButton, {}, host->childAt(overPanel)->mapFrom(host, overPanel));
    QApplication::processEvents();
    EXPECT_EQ(host->count(), 1);
    EXPECT_EQ(host->topContent(), panel);
    // The editor has been closed, so its pointer must not be followed from here on.
    Q_UNUSED(editor);

    // Escape goes to the top sheet only.
    present({}, QStringLiteral("Editor again"));
    QTest::keyClick(host->topContent(), Qt::Key_Escape);
    EXPECT_EQ(host->count(), 1);
    EXPECT_EQ(host->topContent(), panel);
}

TEST_F(SheetHostTest, OnlyTheTopSheetsControlsShowAsActive)
{
    // A tall lower sheet, whose buttons stand clear of the short sheet over
    // it, with a control its own content keeps disabled.
    auto *content = new QWidget;
    content->setFixedHeight(560);
    auto *held = new QPushButton(QStringLiteral("Held"), content);
    // Disabled by its own content before any sheet covers it, to be told apart later from controls
    // the host disables.
    held->setEnabled(false);
    auto *lower = new PanelFrame(QStringLiteral("Guide"), content);
    host->present(lower);
    QApplication::processEvents();
    auto *done = lower->findChild<QPushButton *>(QStringLiteral("primaryButton"));
    auto *cancel = lower->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    const QPoint doneCentre = done->rect().center();
    // The colour of one pixel serves as the reference for an active button; grab() renders the
    // button itself, whatever covers it.
    const QColor activeLook = done->grab().toImage().pixelColor(doneCentre);

    PanelFrame *upper = present({}, QStringLiteral("Help"));
    // Precondition: the lower button has to be visible beside the upper card, or its look would
    // not matter.
    ASSERT_FALSE(host->topCardGeometry().contains(done->mapTo(host, doneCentre)))
        << "the lower Done stands outside the top sheet's card";
    EXPECT_FALSE(done->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_NE(done->grab().toImage().pixelColor(doneCentre), activeLook) << "it no longer looks active";
    EXPECT_TRUE(upper->findChild<QPushButton *>(QStringLiteral("primaryButton"))->isEnabled());

    // No events are processed after this, so the lower sheet's controls must be enabled again
    // before dismiss() returns.
    host->dismiss(upper);
    EXPECT_TRUE(done->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_EQ(done->grab().toImage().pixelColor(doneCentre), activeLook);
    // Re-enabling a parent in Qt leaves children that were disabled explicitly as they were, so
    // this state survives the round trip.
    EXPECT_FALSE(held->isEnabled()) << "what the content disabled stays disabled";
}

TEST_F(SheetHostTest, ContentWithoutARuleSwallowsOutsideClicksWithoutClosing)
{
    // A plain label has no outside rule: clicks beside it are absorbed, and dismissTop() is what
    // closes it.
    host->present(new QLabel(QStringLiteral("Plain")));
    QSignalSpy pressed(underneath, &QPushButton::clicked);
    clickOutside();
    EXPECT_EQ(host->count(), 1);
    EXPECT_EQ(pressed.count(), 0);
    host->dismissTop();
    EXPECT_EQ(host->count(), 0);
    EXPECT_FALSE(host->isVisible()) << "an empty host lets clicks through";
}

} // namespace

namespace {

// A sheet with a few controls of its own, and the keyboard's view of it.
class SheetKeyboardTest : public SheetHostTest {
protected:
    void SetUp() override
    {
        // The window from the base fixture must exist before its activation can be awaited.
        SheetHostTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Gives the focus a known place behind the sheets, to which it should return once they are
        // all closed.
        underneath->setFocus();
    }

    // Content with a field and two buttons, optionally with a click-outside rule.
    QWidget *presentForm(std::optional<OutsideDismiss> rule = std::nullopt)
    {
        auto *form = new QWidget;
        form->setObjectName(QStringLiteral("form"));
        auto *column = new QVBoxLayout(form);
        column->addWidget(new QLineEdit(form));
        column->addWidget(new QPushButton(QStringLiteral("One"), form));
        column->addWidget(new QPushButton(QStringLiteral("Two"), form));
        // No rule at all is a case of its own, different from a rule with enabled set to false, so
        // nothing is set here for nullopt. The rule is in place before the sheet is presented.
        if (rule)
            setOutsideDismiss(form, rule->enabled, rule->confirm);
        host->present(form);
        QApplication::processEvents();
        return form;
    }

    // Null when no widget of the application has the focus, so callers need an active window.
    static QWidget *focused() { return QApplication::focusWidget(); }
};

TEST_F(SheetKeyboardTest, TabAndShiftTabCycleInsideTheTopSheetAndNothingBehindCanBePressed)
{
    QSignalSpy pressed(underneath, &QPushButton::clicked);
    presentForm();
    QWidget *form = presentForm(); // two sheets: only the top one counts
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QSet<QWidget *> visited;
        // Eight steps over three controls go round more than twice, so wrapping at the end is
        // covered in both directions.
        for (int step = 0; step < 8; ++step) {
            QTest::keyClick(focused(), key);
            ASSERT_TRUE(form->isAncestorOf(focused()))
                << "key " << key << " step " << step << " left the sheet for " << qPrintable(focused()->objectName());
            visited.insert(focused());
            // Space presses a focused button. Had the focus slipped to the one behind the sheet,
            // the spy would count it.
            QTest::keyClick(focused(), Qt::Key_Space);
        }
        EXPECT_EQ(visited.size(), 3) << "every control of the sheet is reached, key " << key;
    }
    EXPECT_EQ(pressed.count(), 0);
}

TEST_F(SheetKeyboardTest, FocusGoesIntoTheSheetAndBackWhereItWasWhenItCloses)
{
    QWidget *lower = presentForm();
    // The focus may rest on the sheet itself or on a control in it; both count as inside.
    EXPECT_TRUE(lower == focused() || lower->isAncestorOf(focused()));
    QTest::keyClick(focused(), Qt::Key_Tab);
    // Remembered so that closing the upper sheet can be checked against this very control, not
    // just against the sheet.
    QWidget *inLower = focused();
    QWidget *upper = presentForm();
    EXPECT_TRUE(upper == focused() || upper->isAncestorOf(focused()));

    host->dismiss(upper);
    EXPECT_EQ(focused(), inLower) << "back to the lower sheet's control";
    // Closing in reverse order unwinds the focus step by step, back to the button that had it
    // before any sheet opened.
    host->dismiss(lower);
    EXPECT_EQ(focused(), underneath);
}

TEST_F(SheetKeyboardTest, FocusThatFallsOutOfTheSheetIsPulledBackIn)
{
    QWidget *form = presentForm();
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QWidget *button = focused();
    ASSERT_TRUE(form->isAncestorOf(button));
    // Qt moves the focus on when its holder is hidden, and the next candidate could lie outside
    // the sheet.
    button->hide(); // as a rebuilt list drops its rows
    EXPECT_TRUE(form == focused() || form->isAncestorOf(focused()));
    underneath->setFocus(); // code reaching behind the sheet
    EXPECT_TRUE(form == focused() || form->isAncestorOf(focused()));
}

// Expected outcome of Escape for one rule. With closes and asks both false, the sheet simply
// stays.
struct EscapeCase {
    const char *name;
    std::optional<OutsideDismiss> rule;
    bool closes;
    bool asks;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in testing::Test a second
// time, next to the one from the fixture.
class SheetEscape : public SheetKeyboardTest, public testing::WithParamInterface<EscapeCase> {};

TEST_P(SheetEscape, FromAControlDeepInsideTheSheet)
{
    const EscapeCase &row = GetParam();
    // A second sheet below makes the difference visible: closing the top one leaves 1, and staying
    // leaves 2.
    presentForm();
    QWidget *form = presentForm(row.rule);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_NE(focused()->parentWidget(), nullptr);
    // Sent to the focused control rather than to the sheet, so the key has to work from inside the
    // form.
    QTest::keyClick(focused(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(host->count(), row.closes ? 1 : 2);
    EXPECT_EQ(host->topContent() == form, !row.closes);
    EXPECT_EQ(confirmation() != nullptr, row.asks);
    // An open question is closed here so that it does not linger into teardown.
    if (QMessageBox *box = confirmation())
        box->close();
}

// Escape follows the outside rule where there is one: {true, true} asks and keeps both sheets,
// {false, false} does nothing. Without a rule it closes, although an outside click would not.
INSTANTIATE_TEST_SUITE_P(
    Rules, SheetEscape,
    testing::Values(EscapeCase{"NoRuleCloses", std::nullopt, true, false},
                    EscapeCase{"OutsideCloseCloses", OutsideDismiss{true, false}, true, false},
                    EscapeCase{"ConfirmAsksFirst", OutsideDismiss{true, true}, false, true},
                    EscapeCase{"BusySheetStays", OutsideDismiss{false, false}, false, false}),
    [](const testing::TestParamInfo<EscapeCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A long page under the sheets: a control at its top, another far below.
class SheetOverLongPage : public testing::Test {
protected:
    // The host is created after the scroll area so that it lies above the page, and the window
    // must be active before focus is tested.
    void SetUp() override
    {
        window.resize(1280, 900);
        auto *outer = new QVBoxLayout(&window);
        scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        outer->addWidget(scroll);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        top = new QPushButton(QStringLiteral("Expanded row"), page);
        column->addWidget(top);
        // Far taller than the 900 pixel window, so the two buttons cannot be in view together and
        // the page has to scroll.
        column->addSpacing(3000);
        bottom = new QPushButton(QStringLiteral("Savings goal"), page);
        column->addWidget(bottom);
        scroll->setWidget(page);
        host = new SheetHost(&window);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The application's keyboard handling, as the shared controls install it.
        installKeyboardFocus();
        setKeyboardFocusMode(true);
    }

    // Distance from the top of the page in pixels; 0 means not scrolled.
    int scrolled() const { return scroll->verticalScrollBar()->value(); }

    QWidget window;
    QScrollArea *scroll = nullptr;
    QPushButton *top = nullptr;
    // One case deletes this button during the test; QPointer then turns null instead of dangling.
    QPointer<QPushButton> bottom;
    SheetHost *host = nullptr;
};

struct ReturnCase {
    const char *name;
    // Where the focus was when the sheet opened.
    bool focusOnTop;
    // The control that had the focus is gone when the sheet closes, as a
    // deleted record's row is.
    bool openerGone;
};

// gtest finds this overload in the struct's own namespace and prints the case's name instead of
// its raw bytes.
void PrintTo(const ReturnCase &row, std::ostream *out)
{
    *out << row.name;
}

class SheetClosesOverLongPage : public SheetOverLongPage, public testing::WithParamInterface<ReturnCase> {};

TEST_P(SheetClosesOverLongPage, ThePageStaysWhereTheUserWas)
{
    const ReturnCase &row = GetParam();
    (row.focusOnTop ? static_cast<QWidget *>(top) : bottom.data())->setFocus(Qt::TabFocusReason);
    // The user scrolled down to the control below without moving the focus.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // Taken after the scroll, so any scrolling caused by setting the focus is not counted.
    const int before = scrolled();
    // On a page that does not scroll, the final comparison would hold trivially.
    ASSERT_GT(before, 0);

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->addWidget(new QPushButton(QStringLiteral("Delete goal"), form));
    host->present(form);
    QApplication::processEvents();
    // The button is hidden at once but its deletion is deferred, so dismiss() starts with a
    // previous focus holder that exists and cannot take the focus back.
    if (row.openerGone) {
        bottom->hide();
        bottom->deleteLater();
    }
    host->dismiss(form);
    QApplication::processEvents();

    // A page made shorter by the deleted control can only stop at its new end.
    EXPECT_EQ(scrolled(), std::min(before, scroll->verticalScrollBar()->maximum()));
    // A deleted opener cannot receive the focus, so in that case only the scroll position is
    // checked.
    if (!row.openerGone) {
        EXPECT_TRUE(QApplication::focusWidget() == (row.focusOnTop ? static_cast<QWidget *>(top) : bottom.data()))
            << "the focus goes back where it was";
    }
}

// The first case is the hard one: the focus returns to a button far above the view, and the page
// must not scroll up to show it.
INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetClosesOverLongPage,
    testing::Values(ReturnCase{"FocusFarAboveTheView", true, false}, ReturnCase{"FocusInView", false, false},
                    ReturnCase{"FocusedControlDeleted", false, true}),
    [](const testing::TestParamInfo<ReturnCase> &info) { return std::string(info.param.name); });

} // namespace
