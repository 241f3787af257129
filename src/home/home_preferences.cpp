/*
 * Passes each preference straight to and from QSettings without a cache, and picks the folder a
 * statement dialog starts in or should remember.
 */
#include "home_preferences.h"

#include "stored_values.h"

#include <QFileInfo>
#include <QSettings>

QString HomePreferences::statementFolder() const
{
    return m_settings.value(preference::statementFolder).toString();
}

void HomePreferences::setStatementFolder(const QString &folder)
{
    m_settings.setValue(preference::statementFolder, folder);
}

// isDir() is also false when the path now names a file, so that case falls back to the home folder
// as well.
QString statementDialogFolder(const QString &lastFolder, const QString &homeFolder)
{
    // A folder on a drive since unplugged, or deleted, would leave the dialog
    // somewhere arbitrary; the home folder is the known place to start.
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        return lastFolder;
    return homeFolder;
}

// URLs that are not local are passed over: a web address followed by /a/b.pdf gives /a. Files from
// several folders still yield just the first one's.
QString chosenStatementFolder(const QList<QUrl> &files)
{
    for (const QUrl &file : files) {
        if (file.isLocalFile())
            return QFileInfo(file.toLocalFile()).absolutePath();
    }
    return QString();
}

bool HomePreferences::noRegularIncome() const
{
    return storedBool(m_settings, preference::noRegularIncome, false);
}

void HomePreferences::setNoRegularIncome(bool on)
{
    m_settings.setValue(preference::noRegularIncome, on);
}

bool HomePreferences::setupComplete() const
{
    return storedBool(m_settings, preference::setupComplete, false);
}

void HomePreferences::setSetupComplete(bool on)
{
    m_settings.setValue(preference::setupComplete, on);
}
