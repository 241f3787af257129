#pragma once

// A control on a window of its surface's colour, pictured without and with the
// keyboard focus, and a count of the pixels of one colour in a picture: how
// the focus-ring tests see a ring appear.

#include "control_style.h"
#include "keyboard_focus.h"
#include "shell_look.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

// Pixels within a small distance of `colour`: how much of the focus ring
// colour a picture holds.
inline int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue())
                < 24)
                ++count;
        }
    return count;
}

// A window in the surface's own colour holding one control.
struct Stage {
    QWidget window;
    explicit Stage(Surface surface)
    {
        fillBackground(&window, surface == Surface::Dark ? qColor(palette::green) : qColor(palette::canvas));
        new QVBoxLayout(&window);
        window.resize(560, 160);
    }

    QWidget *hold(QWidget *control)
    {
        control->setParent(&window);
        window.layout()->addWidget(control);
        return control;
    }

    // The control's picture without and with the keyboard focus.
    std::pair<QImage, QImage> focusPictures(QWidget *control)
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The focus comes by Tab, as from the keyboard, whatever mouse
        // clicks earlier tests of the binary made.
        setKeyboardFocusMode(true);
        control->clearFocus();
        QApplication::processEvents();
        const QImage plain = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(control->hasFocus());
        return {plain, control->grab().toImage()};
    }
};
