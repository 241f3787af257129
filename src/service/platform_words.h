#pragma once

// The few user texts that name the desktop's file manager or the computer
// itself. They are kept in one table so that each platform reads naturally;
// macOS builds keep the original wording.

#include <QString>
#include <QtGlobal>

struct PlatformWords {
    // The file manager a user drags statements from.
    const char16_t *fileManager;
    // How the user's own machine is named in a sentence ("… still on this
    // computer").
    const char16_t *thisComputer;
};

#if defined(Q_OS_MACOS)
inline constexpr PlatformWords platformWords{u"Finder", u"this Mac"};
#else
inline constexpr PlatformWords platformWords{u"Files", u"this computer"};
#endif

// "Drop PDF or CSV files from Finder." and its Linux wording.
inline QString dropStatementsMessage()
{
    return QStringLiteral("Drop PDF or CSV files from %1.").arg(QString::fromUtf16(platformWords.fileManager));
}

// What a user is told when the engine could not be brought back.
inline QString engineCouldNotRestartMessage()
{
    return QStringLiteral("Your local records service could not restart. Your saved files are still on %1. "
                          "Try reopening Tallowmere.")
        .arg(QString::fromUtf16(platformWords.thisComputer));
}

// The editor's confirmation after a save ("Saved on this Mac").
inline QString savedOnThisComputerMessage()
{
    return QStringLiteral("Saved on %1").arg(QString::fromUtf16(platformWords.thisComputer));
}
