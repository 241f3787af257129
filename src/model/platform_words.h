#pragma once

// The few user texts that name the desktop's file manager or the computer
// itself. They are kept in one table so that each platform reads naturally;
// macOS builds keep the original wording.

#include <QString>
#include <QtGlobal>

struct PlatformWords {
    // The file manager a user drags statements from.
    const char16_t *fileManager;
    // The user's machine as a bare noun ("Your computer.").
    const char16_t *computer;
    // How the user's own machine is named in a sentence ("… still on this
    // computer").
    const char16_t *thisComputer;
    // The same with "your" ("… works privately on your computer").
    const char16_t *yourComputer;
    // The cloud storage a help text names beside "another cloud folder";
    // empty where the desktop has none of its own.
    const char16_t *desktopCloud;
    // The complete export's button and what its ZIP holds. Only a
    // self-contained macOS install puts the application itself in the ZIP
    // (its manifest says "app_included"); elsewhere it holds the records,
    // bill documents, statements and settings.
    const char16_t *exportAction;
    const char16_t *exportContents;
    // What the exported application needs to run; empty where the ZIP holds
    // no application.
    const char16_t *exportRequirement;
};

#if defined(Q_OS_MACOS)
inline constexpr PlatformWords platformWords{u"Finder",
                                             u"Mac",
                                             u"this Mac",
                                             u"your Mac",
                                             u"iCloud",
                                             u"Export complete app & records",
                                             u"the app, statements, records and settings",
                                             u"Apple silicon \u00b7 macOS 13 or later."};
#else
inline constexpr PlatformWords platformWords{u"Files",
                                             u"computer",
                                             u"this computer",
                                             u"your computer",
                                             u"",
                                             u"Export records & documents",
                                             u"your records, bill documents, statements and settings",
                                             u""};
#endif

// A fixed user text written with the Mac's words, read in this desktop's
// words. The help answers are kept as written and pass through here, so one
// table decides how the computer is named.
inline QString withPlatformWords(QString text)
{
    text.replace(QStringLiteral("Export complete app & records"), QString::fromUtf16(platformWords.exportAction));
    text.replace(QStringLiteral("your Mac"), QString::fromUtf16(platformWords.yourComputer));
    text.replace(QStringLiteral("this Mac"), QString::fromUtf16(platformWords.thisComputer));
    const QString cloud = QString::fromUtf16(platformWords.desktopCloud);
    if (cloud.isEmpty())
        text.replace(QStringLiteral("iCloud, another cloud folder"), QStringLiteral("a cloud folder"));
    else
        text.replace(QStringLiteral("iCloud"), cloud);
    return text;
}

// The welcome page's privacy line.
inline QString privacyLine()
{
    return QStringLiteral("Your app. Your %1. Your financial information stays with you.")
        .arg(QString::fromUtf16(platformWords.computer));
}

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

// The complete export's button ("Export complete app & records…").
inline QString exportActionLabel()
{
    return QString::fromUtf16(platformWords.exportAction) + QStringLiteral("\u2026");
}

// The line under the export button: what the ZIP holds and, where it holds
// the application, what that needs.
inline QString exportNote()
{
    QString note = QStringLiteral("For another %1: %2 in one ZIP. The chosen folder keeps five complete backups; "
                                  "older copies are permanently deleted.")
                       .arg(QString::fromUtf16(platformWords.computer), QString::fromUtf16(platformWords.exportContents));
    const QString requirement = QString::fromUtf16(platformWords.exportRequirement);
    if (!requirement.isEmpty())
        note += QLatin1Char(' ') + requirement;
    return note;
}
