// Tallowmere's entry: one Store, one window holding the home screen under the
// opening animation. The home screen starts the records engine through the
// Store; quitting stops the engine the Store started.

#include "desktop_integration.h"
#include "home.h"
#include "main_window.h"
#include "opening_overlay.h"
#include "shell_look.h"
#include "store.h"
#include "symbol_icon.h"

#include <QApplication>
#include <QObject>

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

    auto *home = new Home(store);
    MainWindow window(home, [&store] { return store.loading(); });
    home->setSheetHost(window.sheetHost());
    QObject::connect(&window, &MainWindow::helpRequested, home, &Home::showHelp);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &store, [&store] { store.shutdown(); });

    window.show();
    return app.exec();
}
