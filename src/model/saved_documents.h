#pragma once

// The name shown for a bill document kept in the data directory.

#include <QString>

// The last component of the stored path. Stored files are named with a fresh
// UUID, one separator character and the document's own name; that prefix is
// dropped when present, so "bill-documents/<uuid>-council-tax.pdf" shows as
// "council-tax.pdf".
QString savedDocumentName(const QString &path);
