#pragma once

// Small builders for the home screen's plain texts and buttons, so every page
// sets fonts in pixels and colours from the palette the same way.

#include "control_style.h"
#include "look_kit.h"

#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// A label in `font` and `role`'s colour; `wrap` lets it take as many lines as it needs.
QLabel *homeLabel(const QString &text, const QFont &font, TextRole role, bool wrap = false,
                  QWidget *parent = nullptr);

// A link-style button: an optional symbol before the title, green on light
// surfaces and white on the dark header band.
QPushButton *plainButton(const QString &title, const QString &symbol, const QFont &font,
                         Surface surface = Surface::Light, QWidget *parent = nullptr);
