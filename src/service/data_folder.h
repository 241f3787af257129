#pragma once

// Where the household's files live: the data folder from the environment and
// the preferences file in it. Kept apart from the Store so that what only
// needs a path does not depend on the engine's client.

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// The household's data folder, where its records, bill documents and
// preferences live. A folder refused at start-up (set but empty or relative)
// keeps the text that says why in `problem`.
struct DataDirectory {
    QString path;
    std::optional<QString> problem;
};

// The data folder: `TALLOWMERE_DATA_DIR` when set, else the usual per-user
// data folder + "/Tallowmere". Set but empty or relative, it is refused with a
// message for the user rather than resolved against the working folder.
DataDirectory dataDirectoryFrom(const QProcessEnvironment &environment);

// The data folder used when `TALLOWMERE_DATA_DIR` is not set.
QString defaultDataFolder();

// The household's own preferences (setup state, bill order, the ledger's view
// and order, no regular income, the statement folder): an INI file in its data
// folder, so each household keeps its own.
QString householdPreferencesFile(const QString &dataFolder);
