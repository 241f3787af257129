#pragma once

// A statement layout drawn as a real PDF, so the whole reader (Poppler and
// the reader process included) reads it as it would a bank's file. Drawing
// needs a QGuiApplication.

#include "generated_statements.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <vector>

// The writer stamps the time of drawing into the document's information
// ("/CreationDate (D:20260317094512Z)"), so one layout drawn a second later
// would be another file with another hash. The stamp's digits are set to
// one fixed time in place (the file's offsets stay as they are): one layout
// and title always draw the same bytes.
inline void pinCreationDate(QByteArray &bytes)
{
    static const QByteArray stamp("/CreationDate (D:");
    static const char fixedTime[] = "20260101000000";
    const qsizetype at = bytes.indexOf(stamp);
    if (at < 0)
        return;
    for (qsizetype i = 0; fixedTime[i] != '\0' && at + stamp.size() + i < bytes.size(); ++i) {
        char &digit = bytes[at + stamp.size() + i];
        if (digit < '0' || digit > '9')
            break;
        digit = fixedTime[i];
    }
}

// `title` goes in the document's information, changing the file's bytes
// and so its hash, and nothing the reader reads.
inline QByteArray drawnPdf(const std::vector<PageLayout> &pages, const QString &title = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        if (!title.isEmpty())
            writer.setTitle(title);
        writer.setResolution(72); // painter units are PDF points
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(8);
        painter.setFont(font);
        const QFontMetricsF metrics(font, &writer);
        for (size_t p = 0; p < pages.size(); ++p) {
            if (p > 0)
                writer.newPage();
            for (const LineLayout &line : pages[p]) {
                for (const CellLayout &cell : line.cells) {
                    const QString text = QString::fromUtf8(cell.text);
                    const double x = cell.right ? cell.x - metrics.horizontalAdvance(text) : cell.x;
                    painter.drawText(QPointF(x, line.y + metrics.ascent()), text);
                }
            }
        }
    }
    pinCreationDate(bytes);
    return bytes;
}
