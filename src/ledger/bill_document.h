#pragma once

// Opening a document kept with a bill. A stored path is only ever opened
// when it names a regular PDF, PNG or JPEG file inside the data folder's
// "bill-documents" folder: records are data, and a path in them must not
// reach a script or any other file through the desktop's opener.
// The check is the one the entry editor applies (openableBillDocument).

#include <QString>

// The checked local file of a stored document path, or empty when the path
// leaves the documents folder, is not a regular file of a kept type or is
// missing.
QString billDocumentFile(const QString &dataDirectory, const QString &storedPath);

// Hands a checked document to the desktop; false (and nothing opened) when
// the check fails. The outcome of the desktop's request is not examined.
bool openBillDocument(const QString &dataDirectory, const QString &storedPath);
