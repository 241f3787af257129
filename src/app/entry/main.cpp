// Tallowmere's entry: one Store, one window holding the home screen under the
// opening animation. The home screen starts the records engine through the
// Store; quitting stops the engine the Store started.

#include "desktop_integration.h"
#include "home.h"
#include "insight_parts.h"
#include "main_window.h"
#include "opening_overlay.h"
#include "shell_look.h"
#include "store.h"
#include "symbol_icon.h"

#include <QApplication>
#include <QObject>

#include <vector>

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

    StoreOptions options;
    options.saveDialog = &saveDialog;
    options.revealer = &revealer;
    options.sound = &sound;
    Store store(std::move(options));

    // Each view hands the home screen its factories here. A panel factory
    // answers only the ids it owns and returns nullptr for the rest.
    using PanelFactory = QWidget *(*)(Home &, const QString &, const PanelRoute &);
    const std::vector<PanelFactory> panelFactories = {
        insightPanel,
    };

    HomeOptions homeOptions;
    HomeParts &parts = homeOptions.parts;
    addInsightParts(parts);
    parts.panel = [panelFactories](Home &home, const QString &id, const PanelRoute &route) -> QWidget * {
        for (const PanelFactory make : panelFactories) {
            if (QWidget *panel = make(home, id, route))
                return panel;
        }
        return nullptr;
    };

    auto *home = new Home(store, std::move(homeOptions));
    MainWindow window(home, [&store] { return store.loading(); });
    home->setSheetHost(window.sheetHost());
    QObject::connect(&window, &MainWindow::helpRequested, home, &Home::showHelp);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &store, [&store] { store.shutdown(); });

    window.show();
    return app.exec();
}
