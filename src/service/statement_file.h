#pragma once

// Reading one statement file the user dropped or chose: opened once, refused
// unless it is a regular file on this computer, and read with a size cap so a
// huge or endless file can never be pulled into memory.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

struct StatementFile {
    QByteArray bytes;
    // The user-facing reason the file could not be read; bytes are empty then.
    std::optional<QString> failure;
};

StatementFile readStatementFile(const QUrl &url, qint64 maxBytes);
