/*
 * Turns the Store's backup fields into everything the status card shows, keeping nothing between
 * calls: a running operation takes precedence over any result, and an error over success.
 */
#include "backup_card.h"

#include <QFileInfo>

BackupCardModel backupCardModel(const BackupState &state)
{
    BackupCardModel card;
    card.visible = state.busy() || !state.result.isEmpty();
    // The colours follow the error flag even while running; the Store clears
    // it when an operation begins.
    if (state.resultIsError) {
        card.fill = palette::coral;
        card.fillOpacity = 0.08;
        card.border = palette::coral;
    }
    if (state.busy()) {
        card.icon = BackupCardIcon::Spinner;
        card.title = state.activity;
        card.progress = true;
        // Leaving here keeps result, fileName and canReveal at their empty defaults, so an earlier
        // outcome is not shown beside the spinner.
        return card;
    }
    if (state.resultIsError) {
        card.icon = BackupCardIcon::Warning;
        card.iconColour = palette::coral;
        card.title = QStringLiteral("Backup could not be completed");
    } else {
        card.title = QStringLiteral("Backup complete");
    }
    card.result = state.result;
    if (state.lastPath) {
        card.fileName = QFileInfo(*state.lastPath).fileName();
        card.canReveal = true;
    }
    return card;
}
