#pragma once

// Statements made from known values and written out as a bank would print
// them: CSV text, or a PDF page layout (word boxes for the assembly, or drawn
// by the PDF tests). The reader tests and the fuzz targets share them for
// the property "what was printed reads back exactly".

#include "records.h"
#include "statement_test_support.h"
#include "statements/pdf_words.h"

#include <QDate>
#include <QLocale>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// A statement layout as data: each line is a y position and cells, each
// cell left-aligned at x or, for amounts, right-aligned on x. The same
// layout becomes synthetic word boxes (for the assembly) and a drawn PDF
// (for the whole reader, Poppler and the reader process included).
struct CellLayout {
    double x;
    const char *text;
    bool right = false;
};
struct LineLayout {
    double y;
    std::vector<CellLayout> cells;
};
using PageLayout = std::vector<LineLayout>;

inline constexpr double charWidth = 5.0;
inline constexpr double wordHeight = 10.0;

inline std::vector<PdfPageWords> syntheticWords(const std::vector<PageLayout> &pages)
{
    std::vector<PdfPageWords> out;
    for (const PageLayout &page : pages) {
        PdfPageWords words;
        words.width = 595;
        words.height = 842;
        for (const LineLayout &line : page) {
            for (const CellLayout &cell : line.cells) {
                const QString text = QString::fromUtf8(cell.text);
                double x = cell.right ? cell.x - text.size() * charWidth : cell.x;
                for (const QString &word : text.split(QLatin1Char(' '))) {
                    words.words.push_back(PdfWord{word, x, line.y, x + word.size() * charWidth, line.y + wordHeight});
                    x += (word.size() + 1) * charWidth;
                }
            }
        }
        out.push_back(std::move(words));
    }
    return out;
}


// A statement made from known values, for properties of the form "what was
// printed reads back": every row is dated, has a non-zero amount and a
// running balance.
struct GeneratedRow {
    QDate date;
    QString description;
    Pence amount = 0;
    Pence balance = 0;
};

struct GeneratedStatement {
    Pence opening = 0;
    std::vector<GeneratedRow> rows;
    QDate first;
    QDate last;
};

// Words that have tripped readers: commas, quotes, apostrophes, accents,
// payees named like totals, digits, payment type codes. ("OPENING" is left
// out: an undated or amount-less line naming an opening balance is a
// summary by design.)
inline GeneratedStatement generatedStatement(quint32 seed, int maxRows = 30)
{
    static const char *const words[] = {"GROCER", "SONS", "NORTHERN", "WATER", "ACME", "LTD", "SALARY", "CAFE",
                                        "ROMA", "SMITH,", "J", "\"QUOTED\"", "O'BRIEN", "TOTAL", "FITNESS", "ISA",
                                        "BALANCE", "TFR", "REF", "991", "CAF\u00C9", "24HR", "GARAGE", "&", "SO", "DD"};
    QRandomGenerator random(seed);
    GeneratedStatement statement;
    statement.opening = random.bounded(-50'000, 500'000);
    const int count = 1 + random.bounded(maxRows);
    statement.first = QDate(2020, 1, 1).addDays(random.bounded(2000));
    QDate date = statement.first;
    Pence balance = statement.opening;
    for (int i = 0; i < count; ++i) {
        date = date.addDays(random.bounded(3));
        GeneratedRow row;
        row.date = date;
        QStringList parts;
        const int wordCount = 1 + random.bounded(4);
        for (int w = 0; w < wordCount; ++w)
            parts.append(QString::fromUtf8(words[random.bounded(int(std::size(words)))]));
        row.description = parts.join(QLatin1Char(' '));
        // Under a pound now and then, thousands now and then.
        const int scale = random.bounded(3);
        row.amount = 1 + random.bounded(scale == 0 ? 99 : scale == 1 ? 50'000 : 5'000'000);
        if (random.bounded(3) != 0)
            row.amount = -row.amount;
        balance += row.amount;
        row.balance = balance;
        statement.rows.push_back(row);
    }
    statement.last = date;
    return statement;
}

// "1,234.56", "12.34", ".54" (no leading zero now and then): the magnitude.
inline QString printedPounds(Pence amount, bool bareUnderAPound)
{
    const Pence magnitude = amount < 0 ? -amount : amount;
    const Pence pounds = magnitude / 100;
    QString whole = QString::number(pounds);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    if (pounds == 0 && bareUnderAPound)
        whole.clear();
    return whole + QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// The rows as the readers should give them back.
inline std::vector<std::string> generatedRowTexts(const GeneratedStatement &statement)
{
    std::vector<std::string> texts;
    for (const GeneratedRow &row : statement.rows) {
        ParsedRow parsed;
        parsed.date = row.date.toString(QStringLiteral("yyyy-MM-dd"));
        parsed.description = row.description;
        parsed.amount = row.amount;
        texts.push_back(rowText(parsed));
    }
    return texts;
}

// ---- Writers ----

enum class CsvStyle { Signed, OutAndIn, NewestFirst, HeaderlessWithTimes, WeekdayDates };

inline QString csvCell(const QString &text, QChar delimiter)
{
    if (!text.contains(delimiter) && !text.contains(QLatin1Char('"')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

inline QByteArray generatedCsv(const GeneratedStatement &statement, CsvStyle style, quint32 seed)
{
    QRandomGenerator random(seed);
    const QChar delimiter = style == CsvStyle::HeaderlessWithTimes ? QLatin1Char(';') : QLatin1Char(',');
    auto money = [&random](Pence amount, bool withSign) {
        const QString pounds = printedPounds(amount, random.bounded(2) == 0);
        return withSign && amount < 0 ? QLatin1Char('-') + pounds : pounds;
    };
    QStringList lines;
    switch (style) {
    case CsvStyle::Signed:
    case CsvStyle::NewestFirst:
    case CsvStyle::WeekdayDates:
        lines.append(QStringLiteral("Date,Description,Amount,Balance"));
        break;
    case CsvStyle::OutAndIn:
        lines.append(QStringLiteral("Date,Description,Paid out,Paid in,Balance"));
        break;
    case CsvStyle::HeaderlessWithTimes:
        break;
    }
    for (const GeneratedRow &row : statement.rows) {
        QStringList cells;
        QString date = row.date.toString(QStringLiteral("dd/MM/yyyy"));
        if (style == CsvStyle::WeekdayDates) {
            // "Mon 03/08/2026", "Monday, 3 August 2026" (quoted for its
            // comma), "WED31DEC2025" (the weekday run into the date).
            static const char *const forms[] = {"ddd dd/MM/yyyy", "dddd, d MMMM yyyy", "ddd d MMM yyyy"};
            const int form = random.bounded(4);
            const QLocale c = QLocale::c();
            date = form < 3 ? csvCell(c.toString(row.date, QString::fromLatin1(forms[form])), delimiter)
                            : (c.toString(row.date, QStringLiteral("ddd")) + c.toString(row.date, QStringLiteral("ddMMMyyyy"))).toUpper();
        }
        if (style == CsvStyle::HeaderlessWithTimes)
            date += QStringLiteral(" %1:%2").arg(random.bounded(24), 2, 10, QLatin1Char('0')).arg(random.bounded(60), 2, 10, QLatin1Char('0'));
        cells << date << csvCell(row.description, delimiter);
        if (style == CsvStyle::OutAndIn) {
            cells << (row.amount < 0 ? csvCell(money(row.amount, false), delimiter) : QString())
                  << (row.amount > 0 ? csvCell(money(row.amount, false), delimiter) : QString());
        } else {
            cells << csvCell(money(row.amount, true), delimiter);
        }
        cells << csvCell(money(row.balance, true), delimiter);
        lines.append(cells.join(delimiter));
    }
    if (style == CsvStyle::NewestFirst)
        std::reverse(lines.begin() + 1, lines.end());
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// Keeps the texts of a generated layout alive for its cells.
struct GeneratedLayout {
    std::vector<PageLayout> pages;
    std::vector<std::unique_ptr<QByteArray>> texts;

    const char *keep(const QString &text)
    {
        texts.push_back(std::make_unique<QByteArray>(text.toUtf8()));
        return texts.back()->constData();
    }
};

// The column families a generated PDF statement is drawn in.
struct GeneratedFamily {
    bool signedColumn = false; // one "Amount" column, "−12.34" / "12.34"
    bool category = false;     // a "Category" column the payee never takes
    bool shorthand = false;    // "BALANCE B/F" / "BALANCE C/F" (or BFWD / CFWD)
    bool dayGrouped = false;   // a date only on its day's first line
    // Yearless dates after their weekday ("Mon 03 Aug", "MON 03AUG", "Tue,
    // 01 Sep") in this form, in capitals or as QLocale writes it; none:
    // "dd/MM/yyyy".
    const char *weekdayForm = nullptr;
    bool capitals = false;
};

inline GeneratedFamily generatedFamily(QRandomGenerator &random)
{
    GeneratedFamily family;
    family.signedColumn = random.bounded(2) == 0;
    family.category = random.bounded(3) == 0;
    family.shorthand = random.bounded(3) == 0;
    family.dayGrouped = random.bounded(3) == 0;
    return family;
}

// Every row on its own line, wrapped with its amount on the first or the
// last line, or opened by a payment type code; balances printed "DR" when
// overdrawn; pages of a header or none, breaking inside an entry now and
// then. The columns are money out and in, or one signed amount column,
// with a category column or without; the forward balances are worded out
// or shortened; dates stand on every entry or on a day's first only.
inline GeneratedLayout generatedPdf(const GeneratedStatement &statement, quint32 seed)
{
    QRandomGenerator random(seed);
    GeneratedLayout layout;
    GeneratedFamily family = generatedFamily(random);
    {
        // Drawn from a generator of its own, so the seed's other choices do
        // not depend on it.
        struct WeekdayForm {
            const char *form;
            bool capitals;
        };
        // The last, "WED31DEC", runs the weekday into the day: QLocale has no
        // pattern for that, so it is the weekday's "ddd" before "ddMMM".
        static const WeekdayForm weekdayForms[] = {
            {"ddd dd MMM", false}, {"ddd ddMMM", true}, {"ddd, dd MMM", false}, {"dddMMM", true}};
        QRandomGenerator weekdays(seed ^ 0x5eedda75u);
        if (weekdays.bounded(3) == 0) {
            const WeekdayForm &chosen = weekdayForms[weekdays.bounded(4)];
            family.weekdayForm = chosen.form;
            family.capitals = chosen.capitals;
        }
    }
    auto printedDate = [&family](QDate date) -> QString {
        if (!family.weekdayForm)
            return date.toString(QStringLiteral("dd/MM/yyyy"));
        const QLocale c = QLocale::c();
        const QString printed = qstrcmp(family.weekdayForm, "dddMMM") == 0
            ? c.toString(date, QStringLiteral("ddd")) + c.toString(date, QStringLiteral("ddMMM"))
            : c.toString(date, QString::fromLatin1(family.weekdayForm));
        return family.capitals ? printed.toUpper() : printed;
    };
    auto money = [&random, &layout](Pence amount) {
        return layout.keep(printedPounds(amount, random.bounded(2) == 0));
    };
    auto signedMoney = [&random, &layout](Pence amount) {
        const QString pounds = printedPounds(amount, random.bounded(2) == 0);
        if (amount > 0)
            return layout.keep(pounds);
        return layout.keep((random.bounded(2) ? QString(QChar(0x2212)) : QStringLiteral("-")) + pounds);
    };
    auto balance = [&random, &layout](Pence amount) {
        const QString pounds = printedPounds(amount, false);
        if (amount >= 0)
            return layout.keep(pounds);
        return layout.keep(random.bounded(2) ? QString(pounds + QStringLiteral(" DR")) : QString(QLatin1Char('-') + pounds));
    };
    static const char *const categories[] = {"Bills", "Groceries", "Transfers", "Eating out", "General", "Income"};
    LineLayout header = {150, {{40, "Date"}, {110, "Description"}}};
    if (family.category)
        header.cells.push_back({300, "Category"});
    if (family.signedColumn)
        header.cells.push_back({440, "(GBP) Amount", true});
    else
        header.cells.insert(header.cells.end(), {{400, "Paid out", true}, {470, "Paid in", true}});
    header.cells.push_back({560, "Balance", true});
    const char *opening = family.shorthand ? (random.bounded(2) ? "BALANCE B/F" : "BALANCE BFWD") : "Balance brought forward";
    const char *closing = family.shorthand ? (random.bounded(2) ? "BALANCE C/F" : "BALANCE CFWD") : "Balance carried forward";
    PageLayout page = {{55, {{40, layout.keep(statement.first.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" to ")
                                              + statement.last.toString(QStringLiteral("dd/MM/yyyy")))}}},
                       header,
                       {165, {{110, opening}, {560, balance(statement.opening)}}}};
    double y = 180;
    // A full page breaks before the next line, inside an entry too.
    auto nextLine = [&] {
        y += 15;
        if (y <= 760)
            return;
        layout.pages.push_back(page);
        page.clear();
        y = 100;
        if (random.bounded(2)) {
            page.push_back({y, header.cells});
            y += 15;
        }
    };
    QDate previousDate;
    int previousForm = 0;
    for (const GeneratedRow &row : statement.rows) {
        const char *date = layout.keep(printedDate(row.date));
        const CellLayout amount = family.signedColumn ? CellLayout{440, signedMoney(row.amount), true}
                                                      : CellLayout{row.amount < 0 ? 400.0 : 470.0, money(row.amount), true};
        const CellLayout runningBalance{560, balance(row.balance), true};
        const QStringList words = row.description.split(QLatin1Char(' '));
        const qsizetype half = (words.size() + 1) / 2;
        const char *head = layout.keep(words.mid(0, half).join(QLatin1Char(' ')));
        const char *tail = layout.keep(words.mid(half).join(QLatin1Char(' ')));
        const int form = words.size() > 1 ? random.bounded(4) : 0;
        // Lines that carry the amount may leave out a date their day has
        // already printed; a line without its amount keeps the date, as an
        // undated text line would carry on the row above.
        // An undated "TOTAL" or "BALANCE …" line with an amount is a
        // summary by design, so those keep their date too.
        const bool summaryLike = row.description.startsWith(QLatin1String("TOTAL"))
            || row.description.startsWith(QLatin1String("BALANCE"));
        // After a row whose text goes on below its amount, an undated line
        // would make that text ("SO") read as the next entry's type, so the
        // date is printed.
        const bool dated = !family.dayGrouped || row.date != previousDate || form == 1 || form == 3 || summaryLike
            || previousForm == 2;
        previousDate = row.date;
        previousForm = form;
        std::vector<CellLayout> first;
        if (dated)
            first.push_back({40, date});
        auto withCategory = [&](std::vector<CellLayout> cells) {
            if (family.category)
                cells.push_back({300, categories[random.bounded(int(std::size(categories)))]});
            return cells;
        };
        switch (form) {
        case 0:
            first.push_back({110, layout.keep(row.description)});
            first = withCategory(first);
            first.insert(first.end(), {amount, runningBalance});
            page.push_back({y, first});
            break;
        case 1: // amount on the last line
            first.push_back({110, head});
            page.push_back({y, withCategory(first)});
            nextLine();
            page.push_back({y, {{110, tail}, amount, runningBalance}});
            break;
        case 2: // amount on the first line
            first.push_back({110, head});
            first = withCategory(first);
            first.insert(first.end(), {amount, runningBalance});
            page.push_back({y, first});
            nextLine();
            page.push_back({y, {{110, tail}}});
            break;
        default: // the first word stands as a code in a cell of its own
            first.push_back({110, layout.keep(words.front())});
            page.push_back({y, withCategory(first)});
            nextLine();
            page.push_back({y, {{110, layout.keep(words.mid(1).join(QLatin1Char(' ')))}, amount, runningBalance}});
            break;
        }
        nextLine();
    }
    page.push_back({y, {{110, closing}, {560, balance(statement.rows.back().balance)}}});
    layout.pages.push_back(page);
    return layout;
}
