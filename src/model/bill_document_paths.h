#pragma once

// Where bill documents live in the data directory, and which stored paths
// may be opened. A stored path comes from a record, and records can be
// restored from a backup or written by another program, so a path is opened
// only when it names a document the planner itself could have kept there.

#include <QString>
#include <QStringList>

#include <optional>

// The folder of bill documents inside the data directory.
inline const QString billDocumentsFolder = QStringLiteral("bill-documents");

// The suffixes a kept document may have, lower case.
const QStringList &billDocumentSuffixes();

// The absolute path of the stored document `storedPath` ("bill-documents/"
// and a plain file name) when it is safe to hand to the desktop: the name
// has no folder part and is not "." or "..", its suffix is an allowed one,
// the bill-documents folder is a real folder (not a link), the entry is a
// regular file (not a link or a device), and its canonical
// path lies directly in the data directory's bill-documents folder. Absent
// for anything else.
std::optional<QString> openableBillDocument(const QString &dataDirectory, const QString &storedPath);
