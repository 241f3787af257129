#pragma once

// Word boxes of every page of a PDF, through Poppler. This runs only inside
// the PDF reader process: a hostile or broken file may crash or stall
// Poppler, and that must never take the engine down.

#include "statements/pdf_words.h"

#include <QByteArray>

#include <vector>

struct PdfExtraction {
    enum class Status { Ok, Locked, TooManyPages, Damaged };
    Status status = Status::Damaged;
    std::vector<PdfPageWords> pages;
    QString detail; // for the log only
};

// In-process extraction. Pages beyond the limit are not read at all.
PdfExtraction extractPdfWords(const QByteArray &pdf);
