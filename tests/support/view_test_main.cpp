#include "pinned_world.h"
#include "shell_look.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>

#include <gtest/gtest.h>

// View tests drive real widgets, so they need a QApplication. The binary pins
// the household's time zone and locale itself, so it passes when run on its
// own as well as under ctest. Test discovery runs it at build time without the
// test environment, so it falls back to the offscreen platform.
int main(int argc, char **argv)
{
    pinHouseholdWorld();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    applyShellLook(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
