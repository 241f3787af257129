#pragma once

// The PDF reader process. The engine runs itself as `<engine> pdf-text`: the
// PDF goes in on stdin and the word boxes (or an error code) come back as
// JSON on stdout, under limits of memory (1 GiB of address space), CPU time
// (20 s), file writes (none) and core dumps (none), with a 25 s kill and a
// 64 MiB cap on the output. Whatever the file does to the reader, the engine
// gets an answer.

#include "pdftext/pdf_text_extract.h"

#include <QByteArray>
#include <QString>

// The child side: reads stdin, writes the JSON reply to stdout; the exit
// status is 0 whenever a reply was written.
int runPdfTextCommand(int argc, char **argv);

// The parent side: runs `program pdf-text` on `pdf`. A crash, a time-out, a
// limit or an unreadable reply gives Status::Damaged with a detail for the
// log.
PdfExtraction extractPdfWordsIsolated(const QByteArray &pdf,
                                      const QString &program = QStringLiteral("/proc/self/exe"));
