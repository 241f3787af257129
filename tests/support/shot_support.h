#pragma once

// What every offscreen renderer does: write a widget's picture once its
// layout has settled.

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdio>

// Layout requests cascade (list, scroll area, sheet): they are let settle
// before the picture is taken. Prints the path written.
inline bool saveShot(QWidget &widget, const QString &path)
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(30);
    }
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}
