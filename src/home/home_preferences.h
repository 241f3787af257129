#pragma once

// The home screen's stored preferences and where the statement file dialog
// opens. The ledger keeps its own preferences beside it, under keys of its
// own in the same settings: the household's, in its data folder.

#include "preference_keys.h"

#include <QList>
#include <QString>
#include <QUrl>

class QSettings;

// Reads and writes through at every access, so two views bound to the same
// key never disagree.
class HomePreferences {
public:
    explicit HomePreferences(QSettings &settings) : m_settings(settings) {}

    bool noRegularIncome() const;
    void setNoRegularIncome(bool on);
    bool setupComplete() const;
    void setSetupComplete(bool on);
    // The folder statements were last chosen from; empty until the first
    // choice.
    QString statementFolder() const;
    void setStatementFolder(const QString &folder);

    QSettings &settings() const { return m_settings; }

private:
    QSettings &m_settings;
};

// Where the statement file dialog opens: the folder statements were last
// chosen from while it still exists, else the home folder.
QString statementDialogFolder(const QString &lastFolder, const QString &homeFolder);

// The folder to remember after a choice: the first chosen local file's folder,
// or empty when nothing local was chosen.
QString chosenStatementFolder(const QList<QUrl> &files);
