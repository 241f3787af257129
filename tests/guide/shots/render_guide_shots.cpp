// Renders the home guide's five tabs and the example preview to PNG files for
// a visual review (not a test), over a household made through the real
// engine on a scratch data folder:
//   guide_shots <engine> <directory> [width height]

#include "plain_header_parts.h"
#include "real_engine_store.h"
#include "dates.h"
#include "example_preview.h"
#include "home.h"
#include "home_guide.h"
#include "keyboard_focus.h"
#include "sheet_host.h"
#include "shell_look.h"
#include "store.h"
#include "shot_support.h"
#include "shot_world.h"
#include "store_task.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <cstdio>

namespace {

// Makes a household through the real engine, then leads one Home window from panel to panel and
// saves a picture at each stop. `main` runs `seed` to its end before it builds Home, so the first
// picture already shows the records. `shoot` takes each picture, and the order of the steps
// matters, since each starts from the sheets, tab and focus the last one left. The program returns
// 2 when arguments are missing, 1 when the household could not be made and 0 at the end.
QCoro::Task<> seed(Store *store, QDate today)
{
    if (!store->primaryAccount()) {
        std::fprintf(stderr, "the engine did not start: %s\n", qPrintable(store->error()));
        co_return;
    }
    Item account = *store->primaryAccount();
    account.balance = 184250;
    account.balance_date = iso(today);
    co_await store->save(account);

    // Gives back a monthly record that is not saved yet. Fields special to one record, such as a
    // review date, are added to that copy before its own save.
    const auto monthly = [](const QString &kind, const QString &name, Pence amount, int day) {
        Item record;
        record.kind = kind;
        record.name = name;
        record.amount = amount;
        record.day = day;
        record.frequency = QStringLiteral("monthly");
        record.payment_account = QStringLiteral("Bills account");
        return record;
    };
    Item salary = monthly(QStringLiteral("income"), QStringLiteral("Salary"), 245000, 28);
    co_await store->save(salary);
    Item rent = monthly(QStringLiteral("bill"), QStringLiteral("Rent"), 95000, 1);
    co_await store->save(rent);
    Item council = monthly(QStringLiteral("bill"), QStringLiteral("Council tax"), 16500, 10);
    // Ten payments of 16500 make 165000, and the 49500 paid is three of them, which leaves
    // £1,155.00 to show as progress.
    council.total = 165000;
    council.paid = 49500;
    co_await store->save(council);
    Item energy = monthly(QStringLiteral("bill"), QStringLiteral("North-West Energy"), 11800, 12);
    // Nine days ahead is within the thirty days the review list covers, and not yet urgent.
    energy.review_date = iso(today.addDays(9));
    co_await store->save(energy);
    Item broadband = monthly(QStringLiteral("bill"), QStringLiteral("Broadband"), 3200, 18);
    // A start date and a new amount together give a full change card: from £32.00 to £42.00 in a
    // month's time.
    broadband.future_from = iso(today.addMonths(1));
    broadband.future_amount = 4200;
    co_await store->save(broadband);
    Item water = monthly(QStringLiteral("bill"), QStringLiteral("Water"), 3900, 20);
    co_await store->save(water);
    Item insurance = monthly(QStringLiteral("bill"), QStringLiteral("Home insurance"), 2450, 22);
    // Already passed, so the pictures have an urgent review beside the one still to come.
    insurance.review_date = iso(today.addDays(-2));
    co_await store->save(insurance);
    Item sam = monthly(QStringLiteral("income"), QStringLiteral("Sam"), 45000, 27);
    // Zero makes this a contribution to the household as a whole; left unset, Sam would be an
    // ordinary income.
    sam.contribution_for = 0;
    co_await store->save(sam);
    Item settings;
    settings.kind = QStringLiteral("settings");
    settings.home_checklist = QMap<QString, QString>{{QStringLiteral("licence"), QStringLiteral("not_needed")}};
    co_await store->save(settings);
}

} // namespace

int main(int argc, char **argv)
{
    pinRendererWorld();
    QApplication app(argc, argv);
    prepareRenderer(app);
    if (argc < 3) {
        std::fprintf(stderr, "usage: guide_shots <engine> <directory> [width height]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    // The size counts only when both numbers are given; a width alone leaves the picture at 1280
    // by 900.
    const int width = argc > 4 ? QString::fromLocal8Bit(argv[3]).toInt() : 1280;
    const int height = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 900;
    QDir().mkpath(out);

    ShotWorld world(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    Store &store = world.store();
    // `seed` also ends normally when it finds no account, so finishing is not proof enough and the
    // account is checked again.
    if (!runToEnd(seed(&store, world.today())) || !store.primaryAccount()) {
        std::fprintf(stderr, "could not seed the household: %s\n", qPrintable(store.error()));
        return 1;
    }

    HomeOptions homeOptions;
    addPlainHeaderParts(homeOptions.parts);
    // `guidePanel` gives null for an id it does not serve, and the example's panel is tried next.
    // That lets one Home open both.
    homeOptions.parts.panel = [](PlannerContext &home, const QString &id, const PanelRoute &route) -> QWidget * {
        if (QWidget *guide = guidePanel(home, id, route))
            return guide;
        return examplePanel(home, id, route);
    };
    Home home(store, std::move(homeOptions));
    home.resize(width, height);
    home.show();
    QTest::qWait(300);

    const auto shoot = [&](const QString &name) {
        // Gives the window time to settle after the last change. The file is named after the step
        // and the size, such as guide-today-1280x900.png.
        QTest::qWait(400);
        home.grab().save(out + QStringLiteral("/") + name + QStringLiteral("-%1x%2.png").arg(width).arg(height));
    };
    home.openPanel(QStringLiteral("home-guide"));
    // Used for all the guide's pictures. The guide's sheet stays open while help lies over it, so
    // the pointer holds.
    auto *guide = qobject_cast<HomeGuide *>(home.sheetHost()->topContent());
    for (const QString &tab : {QStringLiteral("today"), QStringLiteral("checklist"), QStringLiteral("spend"),
                               QStringLiteral("share"), QStringLiteral("changes")}) {
        guide->setTab(tab);
        shoot(QStringLiteral("guide-") + tab);
    }
    // Help opened from the guide stacks over it: only the help's controls
    // look active.
    guide->setTab(QStringLiteral("today"));
    QTest::mouseClick(guide->findChild<QAbstractButton *>(QStringLiteral("askForHelpButton")), Qt::LeftButton);
    shoot(QStringLiteral("guide-under-help"));
    // Help has to go before the focus pictures, as the guide's controls are disabled while it is
    // open.
    home.sheetHost()->dismissTop();
    // The focus as the keyboard shows it: on the selected tab, then on a
    // card's toggle.
    setKeyboardFocusMode(true);
    // Keyboard focus mode stays on from here to the last picture. The tab is chosen first because
    // the Water card focused below is part of the checklist.
    guide->setTab(QStringLiteral("checklist"));
    guide->findChild<QWidget *>(QStringLiteral("tab_checklist"))->setFocus(Qt::TabFocusReason);
    shoot(QStringLiteral("guide-focus-tab"));
    guide->findChild<QWidget *>(QStringLiteral("checklistCard_water"))
        ->findChild<QWidget *>(QStringLiteral("markButton"))
        ->setFocus(Qt::TabFocusReason);
    shoot(QStringLiteral("guide-focus-toggle"));
    home.openPanel(QStringLiteral("example-preview"));
    auto *preview = qobject_cast<ExamplePreview *>(home.sheetHost()->topContent());
    shoot(QStringLiteral("example-november"));
    // Leaves the attention card selected, which the picture of focus on a selected card relies on.
    preview->toggleDetail(QStringLiteral("attention"));
    shoot(QStringLiteral("example-attention"));
    // The keyboard's ring inside a selected card's border, and on the
    // balance card, which has no selected look.
    preview->findChild<QWidget *>(QStringLiteral("metricCard_attention"))->setFocus(Qt::TabFocusReason);
    shoot(QStringLiteral("example-focus-selected"));
    preview->findChild<QWidget *>(QStringLiteral("metricCard_forecast"))->setFocus(Qt::TabFocusReason);
    shoot(QStringLiteral("example-focus-balance"));
    preview->openBillStep();
    shoot(QStringLiteral("example-council-tax"));
    preview->changeMonth(0);
    shoot(QStringLiteral("example-october"));
    // The ledger's last rows, whose names are the longest.
    if (auto *last = preview->findChild<QWidget *>(QStringLiteral("billRowButton_One-off moving costs"))) {
        // Climbs from the row to the nearest scroll area around it and stops there. The margin of
        // 200 keeps the row clear of the view's edge. When the row is not found, this picture is
        // left out and the run still ends normally.
        for (QWidget *parent = last->parentWidget(); parent; parent = parent->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(parent)) {
                scroll->ensureWidgetVisible(last, 0, 200);
                break;
            }
        }
        shoot(QStringLiteral("example-last-rows"));
    }
    return 0;
}
