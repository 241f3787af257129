#pragma once

#include <QByteArray>
#include <QString>

// Lowercase hex SHA-256 of a statement file's bytes: the key by which saved
// statements and their transactions belong to one file.
QString fileHash(const QByteArray &bytes);
