#pragma once

// What every offscreen renderer does: start on the offscreen platform in the
// shell's look, and write a widget's picture once its layout has settled.

#include "pinned_world.h"
#include "shell_look.h"

#include <QApplication>
#include <QStyleHints>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdio>

// The household's world (London time, British formats), and the offscreen
// platform unless QT_QPA_PLATFORM names another. Called first thing in main(),
// before the QApplication is made.
inline void pinRendererWorld()
{
    pinHouseholdWorld();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The shell's look, with a text cursor that stays lit: a blinking one is
// caught on or off by chance, and the same view would draw two pictures.
inline void prepareRenderer(QApplication &app)
{
    applyShellLook(app);
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

// Layout requests cascade (list, scroll area, sheet): a few rounds of the
// event loop let them settle.
inline void settleLayout()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(30);
    }
}

// Writes the picture once the layout has settled. Prints the path written.
inline bool saveShot(QWidget &widget, const QString &path)
{
    settleLayout();
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}
