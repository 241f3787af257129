#pragma once

// A test whose preferences live in an INI file of its own, as on the user's
// disk, so a value can be written, the file read again and nothing shared.

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class PreferencesFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("prefs.ini")); }
};
