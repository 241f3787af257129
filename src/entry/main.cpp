// Tallowmere's entry: one Store, one window holding the home screen under the
// opening animation. The home screen starts the records engine through the
// Store; quitting stops the engine the Store started.

#include "desktop_integration.h"
#include "device_clock.h"
#include "example_preview.h"
#include "home.h"
#include "home_guide.h"
#include "household_settings.h"
#include "item_editor_sheet.h"
#include "insight_factories.h"
#include "ledger_card.h"
#include "ledger_state.h"
#include "main_window.h"
#include "month_overview_page.h"
#include "opening_overlay.h"
#include "plan_review.h"
#include "planning_panels.h"
#include "shell_look.h"
#include "statement_panels.h"
#include "store.h"
#include "symbol_icon.h"

#include <QApplication>
#include <QObject>
#include <QSettings>

#include <QCoroTask>

#include <vector>

namespace {

// View → Reload: the engine is found or restarted, then everything is
// fetched afresh; a failure is published in the Store's error.
QCoro::Task<> reloadRecords(Store *store)
{
    co_await store->connectService();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tallowmere"));
    QCoreApplication::setApplicationName(QStringLiteral("Tallowmere"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tallowmere"));
    QApplication::setWindowIcon(appIcon());
    QApplication::setQuitOnLastWindowClosed(true);
    applyShellLook(app);

    FileDialogBackupSaver saveDialog;
    DesktopFileRevealer revealer;
    ChimeSoundPlayer sound;

    // One clock for the Store and, through the home screen, every view.
    StoreOptions options;
    // The engine's test clock is for the test suite alone: whatever the
    // environment holds, the application's engine keeps the real day.
    options.environment.remove(QStringLiteral("TALLOWMERE_TEST_NOW"));
    options.clock = deviceClock;
    options.saveDialog = &saveDialog;
    options.revealer = &revealer;
    options.sound = &sound;
    Store store(std::move(options));

    // Each view hands the home screen its factories here. A panel factory
    // answers only the ids it owns and returns nullptr for the rest.
    using PanelFactory = QWidget *(*)(PlannerContext &, const QString &, const PanelRoute &);
    const std::vector<PanelFactory> panelFactories = {
        &insightPanel,
        &statementPanel,
        &planningPanel,
        &guidePanel,
        &examplePanel,
    };

    // The household's preferences, in its data folder, shared by the home
    // screen and the ledger's factory, which keeps the ledger's state across
    // its cards.
    HouseholdSettings household(store.dataDirectory());
    QSettings &settings = household.settings();
    HomeOptions homeOptions;
    homeOptions.settings = &settings;
    homeOptions.clock = deviceClock;
    HomeFactories &parts = homeOptions.parts;
    parts.editor = itemEditorSheet;
    addInsightParts(parts);
    parts.billCard = ledgerBillCards(std::make_shared<LedgerState>(settings));
    parts.panel = [panelFactories](PlannerContext &context, const QString &id, const PanelRoute &route) -> QWidget * {
        for (const PanelFactory make : panelFactories) {
            if (QWidget *panel = make(context, id, route))
                return panel;
        }
        return nullptr;
    };
    parts.planReview = planReviewSheet;
    parts.overview = monthOverview;

    auto *home = new Home(store, std::move(homeOptions));
    MainWindow window(home, [&store] { return store.loading(); });
    home->setSheetHost(window.sheetHost());
    QObject::connect(&window, &MainWindow::helpRequested, home, &Home::showHelp);
    QObject::connect(&window, &MainWindow::reloadRequested, &store, [&store] { reloadRecords(&store); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &store, [&store] { store.shutdown(); });

    window.show();
    return app.exec();
}
