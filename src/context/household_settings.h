#pragma once

// The settings the preferences of one household are read from and written
// to: an INI file in its own data folder, so a second household (another
// TALLOWMERE_DATA_DIR, or any fresh folder) starts from its own setup state
// and bill order, never from another household's.
//
// Earlier versions kept them in one per-user settings file. On the first
// start with the default data folder, the household those values described,
// they are moved into its own file once; no other folder receives them.

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

struct DataDirectory;

// Where earlier versions kept the household's preferences, and the data
// folder of the household they described.
struct EarlierPreferences {
    QString file;
    QString defaultFolder;
};

// This user's per-user settings file (the application's names must be set)
// and the default data folder.
EarlierPreferences earlierPreferences();

class HouseholdSettings {
public:
    explicit HouseholdSettings(const DataDirectory &folder, const EarlierPreferences &earlier = earlierPreferences());

    QSettings &settings() { return *m_settings; }

private:
    // Only for a data folder that was refused (empty or relative): its
    // preferences last for this run rather than land wherever Tallowmere was
    // started from.
    std::optional<QTemporaryDir> m_scratch;
    std::unique_ptr<QSettings> m_settings;
};
