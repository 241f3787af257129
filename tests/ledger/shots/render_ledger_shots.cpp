// Renders the planner page and its ledger card over a household kept by the
// real engine, offscreen, to PNG files: the page at the window's default and
// minimum sizes scrolled to the ledger, and the whole card in both column
// sets with a row open.

#include "engine_household.h"
#include "home.h"
#include "ledger_card.h"
#include "shell_look.h"
#include "task_wait.h"
#include "shot_support.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(30);
    }
}

void save(QWidget &widget, const QString &path)
{
    settle();
    saveShot(widget, path);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyShellLook(app);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/ledger-shots");
    QDir().mkpath(out);

    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    settings.setValue(QStringLiteral("setupComplete"), true);
    Store store(engineStoreOptions(QStringLiteral(TALLOWMERE_ENGINE_PATH), dir.filePath(QStringLiteral("data")),
                                   freeLoopbackPort()));
    awaitTask(store.connectService());
    awaitTask(saveHousehold(&store, engineHousehold(QDate::currentDate())));

    HomeOptions options;
    options.settings = &settings;
    options.parts.billCard = ledgerBillCard;
    Home home(store, std::move(options));
    for (const QSize size : {QSize(1280, 900), QSize(1140, 780)}) {
        home.resize(size);
        home.show();
        settle();
        if (auto *card = home.findChild<LedgerCard *>()) {
            if (auto *scroll = home.findChild<QScrollArea *>(QStringLiteral("plannerScroll")))
                scroll->verticalScrollBar()->setValue(card->mapTo(scroll->widget(), QPoint(0, 0)).y() - 8);
        }
        save(home, out + QStringLiteral("/planner-%1x%2.png").arg(size.width()).arg(size.height()));
        // A drag just started on the first bill: the rows stay, the empty
        // categories open below them.
        auto *card = home.findChild<LedgerCard *>();
        const auto first = store.plan() ? std::find_if(store.plan()->rows.cbegin(), store.plan()->rows.cend(),
                                                       [](const PlanRow &row) { return row.kind == QLatin1String("bill"); })
                                        : std::vector<PlanRow>::const_iterator();
        if (card && store.plan() && first != store.plan()->rows.cend()) {
            card->beginDrag(first->id);
            card->render();
            settle();
            save(home, out + QStringLiteral("/planner-drag-%1x%2.png").arg(size.width()).arg(size.height()));
            card->endDrag();
            settle();
        }
    }
    home.hide();

    // The whole card, everyday and history, with one row open.
    if (store.plan()) {
        for (const bool detailed : {false, true}) {
            home.preferences().setLedgerDetailed(detailed);
            for (const PlanRow &row : store.plan()->rows) {
                if (row.name == QStringLiteral("Car Loan"))
                    home.expandedBill = row.id;
            }
            LedgerCard card(home, *store.plan());
            card.resize(1240, 2000);
            card.show();
            settle();
            card.resize(1240, card.sizeHint().height());
            save(card, out + (detailed ? QStringLiteral("/card-history.png") : QStringLiteral("/card-everyday.png")));
        }
    }
    store.shutdown();
    QTest::qWaitFor([&] { return !store.launchedEngineRunning(); }, 10'000);
    return 0;
}
