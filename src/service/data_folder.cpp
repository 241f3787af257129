/*
 * Turns the environment into a data folder path or a refusal text, and derives the preferences
 * path from whichever folder the caller passes.
 */
#include "data_folder.h"

#include <QDir>
#include <QStandardPaths>

DataDirectory dataDirectoryFrom(const QProcessEnvironment &environment)
{
    // Tests for presence, not for text, so a variable set to nothing reaches the refusal below
    // instead of quietly selecting the default folder.
    if (!environment.contains(QStringLiteral("TALLOWMERE_DATA_DIR")))
        return DataDirectory{defaultDataFolder(), std::nullopt};
    const QString path = environment.value(QStringLiteral("TALLOWMERE_DATA_DIR"));
    // An empty or relative value would put the records, backups and log into
    // whatever folder Tallowmere was started from.
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        // The refused text stays in the path, so callers must look at the problem first.
        return DataDirectory{
            path,
            QStringLiteral("TALLOWMERE_DATA_DIR must name a full folder path, such as /home/you/Tallowmere. "
                           "Change it, or remove it to use the usual folder, then reopen Tallowmere.")};
    }
    return DataDirectory{QDir::cleanPath(path), std::nullopt};
}

QString defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tallowmere");
}

QString householdPreferencesFile(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/preferences.ini");
}
