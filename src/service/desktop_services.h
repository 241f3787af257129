#pragma once

// The three things the Store asks of the desktop: where to save a portable
// backup, showing a file in the file manager, and the short sound after an
// import. Each sits behind a small interface so the Store stays free of
// widgets and tests can answer for the user.

#include <QString>

#include <optional>

class BackupSaveDialog {
public:
    virtual ~BackupSaveDialog() = default;
    // Asks for a ZIP file to write; absent when the user cancels.
    virtual std::optional<QString> chooseDestination(const QString &title, const QString &proposedName) = 0;
};

class FileRevealer {
public:
    virtual ~FileRevealer() = default;
    // Shows the file selected in the file manager.
    virtual void reveal(const QString &path) = 0;
};

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays a named short sound; a name it does not know plays nothing.
    virtual void play(const QString &name) = 0;
};
