#pragma once

// Reading a PDF bank statement: the words come from the isolated reader
// process, the rows from assembling them.

#include "statements/read_result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// `program` is the executable that answers `pdf-text` (the engine itself).
// Rows come out oldest first with `source` "pdf"; `file_hash` is filled in.
// `today` places yearless dates on statements that print no period or date.
ReadResult readPdfStatement(const QByteArray &bytes, const QDate &today,
                            const QString &program = QStringLiteral("/proc/self/exe"));
