#pragma once

// Which of a drop's URLs are statement files to import. A drop that carries no
// file on this computer is refused outright; otherwise the PDF and CSV files
// among it are kept, sorted by file name.

#include <QList>
#include <QUrl>

#include <optional>

// True when at least one URL names a file on this computer: such a drag may
// be accepted. Web links and other schemes never count.
bool dropOffersFiles(const QList<QUrl> &urls);

// Absent when the drop must be refused (no local file at all). Otherwise the
// regular files whose extension, in any letter case, is "pdf" or "csv",
// sorted by file name by code point after canonical composition: case
// matters (upper case first) and digits compare as characters, so
// "Statement 10.pdf" comes before "Statement 9.pdf". Files of other types,
// folders and special files (pipes, devices) are left out without a word; the
// list may end up empty.
std::optional<QList<QUrl>> statementFilesFromDrop(const QList<QUrl> &urls);
