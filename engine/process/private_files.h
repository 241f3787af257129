#pragma once

// File steps shared by the backups and storage's copies: private (0600) files
// created exclusively, made durable with fsync, checked by SHA-256.

#include <QByteArray>
#include <QString>

#include <optional>

// 16 random hex characters for temporary names.
QString randomSuffix();

// Lowercase hex SHA-256 of a regular file's bytes (not through a symlink), or
// nothing when it cannot be read.
std::optional<QByteArray> sha256OfFile(const QString &path);

// fsync of a file or a directory; false on failure.
bool syncPath(const QString &path);

// Writes `bytes` to the new file `path` (O_EXCL, 0600) and syncs it.
bool writeNewFile(const QString &path, const QByteArray &bytes);

// Copies the regular file `from` (never through a symlink) byte for byte to
// the new file `to` (O_EXCL, 0600) and syncs it.
bool copyNewFile(const QString &from, const QString &to);

// lstat: a regular file, not a symlink.
bool isRegularFile(const QString &path);

// Renames `from` to `to` but never over an existing entry: false (errno
// EEXIST) when `to` exists, so a kept file is never lost to a later one.
bool renameNoReplace(const QString &from, const QString &to);

// Whether the checksum file at `checksumPath` ("<hex>  <name>", as backups
// write it, the hex in either case) names the lowercase hex SHA-256 `hash`.
bool checksumFileMatches(const QString &checksumPath, const QByteArray &hash);
