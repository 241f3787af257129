#include "household_settings.h"

#include "data_folder.h"
#include "preference_keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The data folder is created owner-only when missing, as the engine makes
// it, since its first file may be this one.
void preparePrivateFolder(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    ::mkdir(QFile::encodeName(path).constData(), 0700);
}

// Created empty and owner-only before anything is written: QSettings replaces
// the file by a new copy that keeps an existing file's mode, but a file it
// creates itself would be readable by others under the usual umask.
void preparePrivateFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          0600);
    if (fd >= 0)
        ::close(fd);
}

bool holdsHouseholdKey(const QSettings &settings)
{
    for (const QString &key : preference::householdKeys) {
        if (settings.contains(key))
            return true;
    }
    return false;
}

// Moves the household's keys from the per-user settings into the household's
// own. The per-user copies are removed only once the household's file holds
// them, so a failed write loses nothing and is tried again at the next start;
// once removed, they cannot reach a household started afresh later.
void carryOver(QSettings &perUser, QSettings &household)
{
    // A household that already keeps preferences of its own keeps them.
    if (holdsHouseholdKey(household))
        return;
    QStringList carried;
    for (const QString &key : preference::householdKeys) {
        if (perUser.contains(key)) {
            household.setValue(key, perUser.value(key));
            carried.append(key);
        }
    }
    if (carried.isEmpty())
        return;
    household.sync();
    if (household.status() != QSettings::NoError)
        return;
    for (const QString &key : carried)
        perUser.remove(key);
    perUser.sync();
}

} // namespace

EarlierPreferences earlierPreferences()
{
    return EarlierPreferences{QSettings().fileName(), defaultDataFolder()};
}

HouseholdSettings::HouseholdSettings(const DataDirectory &folder, const EarlierPreferences &earlier)
{
    if (folder.problem) {
        m_scratch.emplace();
        m_settings = std::make_unique<QSettings>(m_scratch->filePath(QStringLiteral("preferences.ini")),
                                                 QSettings::IniFormat);
        return;
    }
    const QString file = householdPreferencesFile(folder.path);
    preparePrivateFolder(folder.path);
    preparePrivateFile(file);
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    if (!earlier.file.isEmpty() && QDir::cleanPath(folder.path) == QDir::cleanPath(earlier.defaultFolder)) {
        QSettings perUser(earlier.file, QSettings::IniFormat);
        carryOver(perUser, *m_settings);
    }
}
