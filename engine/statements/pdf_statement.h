#pragma once

// Putting a PDF statement's transactions together from its words: lines from
// word positions, the statement period for yearless dates, the table columns
// from each page's header, wrapped descriptions and balance summaries.

#include "statements/pdf_words.h"
#include "statements/read_result.h"

#include <QDate>

#include <vector>

// Rows come out oldest first with `source` "pdf" and no match; `file_hash` is
// left to the caller. Fails with the no-readable-text message when the pages
// hold fewer than 20 characters each on average (a scan). `today` places
// yearless dates on statements that print neither a period nor a date.
ReadResult assemblePdfStatement(const std::vector<PdfPageWords> &pages, QDate today);
