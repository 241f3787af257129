// How the keyboard acts on every view: Return presses what holds the focus,
// the ring shows for the keyboard only, Tab follows the layout, and a rebuilt
// view puts the focus back on the same control.

#include "card_button.h"
#include "control_style.h"
#include "event_waits.h"
#include "keyboard_focus.h"
#include "sheet_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

namespace {

QStringList names(const std::vector<QWidget *> &widgets)
{
    QStringList result;
    for (const QWidget *widget : widgets)
        result.append(widget->objectName());
    return result;
}

QAbstractButton *named(QAbstractButton *button, const char *name)
{
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

struct ReturnCase {
    const char *name;
    std::function<QAbstractButton *()> make;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int clicks;
};

void PrintTo(const ReturnCase &row, std::ostream *out)
{
    *out << row.name;
}

class ReturnPresses : public testing::TestWithParam<ReturnCase> {};

TEST_P(ReturnPresses, TheFocusedControlAsSpaceDoes)
{
    const ReturnCase &row = GetParam();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The shared controls bring the handling with them; nothing else is set.
    QAbstractButton *button = row.make();
    layout->addWidget(button);
    // A form's own Return shortcut, as a sheet that finishes on Return has:
    // it must not take the key from the focused control.
    auto *finish = new QShortcut(QKeySequence(Qt::Key_Return), &window);
    finish->setContext(Qt::WidgetWithChildrenShortcut);
    QSignalSpy finished(finish, &QShortcut::activated);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    button->setFocus(Qt::TabFocusReason);
    QSignalSpy clicked(button, &QAbstractButton::clicked);

    QTest::keyClick(button, row.key, row.modifiers);
    EXPECT_EQ(clicked.count(), row.clicks);
    const bool formKey = row.key == Qt::Key_Return && row.modifiers == Qt::NoModifier;
    EXPECT_EQ(finished.count(), row.clicks == 0 && formKey ? 1 : 0);
}

const ReturnCase returnCases[] = {
    {"ButtonReturn", [] { return styledButton(QStringLiteral("Create my plan"), ButtonStyle::Primary); }, Qt::Key_Return,
     Qt::NoModifier, 1},
    {"ButtonKeypadEnter", [] { return styledButton(QStringLiteral("Save"), ButtonStyle::Secondary); }, Qt::Key_Enter,
     Qt::KeypadModifier, 1},
    {"CardReturn", [] { return named(new CardButton(Qt::white, 12), "card"); }, Qt::Key_Return, Qt::NoModifier, 1},
    {"CardEnter", [] { return named(new CardButton(Qt::white, 12), "card"); }, Qt::Key_Enter, Qt::KeypadModifier, 1},
    // Return in a form with a tick focused submits the form; Space ticks.
    {"CheckBoxReturnIsTheForms", [] { return named(new QCheckBox(QStringLiteral("Keep")), "tick"); }, Qt::Key_Return,
     Qt::NoModifier, 0},
    // Ctrl+Return belongs to whatever binds it, not to the button.
    {"ControlReturnIsNotAPress", [] { return styledButton(QStringLiteral("Save"), ButtonStyle::Primary); },
     Qt::Key_Return, Qt::ControlModifier, 0},
};

INSTANTIATE_TEST_SUITE_P(KeyboardFocus, ReturnPresses, testing::ValuesIn(returnCases),
                         [](const testing::TestParamInfo<ReturnCase> &info) { return info.param.name; });

TEST(KeyboardFocus, TheRingFollowsTheKeyboardNotThePointer)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QPushButton *first = styledButton(QStringLiteral("First"), ButtonStyle::Secondary);
    QPushButton *second = styledButton(QStringLiteral("Second"), ButtonStyle::Secondary);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_FALSE(showsFocusRing(first));
    EXPECT_FALSE(first->property(keyboardFocusProperty).toBool());

    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_TRUE(showsFocusRing(second));
    EXPECT_TRUE(second->property(keyboardFocusProperty).toBool());
    EXPECT_FALSE(first->property(keyboardFocusProperty).toBool());

    // A press anywhere hides the ring of the control still focused.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(second->property(keyboardFocusProperty).toBool());
}

// A sheet built in an order unlike the one it shows: the bar first, the
// form's later rows last, and a scroll area around the form.
struct Scrambled {
    QWidget window;
    SheetHost *host = nullptr;
    QWidget *content = nullptr;
    QVBoxLayout *rows = nullptr;

    Scrambled()
    {
        window.resize(800, 600);
        host = new SheetHost(&window);
        content = new QWidget;
        content->resize(500, 400);
        auto *column = new QVBoxLayout(content);
        auto *bar = new QWidget;
        auto *barLayout = new QHBoxLayout(bar);
        barLayout->addWidget(named(styledButton(QStringLiteral("Cancel"), ButtonStyle::Secondary), "cancel"));
        barLayout->addWidget(named(styledButton(QStringLiteral("Save"), ButtonStyle::Primary), "save"));
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("formArea"));
        scroll->setWidgetResizable(true);
        auto *form = new QWidget;
        rows = new QVBoxLayout(form);
        rows->addWidget(named(styledButton(QStringLiteral("Name"), ButtonStyle::Link), "name"));
        scroll->setWidget(form);
        auto *title = named(styledButton(QStringLiteral("Help"), ButtonStyle::Link), "help");
        column->addWidget(title);
        column->addWidget(scroll);
        column->addWidget(bar);
        host->present(content);
        window.show();
    }

    // A row made after everything else, as a list filled later is.
    void addRow(const char *name)
    {
        rows->addWidget(named(styledButton(QString::fromLatin1(name), ButtonStyle::Link), name));
    }
};

TEST(KeyboardFocus, TabFollowsTheLayoutNotTheOrderOfMaking)
{
    Scrambled sheet;
    sheet.addRow("documentRow");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet.window));
    // The scroll area is no stop: focused, it would show nothing.
    EXPECT_EQ(names(readingOrderStops(sheet.content)), (QStringList{"help", "name", "documentRow", "cancel", "save"}));

    QStringList reached;
    sheet.content->findChild<QWidget *>(QStringLiteral("help"))->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(reached, (QStringList{"name", "documentRow", "cancel", "save", "help"}));
}

TEST(KeyboardFocus, AStopReachedByTabIsScrolledIntoView)
{
    Scrambled sheet;
    for (int i = 0; i < 30; ++i)
        sheet.addRow("row");
    sheet.addRow("lastRow");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet.window));
    auto *scroll = sheet.content->findChild<QScrollArea *>(QStringLiteral("formArea"));
    QWidget *last = sheet.content->findChild<QWidget *>(QStringLiteral("lastRow"));
    EXPECT_FALSE(scroll->viewport()->rect().contains(last->mapTo(scroll->viewport(), QPoint(0, 0))));
    sheet.content->findChild<QWidget *>(QStringLiteral("cancel"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), last);
    const QRect shown(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown));
}

// A small view that rebuilds its controls the way the guide and the preview
// do: a row of month buttons around a way out, and cards whose toggles share
// one object name.
class Rebuilt : public QWidget
{
public:
    int month = 1;
    QStringList cards{QStringLiteral("rent"), QStringLiteral("water")};
    QPointer<QWidget> body;
    QPushButton *fallback;

    Rebuilt()
    {
        auto *layout = new QVBoxLayout(this);
        fallback = styledButton(QStringLiteral("Tab"), ButtonStyle::Secondary);
        fallback->setObjectName(QStringLiteral("tab"));
        layout->addWidget(fallback);
        rebuild();
    }

    void rebuild()
    {
        const FocusMemo focus = rememberFocus(this);
        auto *fresh = new QWidget(this);
        auto *column = new QVBoxLayout(fresh);
        auto *navigation = new QWidget;
        auto *row = new QHBoxLayout(navigation);
        QPushButton *out = styledButton(QStringLiteral("Create my own"), ButtonStyle::Primary);
        out->setObjectName(QStringLiteral("create"));
        markClosesSheet(out);
        QPushButton *previous = styledButton(QStringLiteral("Previous"), ButtonStyle::Secondary);
        previous->setObjectName(QStringLiteral("previous"));
        previous->setEnabled(month > 0);
        QPushButton *next = styledButton(QStringLiteral("Next"), ButtonStyle::Secondary);
        next->setObjectName(QStringLiteral("next"));
        next->setEnabled(month < 2);
        row->addWidget(previous);
        row->addWidget(out);
        row->addWidget(next);
        column->addWidget(navigation);
        for (const QString &card : std::as_const(cards)) {
            QPushButton *toggle = styledButton(QStringLiteral("Not needed"), ButtonStyle::Secondary);
            toggle->setObjectName(QStringLiteral("markButton"));
            setFocusKey(toggle, card + QStringLiteral("/markButton"));
            column->addWidget(toggle);
        }
        layout()->addWidget(fresh);
        fresh->show();
        if (body)
            delete body;
        body = fresh;
        restoreFocus(this, focus, fallback);
    }

    QWidget *control(const QString &key) const
    {
        for (QWidget *widget : body->findChildren<QWidget *>()) {
            if (focusKey(widget) == key)
                return widget;
        }
        return nullptr;
    }
};

struct RestoreCase {
    const char *name;
    QString focusedKey;
    std::function<void(Rebuilt &)> change;
    QString expectedKey;
};

void PrintTo(const RestoreCase &row, std::ostream *out)
{
    *out << row.name;
}

class RestoreAfterRebuild : public testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreAfterRebuild, PutsTheFocusWhereTheUserExpectsIt)
{
    const RestoreCase &row = GetParam();
    Rebuilt view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.control(row.focusedKey)->setFocus(Qt::TabFocusReason);
    row.change(view);
    view.rebuild();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(focusKey(QApplication::focusWidget()), row.expectedKey);
}

const RestoreCase restoreCases[] = {
    {"SameCardsToggle", QStringLiteral("water/markButton"), [](Rebuilt &) {}, QStringLiteral("water/markButton")},
    // The first card's toggle shares the object name; it is never taken.
    {"CardGoneFallsBackToTheTab", QStringLiteral("water/markButton"),
     [](Rebuilt &view) { view.cards = {QStringLiteral("rent")}; }, QStringLiteral("tab")},
    {"DisabledMovesToTheEnabledNeighbour", QStringLiteral("previous"), [](Rebuilt &view) { view.month = 0; },
     QStringLiteral("next")},
    // Next is disabled at the end: Previous, past the way out beside it.
    {"DisabledNeverMovesToAWayOut", QStringLiteral("next"), [](Rebuilt &view) { view.month = 2; },
     QStringLiteral("previous")},
};

TEST(KeyboardFocus, AFocusedControlDisabledInASheetHandsTheFocusToItsNeighbour)
{
    QWidget window;
    window.resize(800, 600);
    auto *host = new SheetHost(&window);
    auto *view = new Rebuilt;
    host->present(view);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget *next = view->control(QStringLiteral("next"));
    next->setFocus(Qt::TabFocusReason);
    next->setEnabled(false);
    // Not the way out beside it, nor the next control down the sheet.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(focusKey(QApplication::focusWidget()), "previous");
}

// Work that asks through a modal dialog of its own (where to save) ends
// when the dialog is escaped, before the window is active again.
TEST(KeyboardFocus, WorkThatShowedADialogGivesTheFocusBackToItsButton)
{
    setKeyboardFocusMode(true);
    QWidget window;
    window.resize(400, 300);
    auto *column = new QVBoxLayout(&window);
    auto *start = new QPushButton(QStringLiteral("Export"), &window);
    column->addWidget(new QPushButton(QStringLiteral("Before"), &window));
    column->addWidget(start);
    column->addWidget(new QPushButton(QStringLiteral("After"), &window));
    FocusThroughWork keep(&window, {start});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    start->setFocus(Qt::TabFocusReason);

    keep.follow(true, [start] { start->setEnabled(false); });
    QDialog dialog(&window);
    QTimer::singleShot(0, &dialog, [&dialog] {
        (void)QTest::qWaitForWindowActive(&dialog);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    keep.follow(false, [start] { start->setEnabled(true); });
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), start);
    EXPECT_TRUE(showsFocusRing(start));
}

// A pop-up opens on its first working control and, however it closes, gives
// the focus back to the control that opened it.
TEST(KeyboardFocus, APopUpOpensOnItsFirstControlAndGivesTheFocusBack)
{
    installKeyboardFocus();
    setKeyboardFocusMode(true);
    QWidget window;
    window.resize(400, 300);
    auto *column = new QVBoxLayout(&window);
    auto *opener = new QPushButton(QStringLiteral("Choose"), &window);
    opener->setObjectName(QStringLiteral("opener"));
    column->addWidget(opener);
    column->addWidget(new QPushButton(QStringLiteral("Next"), &window));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    opener->setFocus(Qt::TabFocusReason);

    for (const bool escape : {true, false}) {
        auto *popup = new QWidget(&window, Qt::Popup);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        auto *rows = new QVBoxLayout(popup);
        auto *first = new QPushButton(QStringLiteral("January"), popup);
        auto *second = new QPushButton(QStringLiteral("February"), popup);
        rows->addWidget(first);
        rows->addWidget(second);
        QObject::connect(second, &QPushButton::clicked, popup, &QWidget::close);
        popup->show();
        followPopupFocus(popup);
        EXPECT_EQ(QApplication::focusWidget(), first);
        EXPECT_TRUE(showsFocusRing(first));
        if (escape) {
            QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
        } else {
            QTest::keyClick(popup->windowHandle(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), second);
            QTest::keyClick(popup->windowHandle(), Qt::Key_Return);
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // The window manager makes the window active again once the pop-up
        // is gone.
        window.activateWindow();
        EXPECT_TRUE(waitUntil([opener] { return QApplication::focusWidget() == opener; }))
            << (escape ? "Escape" : "a pick") << ": the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

INSTANTIATE_TEST_SUITE_P(KeyboardFocus, RestoreAfterRebuild, testing::ValuesIn(restoreCases),
                         [](const testing::TestParamInfo<RestoreCase> &info) { return info.param.name; });

} // namespace
