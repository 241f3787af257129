// Renders each planning panel offscreen over the home screen, for a small
// household made through the real engine on a scratch data folder, at the
// window's default and minimum sizes, one PNG each:
//   panel_shots <engine executable> <directory>

#include "plain_header_parts.h"
#include "dates.h"
#include "home.h"
#include "keyboard_focus.h"
#include "planning_panels.h"
#include "records_json.h"
#include "sheet_host.h"
#include "shell_look.h"
#include "store.h"
#include "shot_support.h"
#include "shot_world.h"
#include "store_task.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <cstdio>

namespace {

// The text is taken by value so that the coroutine keeps its own copy while it is suspended; a
// reference could outlive the caller's string. Text that does not parse gives an empty object, so
// a slip in a record's JSON is not reported here.
QCoro::Task<> save(Store *store, QString json)
{
    co_await store->save(itemFromJson(QJsonDocument::fromJson(json.toUtf8()).object()));
}

// Blocks until the save has ended, so the records reach the Store one at a time and in the order
// main lists them.
void add(Store &store, const QString &json)
{
    runToEnd(save(&store, json));
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication, whose constructor reads the environment and chooses the platform
    // plugin; what is pinned for those has to be in place by then.
    pinRendererWorld();
    QApplication app(argc, argv);
    prepareRenderer(app);
    // Counted after QApplication is built, because its constructor takes Qt's own options, such as
    // -platform, out of argc and argv.
    if (argc < 3) {
        std::fprintf(stderr, "usage: panel_shots <engine> <directory>\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);
    ShotWorld world(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath(),
                    ShotWorld::ApplicationFolder::Default);
    Store &store = world.store();
    if (!store.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(store.error()));
        return 1;
    }

    const QDate today = world.today();
    // Dates hang on the world's today, not on fixed days: with today at 18 March the bills start
    // on 18 December.
    const QString start = iso(today.addMonths(-3));
    // Amounts are whole pence, so 64250 is £642.50. The bills below name this account by its text
    // in payment_account, so a new name has to be changed there too.
    add(store, QStringLiteral(R"({"id":1,"kind":"account","name":"Bills account","is_primary":true,"balance":64250,"balance_date":"%1"})").arg(iso(today)));
    add(store, QStringLiteral(R"({"kind":"account","name":"Joint savings","balance":12000,"balance_date":"%1"})").arg(iso(today.addDays(-3))));
    // Only the day of the month is kept, and it may wrap: six days after 28 March is day 3.
    add(store, QStringLiteral(R"({"kind":"bill","name":"Rent","amount":95000,"day":%1,"frequency":"monthly","payment_account":"Bills account","start":"%2"})").arg(today.addDays(6).day()).arg(start));
    add(store, QStringLiteral(R"({"kind":"bill","name":"Council tax","amount":16800,"day":1,"frequency":"monthly","payment_account":"Bills account","start":"%1"})").arg(start));
    add(store, QStringLiteral(R"({"kind":"bill","name":"Energy","amount":11200,"day":%1,"frequency":"monthly","payment_account":"Bills account","start":"%2"})").arg(today.addDays(2).day()).arg(start));
    // The one bill in the household with no amount.
    add(store, QStringLiteral(R"({"kind":"bill","name":"Water","day":15,"frequency":"monthly","payment_account":"Bills account","start":"%1"})").arg(start));
    add(store, QStringLiteral(R"({"kind":"bill","name":"Broadband","amount":3400,"day":20,"frequency":"monthly","payment_account":"Bills account","start":"%1"})").arg(start));
    add(store, QStringLiteral(R"({"kind":"income","name":"Salary","amount":210000,"day":%1,"frequency":"monthly","start":"%2"})").arg(today.addDays(12).day()).arg(start));
    // The 5 is Energy's place in this list, counting the Bills account as 1; a record added above
    // Energy would shift that count.
    add(store, QStringLiteral(R"({"kind":"account","name":"Savings Energy pot","balance":15000,"balance_date":"%1","funding_bill":5,"pot_bank":"Savings"})").arg(iso(today)));
    add(store, QStringLiteral(R"({"kind":"account","name":"Rainy day","balance":30000,"balance_date":"%1","funding_bill":0,"pot_bank":"Savings"})").arg(iso(today)));
    add(store, QStringLiteral(R"({"kind":"allocation","name":"Car service","amount":25000,"active":true})"));
    add(store, QStringLiteral(R"({"kind":"allocation","name":"Christmas","amount":40000,"active":true})"));
    add(store, QStringLiteral(R"({"kind":"settings","buffer":50000})"));
    add(store, QStringLiteral(R"({"kind":"bill","name":"Old gym","amount":2900,"day":3,"active":false})"));
    add(store, QStringLiteral(R"({"kind":"income","name":"Side job","amount":20000,"day":9,"active":false})"));
    // The tools panel shows the backup's time and file name.
    if (!world.waitUntilSecond(20))
        std::fprintf(stderr, "the household took longer than its 20 seconds: the backup's name will differ\n");
    // Run to its end before the window exists, so the backup is finished when the tools panel is
    // drawn.
    runToEnd(store.backup());

    HomeOptions homeOptions;
    addPlainHeaderParts(homeOptions.parts);
    homeOptions.settings = &world.settings();
    // Set after addPlainHeaderParts, so this choice of panel stands whatever that call filled in.
    homeOptions.parts.panel = planningPanel;
    Home home(store, std::move(homeOptions));
    for (const QSize size : {QSize(1280, 900), QSize(1140, 780)}) {
        home.resize(size);
        home.show();
        for (const char *id : {"accounts", "reserves", "tools", "forecast", "year", "coverage"}) {
            home.openPanel(QString::fromLatin1(id));
            QWidget *sheet = home.sheetHost()->topContent();
            // The QByteArray makes this compare the text; two char pointers would compare
            // addresses.
            if (id == QByteArray("forecast") && sheet) {
                // The figures show once the engine's forecast has come back.
                const QWidget *figures = sheet->findChild<QWidget *>(QStringLiteral("safeToSpend"));
                const QWidget *issue = sheet->findChild<QWidget *>(QStringLiteral("issueLine"));
                // Either widget ends the wait, so a forecast that reports an issue does not use up
                // the 30 seconds. After a timeout the shot is still taken and the run goes on.
                if (!QTest::qWaitFor([&] { return (figures && figures->isVisible()) || (issue && issue->isVisible()); }, 30'000))
                    std::fprintf(stderr, "the forecast did not come back\n");
            }
            saveShot(home, QStringLiteral("%1/%2_%3x%4.png").arg(outDir, QString::fromLatin1(id)).arg(size.width()).arg(size.height()));
            // The keyboard on the sheet's working control: its ring shows.
            const char *focusOn = id == QByteArray("tools") ? "localBackupButton"
                                  : id == QByteArray("forecast") ? "rangePicker" : nullptr;
            // Null for the panels with no control named above, and when no sheet opened, so those
            // get the plain shot alone. With both controls found, each size gives eight images,
            // such as tools_1280x900.png and tools-focus_1280x900.png.
            if (QWidget *control = focusOn && sheet ? sheet->findChild<QWidget *>(QString::fromLatin1(focusOn)) : nullptr) {
                setKeyboardFocusMode(true);
                control->setFocus(Qt::TabFocusReason);
                saveShot(home, QStringLiteral("%1/%2-focus_%3x%4.png").arg(outDir, QString::fromLatin1(id)).arg(size.width()).arg(size.height()));
                // Switched off again so that the next panel's plain shot is not taken in keyboard
                // mode.
                setKeyboardFocusMode(false);
            }
            // The same Home serves every panel and size, so the host is given time to empty before
            // the next sheet opens over it.
            dismissSheet(sheet);
            (void)QTest::qWaitFor([&] { return home.sheetHost()->count() == 0; }, 5000);
        }
    }
    return 0;
}
