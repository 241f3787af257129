#pragma once

// The words of a PDF statement with their boxes, page by page, as the PDF
// reader process extracts them. Coordinates are points from the page's top
// left corner.

#include <QString>

#include <vector>

struct PdfWord {
    QString text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

struct PdfPageWords {
    double width = 0;
    double height = 0;
    std::vector<PdfWord> words;
};
