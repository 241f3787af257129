#pragma once

// The desktop's answers to the Store's three questions: a save dialog for the
// portable backup, showing a file in the file manager, and the short chime
// after an import. The application creates them and hands them to the Store.

#include "desktop_services.h"

#include <QTemporaryFile>

#include <memory>

class QSoundEffect;
class QWidget;

class FileDialogBackupSaver final : public BackupSaveDialog {
public:
    explicit FileDialogBackupSaver(QWidget *parent = nullptr) : m_parent(parent) {}
    std::optional<QString> chooseDestination(const QString &title, const QString &proposedName) override;

private:
    QWidget *m_parent;
};

// Asks the file manager over D-Bus to show the file selected; without one,
// opens the folder that holds it.
class DesktopFileRevealer final : public FileRevealer {
public:
    void reveal(const QString &path) override;
};

// "Glass": a short two-note chime made once at start-up, so that no sound
// file has to ship. Other names play nothing.
class ChimeSoundPlayer final : public SoundPlayer {
public:
    ChimeSoundPlayer();
    ~ChimeSoundPlayer() override;
    void play(const QString &name) override;

private:
    QTemporaryFile m_file;
    std::unique_ptr<QSoundEffect> m_effect;
};

// The chime as a 16-bit mono WAV file.
QByteArray chimeWave();
