#pragma once

// What the backup status card shows for the Store's backup fields: it holds
// no state of its own, so an operation started from the header drives the
// same card.

#include "palette.h"

#include <QString>

#include <optional>

struct BackupState {
    QString activity;
    QString result;
    bool resultIsError = false;
    std::optional<QString> lastPath;

    bool busy() const { return !activity.isEmpty(); }
};

enum class BackupCardIcon { Spinner, Warning, Check };

struct BackupCardModel {
    // No card at all while idle without a result.
    bool visible = false;
    BackupCardIcon icon = BackupCardIcon::Check;
    PaletteColour iconColour = palette::green;
    QString title;
    // A progress bar instead of the result lines while an operation runs.
    bool progress = false;
    QString result;
    // The file's name and the button that reveals it, only with a file.
    QString fileName;
    bool canReveal = false;
    // Fill and border, with their opacities.
    PaletteColour fill = palette::mint;
    qreal fillOpacity = 1.0;
    PaletteColour border = palette::green;
    qreal borderOpacity = 0.22;
};

BackupCardModel backupCardModel(const BackupState &state);
