// Renders where the keyboard is on the home page, over a household kept by
// the real engine, offscreen, to PNG files at the window's default and
// minimum sizes: a bill's editor and the settings panel as each opens from
// the keyboard, and the page after each closed with Escape, its opener
// holding the focus again; the page after "Next month"; the overview page as
// Return on "Overview" opens it and the planner after "Back to bills"; the
// month chooser as it opens (drawn with the window under it) and the page
// after a month picked in it with the keys.
//
//   focus_shots <directory>

#include "engine_household.h"
#include "home.h"
#include "keyboard_focus.h"
#include "ledger_card.h"
#include "month_overview_page.h"
#include "sheet_host.h"
#include "shell_look.h"
#include "shot_support.h"
#include "shot_world.h"
#include "task_wait.h"
#include "view_parts.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The one visible control with that focus key.
QWidget *control(QWidget &area, const QString &key)
{
    for (QWidget *widget : readingOrderStops(&area)) {
        if (focusKey(widget) == key)
            return widget;
    }
    std::fprintf(stderr, "no control %s\n", qPrintable(key));
    return nullptr;
}

void press(Qt::Key key)
{
    if (QWidget *popup = QApplication::activePopupWidget())
        QTest::keyClick(popup->windowHandle(), key);
    else if (QWidget *focused = QApplication::focusWidget())
        QTest::keyClick(focused, key);
    settleLayout();
}

// The window with an open pop-up drawn over it where it stands.
bool saveWithPopup(QWidget &window, QWidget *popup, const QString &path)
{
    settleLayout();
    QPixmap picture = window.grab();
    if (popup) {
        QPainter painter(&picture);
        painter.drawPixmap(window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    }
    if (!picture.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    pinRendererWorld();
    QApplication app(argc, argv);
    prepareRenderer(app);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/focus-shots");
    QDir().mkpath(out);

    ShotWorld world(QStringLiteral(TALLOWMERE_ENGINE_PATH));
    Store &store = world.store();
    QSettings &settings = world.settings();
    awaitTask(saveHousehold(&store, engineHousehold(world.today())));

    HomeOptions options;
    options.settings = &settings;
    addViewParts(options.parts, settings);
    options.parts.overview = monthOverview;
    Home home(store, std::move(options));
    home.resize(1280, 900);
    home.show();
    home.activateWindow();
    (void)QTest::qWaitForWindowActive(&home);
    settleLayout();
    setKeyboardFocusMode(true);

    for (const QSize size : {QSize(1280, 900), QSize(1140, 780)}) {
        home.resize(size);
        settleLayout();
        const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());

        // The first bill's details, its Edit button in view.
        auto *card = home.findChild<LedgerCard *>();
        auto *scroll = home.findChild<QScrollArea *>(QStringLiteral("plannerScroll"));
        if (!card || !scroll)
            return 1;
        scroll->verticalScrollBar()->setValue(card->mapTo(scroll->widget(), QPoint(0, 0)).y() - 8);
        QWidget *row = nullptr;
        for (QWidget *stop : readingOrderStops(card)) {
            if (focusKey(stop).startsWith(QLatin1String("billRow/"))) {
                row = stop;
                break;
            }
        }
        if (!row)
            return 1;
        row->setFocus(Qt::TabFocusReason);
        if (!control(home, QStringLiteral("editBillButton")))
            press(Qt::Key_Return);
        if (QWidget *edit = control(home, QStringLiteral("editBillButton")))
            edit->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        saveShot(home, out + QStringLiteral("/sheet-bill-editor") + suffix);
        press(Qt::Key_Escape);
        (void)QTest::qWaitFor([&] { return home.sheetHost()->count() == 0; }, 5000);
        settleLayout();
        saveShot(home, out + QStringLiteral("/home-after-editor") + suffix);

        scroll->verticalScrollBar()->setValue(0);
        if (QWidget *settingsButton = control(home, QStringLiteral("settingsButton")))
            settingsButton->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        saveShot(home, out + QStringLiteral("/sheet-settings") + suffix);
        press(Qt::Key_Escape);
        saveShot(home, out + QStringLiteral("/home-after-settings") + suffix);

        if (QWidget *next = control(home, QStringLiteral("nextMonthButton")))
            next->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        (void)QTest::qWaitFor([&] { return !store.changingMonth(); }, 30000);
        saveShot(home, out + QStringLiteral("/home-after-next-month") + suffix);
        store.moveMonth(-1);
        (void)QTest::qWaitFor([&] { return !store.changingMonth(); }, 30000);

        if (QWidget *overview = control(home, QStringLiteral("overviewButton")))
            overview->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        saveShot(home, out + QStringLiteral("/overview-opened") + suffix);
        if (QWidget *back = control(home, QStringLiteral("backToBillsButton")))
            back->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        saveShot(home, out + QStringLiteral("/home-after-overview") + suffix);

        if (QWidget *month = control(home, QStringLiteral("monthButton")))
            month->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        saveWithPopup(home, QApplication::activePopupWidget(), out + QStringLiteral("/month-chooser-opened") + suffix);
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Right, Qt::Key_Return})
            press(key);
        // The window manager makes the window active again once the pop-up
        // is gone.
        home.activateWindow();
        (void)QTest::qWaitForWindowActive(&home);
        (void)QTest::qWaitFor([&] { return !store.changingMonth(); }, 30000);
        saveShot(home, out + QStringLiteral("/home-after-month-chooser") + suffix);
        store.moveMonth(-2);
        (void)QTest::qWaitFor([&] { return !store.changingMonth(); }, 30000);
    }
    return 0;
}
