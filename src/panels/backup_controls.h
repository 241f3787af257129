#pragma once

// The backup section of the settings panel: exporting a complete portable
// backup, making a local backup, checking the latest one, and one status card
// for whichever operation runs or last finished. Every text and enabled state
// follows the Store's backup fields, so an operation started from the header
// drives this card too.

#include "keyboard_focus.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class BusySpinner;
class StoreApi;

class BackupControls : public QWidget
{
    Q_OBJECT

public:
    explicit BackupControls(StoreApi &store, QWidget *parent = nullptr);

private:
    void refresh();

    StoreApi &m_store;
    QPushButton *m_export;
    QPushButton *m_backup;
    QPushButton *m_check;
    QFrame *m_card;
    BusySpinner *m_spinner;
    QLabel *m_icon;
    QLabel *m_title;
    QProgressBar *m_progress;
    QLabel *m_result;
    QLabel *m_file;
    QPushButton *m_reveal;
    // Holds the focus while a backup or a check runs.
    FocusThroughWork m_keepFocus{this};
};
