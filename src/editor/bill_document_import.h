#pragma once

// Copies chosen letters and invoices into the data directory's
// bill-documents folder and links them to a bill. Only PDF, PNG and JPEG
// files are kept (the suffix and the first bytes agree), each read once through the handle that was checked, capped
// at 20,000,000 bytes, and written to a new file that only the owner can read
// from the moment it exists. The first failure stops the import: the files
// before it stay copied and linked.

#include <QString>
#include <QStringList>

// At most this many documents per bill.
inline constexpr int maxBillDocuments = 30;
// The largest document kept, in bytes: exactly this much passes.
inline constexpr qint64 maxBillDocumentBytes = 20'000'000;

struct BillDocumentImport {
    // The bill's paths with the new links appended.
    QStringList paths;
    // The failure's message; empty when every file was linked.
    QString issue;
};

BillDocumentImport importBillDocuments(const QString &dataDirectory, QStringList paths, const QStringList &files);

// The stored file name's middle part: the chosen name without its last
// suffix, every character outside A-Z, a-z, 0-9, "_" and "-" made a hyphen,
// at most 70 characters.
QString cleanDocumentBaseName(const QString &fileName);
