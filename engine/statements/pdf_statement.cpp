#include "statements/pdf_statement.h"

#include "statements/statement_finish.h"
#include "statements/statement_values.h"
#include "statements/statement_words.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace {

// Fewer characters than this per page on average: a scanned image.
constexpr double minCharactersPerPage = 20;
// A yearless date more than this many days after the period's end belongs to
// the year before (a December line on a statement ending in January).
constexpr int yearlessSlackDays = 7;

// ---- Lines and cells --------------------------------------------------------

struct Cell {
    QString text;
    double left = 0;
    double right = 0;
    int firstWord = 0;
    int lastWord = 0; // inclusive
};

struct Line {
    std::vector<PdfWord> words; // left to right
    std::vector<Cell> cells;
    QString text;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

struct Metrics {
    double wordHeight = 0;
    double cellGap = 0; // a gap wider than this splits cells
};

std::vector<Line> groupLines(const PdfPageWords &page, double wordHeight)
{
    std::vector<PdfWord> words = page.words;
    std::stable_sort(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
        return (a.top + a.bottom) < (b.top + b.bottom);
    });
    std::vector<Line> lines;
    double lineCentre = 0;
    for (PdfWord &word : words) {
        if (word.text.trimmed().isEmpty())
            continue;
        const double centre = (word.top + word.bottom) / 2;
        if (lines.empty() || std::abs(centre - lineCentre) > wordHeight / 2) {
            lines.emplace_back();
            lineCentre = centre;
        }
        lines.back().words.push_back(std::move(word));
    }
    for (Line &line : lines) {
        std::stable_sort(line.words.begin(), line.words.end(),
                         [](const PdfWord &a, const PdfWord &b) { return a.left < b.left; });
    }
    return lines;
}

Metrics measure(const std::vector<PdfPageWords> &pages)
{
    std::vector<double> heights;
    for (const PdfPageWords &page : pages) {
        for (const PdfWord &word : page.words) {
            if (word.bottom > word.top)
                heights.push_back(word.bottom - word.top);
        }
    }
    Metrics metrics;
    metrics.wordHeight = heights.empty() ? 10 : median(heights);
    // Word spaces are narrower than a line is high; column gaps mostly are
    // not, so the median of the narrow gaps is the space.
    std::vector<double> gaps;
    for (const PdfPageWords &page : pages) {
        for (const Line &line : groupLines(page, metrics.wordHeight)) {
            for (size_t i = 1; i < line.words.size(); ++i) {
                const double gap = line.words[i].left - line.words[i - 1].right;
                if (gap > 0 && gap < metrics.wordHeight)
                    gaps.push_back(gap);
            }
        }
    }
    const double space = gaps.empty() ? 0.3 * metrics.wordHeight : median(gaps);
    metrics.cellGap = 2 * space;
    return metrics;
}

void splitCells(Line &line, double cellGap)
{
    QStringList texts;
    for (size_t i = 0; i < line.words.size(); ++i) {
        const PdfWord &word = line.words[i];
        texts.append(word.text);
        if (i == 0 || word.left - line.words[i - 1].right > cellGap) {
            line.cells.push_back(Cell{word.text, word.left, word.right, int(i), int(i)});
        } else {
            Cell &cell = line.cells.back();
            cell.text += QLatin1Char(' ') + word.text;
            cell.right = std::max(cell.right, word.right);
            cell.lastWord = int(i);
        }
    }
    line.text = texts.join(QLatin1Char(' ')).simplified();
}

// ---- Header columns ---------------------------------------------------------

// A payment type column holds the entry's type in words or as a code
// ("Direct Debit", "DD"): text, read with the description. A signed amount
// column holds money out and in alike ("−24.99", "25.00"). Other columns
// (an app bank's "Category") are the bank's own labels, not the payee's:
// their text is left out of the description. A second date column (a
// card's posting date beside its transaction date) is never description.
enum class ColumnKind { Date, OtherDate, Type, Description, Out, In, Signed, Balance, Other };

struct Column {
    ColumnKind kind;
    double centre;
    double left;
    int rank = 0; // of its label among the labels of its role
};

struct Columns {
    std::vector<Column> columns; // by centre
    std::vector<double> boundaries; // between neighbours
    // The second date column's label is the preferred date ("Posting date |
    // Transaction date"): rows take their date from it.
    bool otherDatePreferred = false;
    // The day the label of the date column rows take their date from says
    // they stand on.
    FileDating dating = FileDating::Unknown;

    bool known() const { return !columns.empty(); }

    const Column *at(double x) const
    {
        if (columns.empty())
            return nullptr;
        size_t i = 0;
        while (i < boundaries.size() && x >= boundaries[i])
            ++i;
        return &columns[i];
    }
    bool has(ColumnKind kind) const
    {
        return std::any_of(columns.begin(), columns.end(), [kind](const Column &c) { return c.kind == kind; });
    }
    // Text starting left of this lies in the date column.
    double dateLimit() const
    {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].kind == ColumnKind::Date)
                return i < boundaries.size() ? boundaries[i] : 1e9;
        }
        return -1;
    }
};

std::optional<ColumnKind> columnKind(HeaderRole role)
{
    switch (role) {
    case HeaderRole::Date:
        return ColumnKind::Date;
    case HeaderRole::Type:
        return ColumnKind::Type;
    case HeaderRole::Description:
        return ColumnKind::Description;
    case HeaderRole::Out:
        return ColumnKind::Out;
    case HeaderRole::In:
        return ColumnKind::In;
    case HeaderRole::SignedAmount:
        return ColumnKind::Signed;
    case HeaderRole::Balance:
        return ColumnKind::Balance;
    case HeaderRole::Other:
        return ColumnKind::Other;
    default:
        return std::nullopt;
    }
}

// A label word on its own: "in" and "out" only count as a whole cell
// ("£ In"), as they are common words elsewhere.
std::optional<ColumnKind> wordKind(const QString &normalised)
{
    if (normalised == QLatin1String("in") || normalised == QLatin1String("out"))
        return std::nullopt;
    return columnKind(headerWord(normalised).role);
}

// Text is set a little inside its column; this much left of a text
// column's label still belongs to it.
constexpr double labelSlack = 2.0;

// The line's columns when it is a table header: "Date" plus two of the
// description, paid-out, paid-in and balance labels; a type label comes on
// top of those.
std::optional<Columns> headerColumns(const Line &line)
{
    std::vector<Column> found;
    auto add = [&found](ColumnKind kind, double left, double right, const QString &label) {
        auto holds = [&found](ColumnKind k) {
            return std::any_of(found.begin(), found.end(), [k](const Column &c) { return c.kind == k; });
        };
        if (kind == ColumnKind::Date && holds(kind))
            kind = ColumnKind::OtherDate;
        if (!holds(kind))
            found.push_back(Column{kind, (left + right) / 2, left, headerWord(label).rank});
    };
    for (const Cell &cell : line.cells) {
        const QString label = normalisedLabel(cell.text);
        if (const std::optional<ColumnKind> kind = columnKind(headerWord(label).role)) {
            add(*kind, cell.left, cell.right, label);
            continue;
        }
        // Labels set close together share a cell; a long label such as
        // "Payment type and details" starts its column at its first word.
        double segmentLeft = line.words[size_t(cell.firstWord)].left;
        for (int i = cell.firstWord; i <= cell.lastWord;) {
            std::optional<ColumnKind> kind;
            QString label;
            int used = 1;
            // The longest label first: "Payments - out" before "Payments".
            for (int take = 3; take >= 1 && !kind; --take) {
                if (i + take - 1 > cell.lastWord)
                    continue;
                QStringList words;
                for (int w = i; w < i + take; ++w)
                    words.append(line.words[size_t(w)].text);
                label = normalisedLabel(words.join(QLatin1Char(' ')));
                kind = wordKind(label);
                used = take;
            }
            if (kind) {
                const double left = *kind == ColumnKind::Description ? segmentLeft : line.words[size_t(i)].left;
                add(*kind, left, line.words[size_t(i + used - 1)].right, label);
                if (i + used <= cell.lastWord)
                    segmentLeft = line.words[size_t(i + used)].left;
            }
            i += used;
        }
    }
    const bool hasDate = std::any_of(found.begin(), found.end(),
                                     [](const Column &c) { return c.kind == ColumnKind::Date; });
    const auto others = std::count_if(found.begin(), found.end(), [](const Column &c) {
        return c.kind != ColumnKind::Date && c.kind != ColumnKind::OtherDate && c.kind != ColumnKind::Type
            && c.kind != ColumnKind::Other;
    });
    if (!hasDate || others < 2)
        return std::nullopt;
    std::sort(found.begin(), found.end(), [](const Column &a, const Column &b) { return a.centre < b.centre; });
    Columns columns;
    columns.columns = found;
    const auto date = std::find_if(found.begin(), found.end(), [](const Column &c) { return c.kind == ColumnKind::Date; });
    const auto otherDate =
        std::find_if(found.begin(), found.end(), [](const Column &c) { return c.kind == ColumnKind::OtherDate; });
    columns.otherDatePreferred = otherDate != found.end() && otherDate->rank < date->rank;
    const int datedBy = columns.otherDatePreferred ? otherDate->rank : date->rank;
    const bool besidePosting = otherDate != found.end()
        && datingOfDateRank(columns.otherDatePreferred ? date->rank : otherDate->rank) == FileDating::PostingDays;
    columns.dating = datingOfDateRank(datedBy, besidePosting);
    for (size_t i = 1; i < found.size(); ++i) {
        double boundary = (found[i - 1].centre + found[i].centre) / 2;
        if (found[i].kind == ColumnKind::Description || found[i].kind == ColumnKind::Type)
            boundary = std::min(boundary, found[i].left - labelSlack);
        // A long description runs on towards the category column; only text
        // from under the category's label on is the category.
        if (found[i].kind == ColumnKind::Other)
            boundary = std::max(boundary, found[i].left - labelSlack);
        columns.boundaries.push_back(boundary);
    }
    return columns;
}

// Where the right half of a table set in two halves side by side begins:
// its headings repeat the left half's, so a second "Date" label stands right
// of the left half's money columns.
std::optional<double> secondHalfAt(const Line &header)
{
    bool moneySeen = false;
    for (const Cell &cell : header.cells) {
        const std::optional<ColumnKind> cellKind = columnKind(headerWord(normalisedLabel(cell.text)).role);
        for (int i = cell.firstWord; i <= cell.lastWord; ++i) {
            const PdfWord &word = header.words[size_t(i)];
            const std::optional<ColumnKind> kind = cellKind ? cellKind : wordKind(normalisedLabel(word.text));
            if (!kind)
                continue;
            if (*kind == ColumnKind::Date && moneySeen)
                return word.left - labelSlack;
            if (*kind == ColumnKind::Out || *kind == ColumnKind::In || *kind == ColumnKind::Signed
                || *kind == ColumnKind::Balance)
                moneySeen = true;
        }
    }
    return std::nullopt;
}

// ---- Period and dates -------------------------------------------------------

struct Period {
    QDate start; // may be invalid when only the end is known
    QDate end;
};

QDate withYear(const StatementDate &date, int year)
{
    return QDate(year, date.month, date.day);
}

std::optional<Period> periodOnLine(const QString &text)
{
    // A weekday may stand before either date ("Mon 3 August 2026 to Wed 2
    // September 2026"); the date reader checks it against the date.
    static const QString datePattern = QStringLiteral(
        R"(((?:(?:monday|tuesday|wednesday|thursday|friday|saturday|sunday|mon|tues|tue|weds|wed|thurs|thur|thu|fri|sat|sun)\b[,.]?\s*)?)"
        R"((?:\d{1,2}(?:st|nd|rd|th)?\s+[A-Za-z]{3,10}(?:\s+\d{4}|\s+\d{2}(?!\d))?|\d{1,2}/\d{1,2}/\d{2,4}|\d{1,2}\.\d{1,2}\.\d{4}|\d{4}-\d{2}-\d{2})))");
    // "to", or the Welsh "i" ("1 Gorffennaf 2026 i 31 Gorffennaf 2026").
    static const QRegularExpression pattern(datePattern + QStringLiteral(R"((?:\s*(?:to|-|–|—)\s*|\s+i\s+))") + datePattern,
                                            QRegularExpression::CaseInsensitiveOption);
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const std::optional<StatementDate> first = parseStatementDate(match.capturedView(1), true);
        const std::optional<StatementDate> second = parseStatementDate(match.capturedView(2), true);
        if (!first || !second || second->year == 0)
            continue;
        Period period;
        period.end = withYear(*second, second->year);
        if (first->year != 0) {
            period.start = withYear(*first, first->year);
        } else {
            period.start = withYear(*first, second->year);
            if (period.start > period.end)
                period.start = withYear(*first, second->year - 1);
        }
        if (period.start.isValid() && period.end.isValid() && period.start <= period.end)
            return period;
    }
    return std::nullopt;
}

// Full dates written as one word or as three ("1 Nov 2026").
QDate latestFullDate(const std::vector<Line> &lines)
{
    QDate latest;
    for (const Line &line : lines) {
        for (size_t i = 0; i < line.words.size(); ++i) {
            QDate date = fullStatementDate(line.words[i].text);
            if (!date.isValid() && i + 2 < line.words.size()) {
                date = fullStatementDate(QString(line.words[i].text + QLatin1Char(' ') + line.words[i + 1].text
                                                 + QLatin1Char(' ') + line.words[i + 2].text));
            }
            if (date.isValid() && (!latest.isValid() || date > latest))
                latest = date;
        }
    }
    return latest;
}

// The first full date in the text, written as one word or as three.
QDate firstFullDate(const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        QDate date = fullStatementDate(words[i]);
        if (!date.isValid() && i + 2 < words.size())
            date = fullStatementDate(QString(words[i] + QLatin1Char(' ') + words[i + 1] + QLatin1Char(' ') + words[i + 2]));
        if (date.isValid())
            return date;
    }
    return {};
}

// The date a statement says it was issued on ("Statement date 5 December
// 2026"): the date after the label, or on the line below it.
QDate statementDateOn(const std::vector<Line> &lines)
{
    static const QRegularExpression label(
        QStringLiteral(R"(\b(statement date|date of statement|statement dated|statement issued|date issued|issue date|)"
                       R"(date of issue|issued on|dyddiad y datganiad|dyddiad cyhoeddi)\b:?)"),
        QRegularExpression::CaseInsensitiveOption);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = label.match(lines[i].text);
        if (!match.hasMatch())
            continue;
        const QDate after = firstFullDate(lines[i].text.mid(match.capturedEnd()));
        if (after.isValid())
            return after;
        if (i + 1 < lines.size()) {
            const QDate below = firstFullDate(lines[i + 1].text);
            if (below.isValid())
                return below;
        }
    }
    return {};
}

struct LeadingDate {
    StatementDate date;
    int words = 0; // how many words of the line it takes
};

std::optional<LeadingDate> leadingDate(const Line &line, const Columns &columns)
{
    if (line.words.empty() || line.cells.empty())
        return std::nullopt;
    // With known columns a date only counts in the date column: a wrapped
    // description may well start with "1 Jan".
    if (columns.known() && columns.has(ColumnKind::Date) && line.words[0].left >= columns.dateLimit())
        return std::nullopt;
    const Cell &cell = line.cells.front();
    // A weekday before the date ("Mon 03 Aug", "Tue, 01/09/2026") is read
    // with it; the date's own words follow.
    const int weekday = line.words.size() > 1 && isWeekdayWord(line.words[0].text) ? 1 : 0;
    const int cellWords = cell.lastWord - cell.firstWord + 1 - weekday;
    const int words = int(line.words.size()) - weekday;
    auto join = [&line, weekday](int count) {
        QStringList parts;
        for (int i = 0; i < weekday + count; ++i)
            parts.append(line.words[size_t(i)].text);
        return parts.join(QLatin1Char(' '));
    };
    const QString third = cellWords >= 3 ? line.words[size_t(weekday + 2)].text : QString();
    const bool fullYear = third.size() == 4 && std::all_of(third.cbegin(), third.cend(), [](QChar c) { return c.isDigit(); });
    if (cellWords >= 3) {
        // A two-digit year only when it ends the cell: otherwise it may be
        // the start of the description ("1 Nov 24HR GARAGE").
        if (third.size() == 4 || cellWords == 3 || isPaymentTypeCode(line.words[size_t(weekday + 3)].text)) {
            if (auto date = parseStatementDate(join(3)); date && date->year != 0)
                return LeadingDate{*date, weekday + 3};
        }
    }
    // One word is a full date, or a day and month printed as one ("03AUG").
    if (auto date = parseStatementDate(join(1), true))
        return LeadingDate{*date, weekday + 1};
    // A year of four digits in the cell was the date's, so the day and
    // month are no yearless date without it: "Tue 03 Aug 2026", not a
    // Tuesday, is no date.
    if ((cellWords >= 2 || words >= 2) && !fullYear) {
        if (auto date = parseStatementDate(join(2), true); date && date->year == 0)
            return LeadingDate{*date, weekday + 2};
    }
    return std::nullopt;
}

// ---- Amounts ----------------------------------------------------------------

bool isForeignCurrency(const QString &word)
{
    static const QSet<QString> codes = {
        QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("JPY"), QStringLiteral("CHF"),
        QStringLiteral("AUD"), QStringLiteral("CAD"), QStringLiteral("NZD"), QStringLiteral("SEK"),
        QStringLiteral("NOK"), QStringLiteral("DKK"), QStringLiteral("PLN"), QStringLiteral("CZK"),
        QStringLiteral("HUF"), QStringLiteral("TRY"), QStringLiteral("AED"), QStringLiteral("HKD"),
        QStringLiteral("SGD"), QStringLiteral("INR"), QStringLiteral("CNY"), QStringLiteral("ZAR"),
        QStringLiteral("THB"), QStringLiteral("MXN"), QStringLiteral("ISK"), QStringLiteral("RON"),
        QStringLiteral("BGN"), QStringLiteral("ILS"), QStringLiteral("MAD"), QStringLiteral("EGP")};
    return codes.contains(word.toUpper());
}

struct FoundAmount {
    Pence value = 0;
    double right = 0;
    PrintedSign sign = PrintedSign::Plain;

    bool marked() const { return sign != PrintedSign::Plain; } // carried its own sign marker
};

// ---- Assembly ---------------------------------------------------------------

// Past this many lines the words are not a statement, and reading them
// would hold the request for nothing.
constexpr size_t maxLines = size_t(StatementLimits::maxPdfLines);
// The longest description the records accept; a longer run of wrapped text
// is page text that belongs to no one payment.
constexpr qsizetype maxDescription = 2'000;

// What banks print on every page around the table: page or sheet numbers
// ("Page 2 of 3", "Sheet 1 of 2", "Sheet number 12"), a "continued" line,
// and the legal line at the foot ("Harbour Bank plc. Registered in England
// and Wales no. 1234567. Registered office: … Authorised by the Prudential
// Regulation Authority"), and the rates a card or savings statement states
// below its table ("Interest rates: purchases 24.9% p.a. (variable)",
// "Estimated interest next month 0.00"). A payee that only shares a word
// with them ("J PAGE", "LLOYDS BANK PLC") is no furniture. A statement
// printed in Welsh words them so ("Tudalen 1 o 2", "Parhad", "Cofrestrwyd
// yng Nghymru a Lloegr", "Awdurdodwyd gan yr Awdurdod Rheoleiddio
// Darbodus").
bool isPageFurniture(const QString &text)
{
    static const QRegularExpression furniture(
        QStringLiteral(R"(^(statement\s+|datganiad\s+)?(page|sheet|tudalen|dalen)\s*(no\.?|number|rhif)?\s*:?\s*\d+)"
                       R"((\s*(of|o|/)\s*\d+)?$|)"
                       R"(\b(page|sheet)\s+\d+\s+of\s+\d+\b|\b(tudalen|dalen)\s+\d+\s+o\s+\d+\b|)"
                       R"(^\(?continued\b|\bcontinued\)?\.?$|\bcontinued\s+(on|from|overleaf)\b|)"
                       R"(^\(?parhad\b|\bparhad\)?\.?$|\bparhad\s+(ar|o|drosodd)\b|)"
                       R"(\bregistered\s+(in\s+(england|scotland|wales|northern\s+ireland)|office|number|no\b)|)"
                       R"(\bcofrestrwyd\s+(yng?\s+(nghymru|lloegr|ngogledd\s+iwerddon|yr\s+alban))\b|)"
                       R"(\b(swyddfa\s+gofrestredig|rhif\s+cofrestru|rhif\s+cofrestredig)\b|)"
                       R"(\b(authorised|regulated)\s+by\s+the\s+(prudential|financial)\b|)"
                       R"(\b(awdurdodwyd|rheoleiddir|rheoleiddiwyd)\s+gan\s+yr\s+awdurdod\b|)"
                       R"(\b(prudential\s+regulation|financial\s+conduct)\s+authority\b|)"
                       R"(\bawdurdod\s+(rheoleiddio\s+darbodus|ymddygiad\s+ariannol)\b|)"
                       R"(\bfinancial\s+services\s+(compensation\s+scheme|register)\b|)"
                       R"(\bcynllun\s+digolledu\b|)"
                       R"(\binterest\s+rates?\b.*\d\s*%\s*(p\.?\s?a\b|aer\b|apr\b)|)"
                       R"(^estimated\s+interest\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return furniture.match(text).hasMatch();
}

// A heading inside the table that says whose card the rows below belong to
// ("MRS P RAMAN - CARD ENDING 4417", "Cardholder: MR J RAMAN"). It names
// the card, never a payee, so it joins no description.
bool isTableHeading(const QString &text)
{
    static const QRegularExpression heading(
        QStringLiteral(R"(\bcard\s?(holder|member)\b|^(additional|main|primary|secondary)\s+card\b|)"
                       R"(^(new\s+)?transactions\s+for\b|)"
                       R"(^(mr|mrs|ms|miss|mx|dr)\.?\s.*\bcard\b.*\d{4}\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return heading.match(text).hasMatch();
}

// A line that belongs to no entry, inside the table or around it.
bool standsOutsideEntries(const QString &text)
{
    return isPageFurniture(text) || isTableHeading(text);
}

// Some banks print the year on a line of its own above its months' rows.
bool isYearLine(const QString &text)
{
    if (text.size() != 4 || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    const int year = text.toInt();
    return year >= 1990 && year <= 2199;
}

// A line naming how a payment was made, before the payee: "Direct Debit",
// "Card Payment to Netflix.com", "Contactless", "DD", "FPO to J Smith"; in a
// statement printed in Welsh, "Debyd Uniongyrchol", "Archeb Sefydlog",
// "Taliad cerdyn i …", "Trosglwyddiad o …". Some layouts open every entry
// with one, the payee and the amount following on the lines below.
bool isTypeLine(const QString &text)
{
    static const QRegularExpression words(
        QStringLiteral(R"(^(direct debit|standing order|card (transaction|payment|purchase)|)"
                       R"((debit card|contactless)( (payment|purchase|transaction))?|)"
                       R"(faster payments?( (out|in|received|sent))?|bill payment|automated credit|)"
                       R"(bank giro credit|cash withdrawal|)"
                       R"(debyd uniongyrchol|archeb sefydlog|taliad (cerdyn|cerdyn debyd|digyswllt|bil|cyflymach)|)"
                       R"(taliadau cyflymach( (allan|i mewn|a dderbyniwyd))?|trosglwyddiad|credyd awtomataidd|)"
                       R"(codi arian( parod)?|arian parod)((\s+(to|from|i|o|at|gan)\b.*)|\s*)$)"),
        QRegularExpression::CaseInsensitiveOption);
    if (words.match(text).hasMatch())
        return true;
    // A code as banks print it, in capitals: alone, or naming the other
    // party.
    static const QRegularExpression code(QStringLiteral(R"(^(\S+)((\s+(to|from)\b.*)|\s*)$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = code.match(text);
    return match.hasMatch() && isPaymentTypeCode(match.captured(1));
}

// A description built from wrapped lines, in linear time however many lines
// it takes, and never longer than the records accept.
struct TextParts {
    QStringList parts;
    qsizetype size = 0;
    bool cut = false;

    bool empty() const { return parts.isEmpty(); }
    void add(const QString &text)
    {
        if (text.isEmpty())
            return;
        if (size + text.size() > maxDescription) {
            cut = true;
            return;
        }
        size += text.size() + 1;
        parts.append(text);
    }
    void add(const TextParts &other)
    {
        for (const QString &part : other.parts)
            add(part);
        cut = cut || other.cut;
    }
    QString joined() const { return parts.join(QLatin1Char(' ')).simplified(); }
    void clear() { *this = TextParts(); }
};

// What the amounts of a line say, sorted into the columns under which they
// stand.
struct LineMoney {
    std::vector<FoundAmount> amounts; // every two-decimal amount
    std::optional<Pence> out;
    std::optional<Pence> in;
    std::optional<Pence> signedAmount;
    std::optional<Pence> balance;
    PrintedSign signedSign = PrintedSign::Plain;
    PrintedSign balanceSign = PrintedSign::Plain;
    bool crowded = false; // two amounts in one paid-out, paid-in or amount column
    int balances = 0;     // amounts under the balance column

    bool moves() const { return out || in || signedAmount || crowded; }
    // Two running balances on one line: which, if either, is this line's
    // cannot be told, so neither is used.
    bool balanceUnplaced() const { return balances > 1; }
};

// One table line, read once: its leading date, money and texts.
struct TableLineParts {
    std::optional<LeadingDate> leading;
    // Figures in the date column that read as no date ("31/02/2026", a
    // weekday that is not the date's) on a payment's line: its row has no
    // date, rather than the one above it.
    bool unreadableDate = false;
    int firstWord = 0;
    LineMoney found;
    QString allText; // amounts included
    QString text;    // amounts left out
    bool coded = false; // opens an entry by its payment type
    bool moves = false; // takes a payment row
    std::optional<Pence> amount;
    std::optional<Pence> balance;
    PrintedSign amountSign = PrintedSign::Settled;
    PrintedSign balanceSign = PrintedSign::Plain;
};

enum class YearSource { Period, StatementDate, YearLine, Today };

const char *const crowdedNote = "Two amounts were printed in one column, so the amount could not be read.";
const char *const shortenedNote = "The description was too long and was shortened.";
const char *const acrossPagesNote =
    "The description goes on at the top of the next page, which has no column headings; that text was kept "
    "with this transaction.";

class Assembler {
public:
    Assembler(std::optional<Period> period, QDate statementDate, QDate today, double cellGap)
        : m_period(period), m_statementDate(statementDate), m_today(today), m_cellGap(cellGap)
    {
    }

    // `nextPage`, when there is one, is only looked at: an entry's first
    // line may end a page, its payee and amount opening the next.
    void page(std::vector<Line> lines, int pageNumber, const std::vector<Line> *nextPage)
    {
        const Line *nextFirst = nextPage ? firstTableLine(*nextPage) : nullptr;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!headerColumns(lines[i]))
                continue;
            const std::optional<double> split = secondHalfAt(lines[i]);
            // A "Value date" column at the end is no second half: the right
            // part must be a table's headings on its own.
            if (!split || !headerColumns(partOf(lines[i], *split, 1e300)))
                break;
            // A table set in two halves side by side: the left half is read
            // first, then the right, each under its own headings.
            std::vector<Line> left(std::make_move_iterator(lines.begin()),
                                   std::make_move_iterator(lines.begin() + qsizetype(i)));
            std::vector<Line> right;
            for (size_t j = i; j < lines.size(); ++j) {
                if (Line half = partOf(lines[j], -1e300, *split); !half.words.empty())
                    left.push_back(std::move(half));
                if (Line half = partOf(lines[j], *split, 1e300); !half.words.empty())
                    right.push_back(std::move(half));
            }
            const Line *rightFirst = firstTableLine(right);
            readPage(std::move(left), pageNumber, rightFirst);
            readPage(std::move(right), pageNumber, nextFirst);
            return;
        }
        readPage(std::move(lines), pageNumber, nextFirst);
    }

    // The first line from `from` on that may belong to an entry, past page
    // furniture and headings; `after` when there is none on the page.
    static const Line *nextEntryLine(const std::vector<Line> &lines, size_t from, const Line *after)
    {
        for (size_t i = from; i < lines.size(); ++i) {
            if (!standsOutsideEntries(lines[i].text))
                return &lines[i];
        }
        return after;
    }

    // The words of a line from `from` up to `to`, as a line of their own.
    Line partOf(const Line &line, double from, double to) const
    {
        Line part;
        for (const PdfWord &word : line.words) {
            if (word.left >= from && word.left < to)
                part.words.push_back(word);
        }
        splitCells(part, m_cellGap);
        return part;
    }

    // One page, or one half of a page set in two halves; `nextFirst` is the
    // line that follows its last, on the next half or page.
    void readPage(std::vector<Line> lines, int pageNumber, const Line *nextFirst)
    {
        m_nextPageFirst = nextFirst;
        // A row's wrapped text and an entry's pending lines run on past the
        // page break, as they do within a page.
        size_t start = lines.size();
        bool headed = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (auto header = headerColumns(lines[i])) {
                m_columns = *header;
                if (m_dating == FileDating::Unknown)
                    m_dating = header->dating;
                start = i + 1;
                headed = true;
                break;
            }
        }
        if (start == lines.size()) {
            for (size_t i = 0; i < lines.size(); ++i) {
                m_amountWords.clear();
                // A page without a header starts at its first entry: dated,
                // with an amount, or opened by a payment type code.
                if (leadingDate(lines[i], m_columns) || !amountsOf(lines[i], 0).empty()
                    || (m_columns.known() && typeCellAt(lines[i], 0))) {
                    start = i;
                    break;
                }
            }
        }
        // Whether a dated payment follows each line on this page: text in
        // the date column before one does not end the table.
        std::vector<bool> paymentAhead(lines.size() + 1, false);
        for (size_t i = lines.size(); i-- > start;) {
            m_amountWords.clear();
            const std::optional<LeadingDate> leading = leadingDate(lines[i], m_columns);
            paymentAhead[i] = paymentAhead[i + 1] || (leading && money(lines[i], leading->words).moves());
        }
        bool tableOpen = true;
        bool unplaced = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line &line = lines[i];
            if (i < start) {
                if (takeSectionHeading(line))
                    continue;
                if (!headed && carriesOnAcrossPages(line))
                    continue;
                summaryOnly(line);
                continue;
            }
            if (!tableOpen) {
                if (const int amounts = afterTable(line)) {
                    unplaced = true;
                    m_unreadAmounts += amounts;
                }
                continue;
            }
            if (!tableLine(line, paymentAhead[i + 1], nextEntryLine(lines, i + 1, m_nextPageFirst)))
                tableOpen = false;
        }
        // Both halves of a page may leave amounts unplaced: the page is
        // named once.
        if (unplaced && (m_unplacedPages.isEmpty() || m_unplacedPages.back() != QString::number(pageNumber)))
            m_unplacedPages.append(QString::number(pageNumber));
    }

    // `cardNamed`: the statement names a credit limit or a minimum payment.
    ReadResult finish(bool cardNamed)
    {
        flushEntry();
        if (qsizetype(m_lines.size()) > StatementLimits::maxRows)
            return ReadResult::failure(QString::fromUtf8(StatementText::tooManyRows), QStringLiteral("pdf: rows"));
        StatementFacts facts;
        facts.statedOpening = m_opening;
        facts.statedClosing = m_closing;
        facts.openingSign = m_openingSign;
        facts.closingSign = m_closingSign;
        facts.hasBalanceColumn = m_sawBalance;
        facts.card.named = cardNamed;
        facts.unreadAmounts = m_unreadAmounts;
        if (m_period)
            facts.periodEnd = isoDate(m_period->end);
        else if (m_statementDate.isValid())
            facts.periodEnd = isoDate(m_statementDate);
        if (m_usedYearless)
            facts.notes.append(yearNote());
        if (!m_unplacedPages.isEmpty()) {
            facts.notes.append(QStringLiteral("Lines with amounts after the transactions were not read as "
                                              "transactions (page %1).")
                                   .arg(m_unplacedPages.join(QStringLiteral(", "))));
        }
        for (size_t i = 0; i < m_lines.size(); ++i) {
            m_lines[i].row.description = m_texts[i].joined();
            if (m_texts[i].cut)
                m_lines[i].row.notes.append(QString::fromUtf8(shortenedNote));
        }
        const qsizetype unposted = leaveOutUnposted();
        if (unposted > 0)
            facts.notes.append(pendingLeftOutNote(unposted));
        ReadResult result;
        result.statement = finishStatement(std::move(m_lines), std::move(facts), &result.card);
        if (m_period && m_period->start.isValid())
            result.period = StatementPeriod{isoDate(m_period->start), isoDate(m_period->end)};
        if (m_unreadAmounts > 0)
            result.statement.unread_amounts = m_unreadAmounts;
        // A statement lists each entry on the day it reached the account,
        // unless its table's heading names the day of the transaction.
        result.dating = m_dating == FileDating::Unknown ? FileDating::PostingDays : m_dating;
        return result;
    }

private:
    // Rows the bank had not posted yet, once every line has found its row:
    // their wrapped lines went with them, not with the rows either side.
    qsizetype leaveOutUnposted()
    {
        qsizetype kept = 0;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (m_unposted[i])
                continue;
            if (size_t(kept) != i) {
                m_lines[size_t(kept)] = std::move(m_lines[i]);
                m_texts[size_t(kept)] = std::move(m_texts[i]);
            }
            ++kept;
        }
        const qsizetype left = qsizetype(m_lines.size()) - kept;
        m_lines.resize(size_t(kept));
        m_texts.resize(size_t(kept));
        return left;
    }

    // A line heading the rows below it as not yet posted ("Pending
    // transactions") or posted: true when it was one.
    bool takeSectionHeading(const Line &line)
    {
        const SectionHeading heading = sectionHeading(line.text);
        if (heading == SectionHeading::None)
            return false;
        flushEntry();
        m_pendingSection = heading == SectionHeading::Pending;
        m_lastRow = -1;
        return true;
    }

    QString yearNote() const
    {
        // The C locale's short months ("Sep", not "Sept") whatever the
        // machine's language.
        const QLocale english = QLocale::c();
        const QString format = QStringLiteral("d MMM yyyy");
        switch (m_yearSource) {
        case YearSource::Period:
            if (m_period->start.isValid()) {
                return QStringLiteral("Year taken from the statement period %1 to %2.")
                    .arg(english.toString(m_period->start, format), english.toString(m_period->end, format));
            }
            return QStringLiteral("Year taken from the statement period ending %1.")
                .arg(english.toString(m_period->end, format));
        case YearSource::StatementDate:
            return QStringLiteral("Year taken from the statement date, %1.")
                .arg(english.toString(m_statementDate, format));
        case YearSource::YearLine:
            return QStringLiteral("Year taken from the year printed above the transactions, %1.").arg(m_yearLine);
        case YearSource::Today:
            break;
        }
        return yearsBeforeTodayNote(m_today);
    }

    // A yearless date's year: the one that puts it on or before the end of
    // the statement period (a December line on a statement ending in
    // January is from the year before), else before the statement date,
    // else before today. A date elsewhere on the page ("your fixed rate
    // ends on …") says nothing about the rows.
    std::optional<QString> resolve(const StatementDate &date)
    {
        if (date.year != 0)
            return isoDate(withYear(date, date.year));
        QDate end = m_today;
        int slack = 0;
        m_yearSource = YearSource::Today;
        if (m_period) {
            end = m_period->end;
            slack = yearlessSlackDays;
            m_yearSource = YearSource::Period;
        } else if (m_statementDate.isValid()) {
            end = m_statementDate;
            m_yearSource = YearSource::StatementDate;
        } else if (m_yearLine > 0) {
            // The year printed on a line of its own above the rows.
            m_yearSource = YearSource::YearLine;
            const QDate full = dateInYear(date, m_yearLine);
            if (!full.isValid())
                return std::nullopt;
            m_usedYearless = true;
            return isoDate(full);
        }
        if (!end.isValid())
            return std::nullopt;
        // The year is the date's alone; a printed weekday then only has to
        // agree with it, and never picks another year.
        const StatementDate day = {date.day, date.month, 0, 0};
        QDate full = dateInYear(day, end.year());
        if (!full.isValid() || full > end.addDays(slack))
            full = dateInYear(day, end.year() - 1);
        if (!full.isValid() || !dateInYear(date, full.year()).isValid())
            return std::nullopt;
        m_usedYearless = true;
        return isoDate(full);
    }

    // Two-decimal amounts of the line, from word `firstWord` on, each with
    // its right edge; amounts after a foreign currency code in their cell
    // are skipped. A code ending the description ("Exchanged to EUR") says
    // nothing of the money column beside it.
    std::vector<FoundAmount> amountsOf(const Line &line, int firstWord) const
    {
        std::vector<FoundAmount> amounts;
        for (const Cell &cell : line.cells) {
            if (cell.lastWord < firstWord)
                continue;
            const int from = std::max(cell.firstWord, firstWord);
            // The whole cell, else its last word or two ("… 12.34", "… 12.34 CR").
            for (int take = cell.lastWord - from + 1; take >= 1; --take) {
                if (take != cell.lastWord - from + 1 && take > 2)
                    continue;
                const int begin = cell.lastWord - take + 1;
                QStringList parts;
                for (int w = begin; w <= cell.lastWord; ++w)
                    parts.append(line.words[size_t(w)].text);
                const QString text = parts.join(QLatin1Char(' '));
                const std::optional<Pence> value = parseStatementAmount(text, true);
                if (!value)
                    continue;
                if (begin > cell.firstWord && isForeignCurrency(line.words[size_t(begin - 1)].text))
                    break;
                amounts.push_back(FoundAmount{*value, line.words[size_t(cell.lastWord)].right, printedSign(text)});
                for (int w = begin; w <= cell.lastWord; ++w)
                    m_amountWords.insert(&line.words[size_t(w)]);
                break;
            }
        }
        return amounts;
    }

    // The line's amounts by column. Two amounts in one paid-out or paid-in
    // column are not one payment: adding them up would make one up.
    LineMoney money(const Line &line, int firstWord) const
    {
        LineMoney money;
        money.amounts = amountsOf(line, firstWord);
        if (!m_columns.known())
            return money;
        int outs = 0;
        int ins = 0;
        int signeds = 0;
        for (const FoundAmount &amount : money.amounts) {
            switch (m_columns.at(amount.right)->kind) {
            case ColumnKind::Out:
                money.out = -std::abs(amount.value);
                ++outs;
                break;
            case ColumnKind::In:
                money.in = std::abs(amount.value);
                ++ins;
                break;
            case ColumnKind::Signed:
                money.signedAmount = amount.value;
                money.signedSign = amount.sign;
                ++signeds;
                break;
            case ColumnKind::Balance:
                money.balance = amount.value;
                money.balanceSign = amount.sign;
                ++money.balances;
                break;
            default:
                unmarkAmount(line, amount); // under the description: part of its text
                break;
            }
        }
        if (outs > 1 || ins > 1 || signeds > 1) {
            money.crowded = true;
            money.out.reset();
            money.in.reset();
            money.signedAmount.reset();
        }
        if (money.balanceUnplaced())
            money.balance.reset();
        return money;
    }

    // The first line of a page's table as the page will read it: the line
    // under its header, else its first entry or the text above that which
    // carries on the entry left open (see carriesOnAcrossPages).
    const Line *firstTableLine(const std::vector<Line> &lines) const
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (headerColumns(lines[i]))
                return nextEntryLine(lines, i + 1, nullptr);
        }
        for (const Line &line : lines) {
            m_amountWords.clear();
            if (leadingDate(line, m_columns) || !amountsOf(line, 0).empty()
                || (m_columns.known() && typeCellAt(line, 0)))
                return &line;
            if (!m_columns.known() || !m_columns.has(ColumnKind::Date) || line.words.front().left < m_columns.dateLimit())
                continue;
            const QString text = textWithout(line, 0, true);
            const SummaryKind summary = summaryPhrase(text);
            if (!text.isEmpty() && !standsOutsideEntries(text) && (summary == SummaryKind::None || summary == SummaryKind::Total))
                return &line;
        }
        return nullptr;
    }

    // Text in the description column above a headerless page's first
    // entry, while the previous page left an entry open or a row that may
    // go on: it may be page furniture, but more likely the rest of that
    // description. It is kept with it, and the row says so.
    bool carriesOnAcrossPages(const Line &line)
    {
        if (!m_columns.known() || !m_columns.has(ColumnKind::Date) || line.words.front().left < m_columns.dateLimit())
            return false;
        if (!m_entry && m_pending.empty() && m_lastRow < 0)
            return false;
        m_amountWords.clear();
        const QString text = textWithout(line, 0, true);
        if (text.isEmpty() || standsOutsideEntries(text) || !amountsOf(line, 0).empty())
            return false;
        // Without a figure, a totals word is a payee's ("TOTAL FITNESS"), as
        // it is within the table.
        const SummaryKind summary = summaryPhrase(text);
        if (summary != SummaryKind::None && summary != SummaryKind::Total)
            return false;
        if (m_entry || !m_pending.empty()) {
            m_pending.add(text);
            m_pendingAcrossPages = true;
        } else {
            m_texts[size_t(m_lastRow)].add(text);
            noteAcrossPages(m_lines[size_t(m_lastRow)]);
        }
        return true;
    }

    static void noteAcrossPages(ReadLine &line)
    {
        const QString note = QString::fromUtf8(acrossPagesNote);
        if (!line.row.notes.contains(note))
            line.row.notes.append(note);
    }

    // A line outside the table: only balance summaries are taken from it.
    void summaryOnly(const Line &line)
    {
        m_amountWords.clear();
        const SummaryKind kind = summaryPhrase(textWithout(line, 0, true));
        if (kind == SummaryKind::None || kind == SummaryKind::Total || kind == SummaryKind::Info)
            return;
        const std::vector<FoundAmount> amounts = amountsOf(line, 0);
        if (!amounts.empty())
            takeSummary(kind, summaryValue(amounts), line);
    }

    // A line after the page's table has ended: summaries are taken; the
    // amounts it holds in a money column all the same, which the statement's
    // notes then mention.
    int afterTable(const Line &line)
    {
        summaryOnly(line);
        m_amountWords.clear();
        if (summaryPhrase(textWithout(line, 0, true)) != SummaryKind::None)
            return 0;
        const LineMoney found = money(line, 0);
        if (found.crowded)
            return int(std::count_if(found.amounts.begin(), found.amounts.end(), [this](const FoundAmount &a) {
                const ColumnKind kind = m_columns.at(a.right)->kind;
                return kind == ColumnKind::Out || kind == ColumnKind::In || kind == ColumnKind::Signed;
            }));
        return (found.out ? 1 : 0) + (found.in ? 1 : 0) + (found.signedAmount ? 1 : 0);
    }

    // The date printed in the second date column, if it reads as one.
    std::optional<StatementDate> otherDateOf(const Line &line) const
    {
        QStringList words;
        for (const PdfWord &word : line.words) {
            if (m_columns.at(word.left)->kind == ColumnKind::OtherDate)
                words.append(word.text);
        }
        return words.isEmpty() ? std::nullopt : parseStatementDate(words.join(QLatin1Char(' ')), true);
    }

    // The line's words from `firstWord` on; within the table, words under
    // a column of the bank's own labels are left out.
    QString textWithout(const Line &line, int firstWord, bool keepAmounts, bool inTable = false) const
    {
        const bool otherColumn = inTable && (m_columns.has(ColumnKind::Other) || m_columns.has(ColumnKind::OtherDate));
        QStringList parts;
        for (size_t w = size_t(firstWord); w < line.words.size(); ++w) {
            if (!keepAmounts && m_amountWords.contains(&line.words[w]))
                continue;
            if (otherColumn) {
                const ColumnKind kind = m_columns.at(line.words[w].left)->kind;
                if (kind == ColumnKind::Other || kind == ColumnKind::OtherDate)
                    continue;
            }
            parts.append(line.words[w].text);
        }
        return parts.join(QLatin1Char(' ')).simplified();
    }

    FoundAmount summaryValue(const std::vector<FoundAmount> &amounts) const
    {
        if (m_columns.known()) {
            for (const FoundAmount &amount : amounts) {
                const Column *column = m_columns.at(amount.right);
                if (column && column->kind == ColumnKind::Balance)
                    return amount;
            }
        }
        return amounts.back();
    }

    void takeSummary(SummaryKind kind, const FoundAmount &figure, const Line &line)
    {
        if (kind == SummaryKind::BalanceAt) {
            // "Balance on 1 November 2026" opens the period, "Balance on 30
            // November 2026" closes it; undated, it depends on where it
            // stands.
            const QDate date = latestFullDate({line});
            if (date.isValid() && m_period)
                kind = date <= m_period->start ? SummaryKind::Opening : SummaryKind::Closing;
            else
                kind = m_lines.empty() ? SummaryKind::Opening : SummaryKind::Closing;
        }
        const Pence value = figure.value;
        if (kind == SummaryKind::Opening && !m_opening) {
            m_opening = value;
            m_openingSign = figure.sign;
        }
        if (kind == SummaryKind::Closing) {
            m_closing = value;
            m_closingSign = figure.sign;
        }
        if (kind == SummaryKind::Opening && !m_previousBalance)
            m_previousBalance = value;
    }

    qsizetype addRow(std::optional<QString> date, std::optional<Pence> amount, TextParts text,
                     std::optional<Pence> balance, PrintedSign amountSign = PrintedSign::Settled,
                     PrintedSign balanceSign = PrintedSign::Plain)
    {
        ReadLine row;
        row.row.source = QStringLiteral("pdf");
        row.row.date = date;
        if (!date)
            row.row.notes.append(QString::fromUtf8(StatementNotes::dateUnreadable));
        row.row.amount = amount;
        row.balance = balance;
        row.amountSign = amountSign;
        row.balanceSign = balanceSign;
        if (m_pendingAcrossPages)
            noteAcrossPages(row);
        m_pendingAcrossPages = false;
        m_lines.push_back(std::move(row));
        m_texts.push_back(std::move(text));
        m_unposted.push_back(m_pendingSection);
        return qsizetype(m_lines.size()) - 1;
    }

    // An entry begun by a dated line or a payment type code that never met
    // its amount line: a row without an amount, with a note.
    void flushEntry()
    {
        if (!m_entry)
            return;
        const qsizetype index = addRow(m_entryDate, std::nullopt, m_pending, std::nullopt);
        m_lines[size_t(index)].row.notes.append(QString::fromUtf8(StatementNotes::amountMissing));
        m_entry = false;
        m_entryDate.reset();
        m_pending.clear();
    }

    void startEntry(std::optional<QString> date, const QString &text)
    {
        flushEntry();
        m_entry = true;
        m_entryDate = date;
        m_pending.clear();
        m_pending.add(text);
    }

    void continueRow(const QString &text)
    {
        if (m_entry || !m_pending.empty())
            m_pending.add(text);
        else if (m_lastRow >= 0)
            m_texts[size_t(m_lastRow)].add(text);
        else
            m_pending.add(text);
    }

    // Whether the line's text from `firstWord` opens with the entry's type:
    // a payment type code in a cell of its own, or any text in a payment
    // type column.
    bool typeCellAt(const Line &line, int firstWord) const
    {
        for (const Cell &cell : line.cells) {
            if (cell.firstWord != firstWord)
                continue;
            if (cell.lastWord == firstWord && isPaymentTypeCode(cell.text))
                return true;
            const Column *column = m_columns.at(cell.left);
            return column && column->kind == ColumnKind::Type;
        }
        return false;
    }

    // Whether the line cannot carry on an entry opened above it: it opens
    // one of its own, or sums up.
    bool standsApart(const Line &line) const
    {
        return leadingDate(line, m_columns) || typeCellAt(line, 0) || summaryPhrase(line.text) != SummaryKind::None;
    }

    // One line inside the table; false when it ends the page's table.
    // `next` is the line below it on the page, if any.
    bool tableLine(const Line &line, bool paymentAhead, const Line *next)
    {
        m_amountWords.clear();
        if (takeSectionHeading(line))
            return true;
        // The column headings again, above the next block of rows. Every
        // heading line names a date column ("Date", in Welsh "Dyddiad").
        if (std::optional<Columns> header = line.text.contains(QLatin1String("date"), Qt::CaseInsensitive)
                    || line.text.contains(QLatin1String("dyddiad"), Qt::CaseInsensitive)
                ? headerColumns(line)
                : std::nullopt;
            header && amountsOf(line, 0).empty()) {
            flushEntry();
            m_columns = *header;
            m_lastRow = -1;
            return true;
        }
        m_amountWords.clear();
        const TableLineParts parts = tableLineParts(line, next);
        if (takeTableSummary(line, parts))
            return true;
        if (parts.moves) {
            addPaymentRow(parts);
            // "Pending" in the date column, or in a status column of its own.
            if (std::any_of(line.cells.begin(), line.cells.end(), [](const Cell &cell) { return marksPending(cell.text); }))
                m_unposted.back() = true;
            return true;
        }
        if (opensEntry(parts, next))
            return true;
        return continuesTable(line, parts, paymentAhead);
    }

    TableLineParts tableLineParts(const Line &line, const Line *next)
    {
        TableLineParts parts;
        parts.leading = leadingDate(line, m_columns);
        if (parts.leading && m_columns.otherDatePreferred) {
            if (const std::optional<StatementDate> preferred = otherDateOf(line))
                parts.leading->date = *preferred;
        }
        parts.firstWord = parts.leading ? parts.leading->words : 0;
        parts.unreadableDate = !parts.leading && figuresInDateColumn(line);
        parts.found = money(line, parts.firstWord);
        parts.allText = textWithout(line, parts.firstWord, true, true);
        parts.text = textWithout(line, parts.firstWord, false, true);
        parts.coded = opensWithCode(line, parts, next);
        takeLineAmounts(parts);
        return parts;
    }

    // Whether the line starts in the date column with words holding a digit.
    bool figuresInDateColumn(const Line &line) const
    {
        if (!m_columns.known() || !m_columns.has(ColumnKind::Date))
            return false;
        const Cell &cell = line.cells.front();
        if (line.words[size_t(cell.firstWord)].left >= m_columns.dateLimit())
            return false;
        for (int w = cell.firstWord; w <= cell.lastWord; ++w) {
            const QString &text = line.words[size_t(w)].text;
            if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
                return true;
        }
        return false;
    }

    // A payment type code in a cell of its own opens an entry ("VIS",
    // ")))"), as does a payment type column's text; the payee follows on
    // this line or the next.
    bool opensWithCode(const Line &line, const TableLineParts &parts, const Line *next) const
    {
        bool coded = typeCellAt(line, parts.firstWord);
        // A code that is the line's only text completes an open entry ("…
        // TFR 12.00") rather than opening one.
        const bool codeOnly = coded && parts.text.size() == line.words[size_t(parts.firstWord)].text.size();
        if (codeOnly && m_entry && !parts.leading)
            coded = false;
        // A code alone on its line opens an entry only when the entry's
        // lines follow; before a dated, coded or summary line it is the last
        // word of the row above ("… TFR").
        if (coded && line.cells.back().firstWord == parts.firstWord && !parts.leading && (!next || standsApart(*next)))
            coded = false;
        return coded;
    }

    // The line's amount and balance, from its columns or, without them, from
    // the change in balance.
    void takeLineAmounts(TableLineParts &parts)
    {
        const LineMoney &found = parts.found;
        parts.moves = found.moves();
        parts.balance = found.balance;
        parts.balanceSign = found.balanceSign;
        if (parts.moves && !found.crowded)
            parts.amount = found.out.value_or(0) + found.in.value_or(0) + found.signedAmount.value_or(0);
        // Only an amount column of its own leaves the direction to the
        // statement's evidence; paid-out and paid-in columns give it.
        if (found.signedAmount && !found.out && !found.in)
            parts.amountSign = found.signedSign;
        // Every balance on a line with two stays unread: the rows can then
        // never be taken to reach the printed closing balance unseen.
        if (found.balanceUnplaced())
            m_unreadAmounts += found.balances;
        if (!m_columns.known() && !found.amounts.empty()) {
            // Without columns, a dated line with a single amount may still
            // be a balance summary; two or more make it a payment.
            parts.moves = true;
            std::optional<Pence> looseBalance;
            parts.amount = signLoose(found.amounts, &looseBalance);
            parts.balance = looseBalance;
        }
        if (parts.balance)
            m_sawBalance = true;
    }

    // Summaries: only undated lines or lines that move no money, so a dated
    // payment whose text names a balance stays a payment; limits and dated
    // balances are never payments. An open entry's amount line is its last
    // line, whatever its text. True when the line was a summary.
    bool takeTableSummary(const Line &line, const TableLineParts &parts)
    {
        const LineMoney &found = parts.found;
        const bool movesMoney = m_columns.known() ? found.moves() : found.amounts.size() > 1;
        if (parts.coded || (m_entry && !parts.leading && movesMoney))
            return false;
        const SummaryKind summary = summaryPhrase(parts.text);
        // A totals line without a figure is a payee ("TOTAL" on an entry's
        // first line), not a total.
        const bool figureless = summary == SummaryKind::Total && found.amounts.empty();
        if (summary == SummaryKind::None || figureless
            || (parts.leading && movesMoney && !summaryEvenWithAmount(summary)))
            return false;
        if (summary != SummaryKind::Total && summary != SummaryKind::Info && !found.amounts.empty())
            takeSummary(summary, summaryValue(found.amounts), line);
        if (parts.leading)
            m_lastDate = resolve(parts.leading->date);
        m_lastRow = -1;
        return true;
    }

    void addPaymentRow(const TableLineParts &parts)
    {
        TextParts description;
        const std::optional<QString> date = closeEntryForPayment(parts, description);
        description.add(parts.text);
        m_lastRow = addRow(date, parts.amount, std::move(description), parts.balance, parts.amountSign,
                           parts.balanceSign);
        ReadLine &row = m_lines[size_t(m_lastRow)];
        if (parts.found.crowded)
            row.row.notes.append(QString::fromUtf8(crowdedNote));
        else if (!parts.amount)
            row.row.notes.append(QString::fromUtf8(StatementNotes::amountUnreadable));
        m_lastDate = date;
    }

    // The date of the payment on this line, its pending text moved into
    // `description`: a dated or coded line ends an open entry and starts its
    // own; an amount line completes the open entry.
    std::optional<QString> closeEntryForPayment(const TableLineParts &parts, TextParts &description)
    {
        std::optional<QString> date;
        if (parts.leading || parts.unreadableDate) {
            flushEntry();
            if (parts.leading)
                date = resolve(parts.leading->date);
            description.add(m_pending);
            m_pending.clear();
        } else if (parts.coded) {
            flushEntry();
            date = m_lastDate;
            description.add(m_pending);
            m_pending.clear();
        } else if (m_entry) {
            date = m_entryDate;
            description.add(m_pending);
            m_entry = false;
            m_entryDate.reset();
            m_pending.clear();
        } else {
            date = m_lastDate;
            description.add(m_pending);
            m_pending.clear();
        }
        return date;
    }

    // A line that moves no money but opens an entry: dated, coded, or a type
    // line the entry's lines follow. True when it did.
    bool opensEntry(const TableLineParts &parts, const Line *next)
    {
        if (parts.leading) {
            const std::optional<QString> date = resolve(parts.leading->date);
            startEntry(date, parts.text);
            m_lastDate = date;
            m_lastRow = -1;
            return true;
        }
        if (parts.coded) {
            // A date on a line of its own, then the coded line: one entry.
            if (m_entry && m_pending.empty())
                m_pending.add(parts.text);
            else
                startEntry(m_lastDate, parts.text);
            m_lastRow = -1;
            return true;
        }
        // A type line right after a row opens the next entry rather than
        // trailing the row above, when that entry's lines follow it.
        if (!m_entry && m_pending.empty() && m_lastRow >= 0 && isTypeLine(parts.allText) && next
            && !standsApart(*next)) {
            startEntry(m_lastDate, parts.text);
            m_lastRow = -1;
            return true;
        }
        return false;
    }

    // A line that neither moves money nor opens an entry: a year, page
    // furniture, or more of the row above; false when it ends the table.
    bool continuesTable(const Line &line, const TableLineParts &parts, bool paymentAhead)
    {
        if (isYearLine(parts.allText)) {
            m_yearLine = parts.allText.toInt();
            return true;
        }
        // Furniture and headings are judged on the whole line as printed,
        // across the columns they run over.
        if (parts.allText.isEmpty() || standsOutsideEntries(line.text))
            return true;
        if (parts.balance && !m_entry && m_pending.empty() && m_lastRow >= 0
            && !m_lines[size_t(m_lastRow)].balance) {
            // The running balance printed on a wrapped line below its row.
            m_lines[size_t(m_lastRow)].balance = parts.balance;
            m_lines[size_t(m_lastRow)].balanceSign = parts.balanceSign;
        }
        // Text starting in the date column is not a description: the table
        // has ended (notes and page footers follow), unless payments follow.
        if (m_columns.known() && m_columns.has(ColumnKind::Date) && parts.found.amounts.empty() && !paymentAhead
            && line.words.front().left < m_columns.dateLimit())
            return false;
        continueRow(parts.text.isEmpty() ? parts.allText : parts.text);
        return true;
    }

    // An amount under the description belongs to the text: put its cell's
    // words back.
    void unmarkAmount(const Line &line, const FoundAmount &amount) const
    {
        for (const Cell &cell : line.cells) {
            if (line.words[size_t(cell.lastWord)].right == amount.right) {
                for (int w = cell.firstWord; w <= cell.lastWord; ++w)
                    m_amountWords.remove(&line.words[size_t(w)]);
            }
        }
    }

    // Without columns: of two amounts the last is the running balance and
    // the other takes its sign from the change in balance.
    std::optional<Pence> signLoose(const std::vector<FoundAmount> &amounts, std::optional<Pence> *balance)
    {
        if (amounts.size() == 1) {
            if (amounts[0].marked())
                return amounts[0].value;
            return std::nullopt;
        }
        const Pence newBalance = amounts.back().value;
        const Pence value = std::abs(amounts[amounts.size() - 2].value);
        *balance = newBalance;
        std::optional<Pence> signedValue;
        if (m_previousBalance) {
            if (*m_previousBalance + value == newBalance)
                signedValue = value;
            else if (*m_previousBalance - value == newBalance)
                signedValue = -value;
        }
        m_previousBalance = newBalance;
        return amounts.size() == 2 ? signedValue : std::nullopt;
    }

    std::optional<Period> m_period;
    QDate m_statementDate;
    QDate m_today;
    double m_cellGap = 0;
    YearSource m_yearSource = YearSource::Today;
    int m_yearLine = 0;
    Columns m_columns;
    // The day the first table's date heading says its rows stand on.
    FileDating m_dating = FileDating::Unknown;
    std::vector<ReadLine> m_lines;
    std::vector<TextParts> m_texts; // each row's description, joined at the end
    std::vector<bool> m_unposted;   // each row's: the bank had not posted it yet
    bool m_pendingSection = false;  // below a "Pending transactions" heading
    TextParts m_pending;            // text waiting for its amount line
    bool m_entry = false;           // the pending text began an entry
    bool m_pendingAcrossPages = false; // the pending text took lines from a headerless page's top
    std::optional<QString> m_entryDate;
    std::optional<QString> m_lastDate;
    qsizetype m_lastRow = -1;
    const Line *m_nextPageFirst = nullptr; // the next page's first table line, looked at only
    std::optional<Pence> m_opening;
    std::optional<Pence> m_closing;
    PrintedSign m_openingSign = PrintedSign::Plain;
    PrintedSign m_closingSign = PrintedSign::Plain;
    std::optional<Pence> m_previousBalance;
    bool m_sawBalance = false;
    bool m_usedYearless = false;
    QStringList m_unplacedPages;
    qint64 m_unreadAmounts = 0; // lines with amounts after a page's table
    mutable QSet<const PdfWord *> m_amountWords;
};

// Whether the pages are a document other than a bank statement: a bill, a
// payslip, a receipt, a card's letter. Their dated lines with amounts would
// read as rows, so the document's own words decide. Several kinds of a
// bill's, payslip's or receipt's words without a bank's transaction table
// (a balance column, or money out and money in apart) are another
// document; so are any such words, a letter's included, without anything
// of a statement (column headings, the word "statement", a sort code). A
// statement whose payee names one such word reads as ever, and so does one
// that carries a letter.
bool isOtherDocument(const std::vector<std::vector<Line>> &pageLines)
{
    quint32 words = 0;
    bool statementNamed = false;
    for (const std::vector<Line> &lines : pageLines) {
        for (const Line &line : lines) {
            words |= otherDocumentWords(line.text, true);
            statementNamed = statementNamed || namesStatement(line.text);
        }
    }
    if (words == 0)
        return false;
    quint32 withoutLetters = 0;
    bool headed = false;
    bool bankTable = false;
    for (const std::vector<Line> &lines : pageLines) {
        for (const Line &line : lines) {
            withoutLetters |= otherDocumentWords(line.text, false);
            const std::optional<Columns> columns = headerColumns(line);
            if (!columns)
                continue;
            headed = true;
            bankTable = bankTable || columns->has(ColumnKind::Balance)
                || (columns->has(ColumnKind::Out) && columns->has(ColumnKind::In));
        }
    }
    if (std::popcount(withoutLetters) >= 2)
        return !bankTable;
    return !headed && !statementNamed;
}

} // namespace

ReadResult assemblePdfStatement(const std::vector<PdfPageWords> &pages, QDate today)
{
    qsizetype characters = 0;
    for (const PdfPageWords &page : pages) {
        for (const PdfWord &word : page.words)
            characters += word.text.trimmed().size();
    }
    if (pages.empty() || double(characters) / double(pages.size()) < minCharactersPerPage)
        return ReadResult::failure(QString::fromUtf8(StatementText::pdfNoText), QStringLiteral("pdf: no text"));

    const Metrics metrics = measure(pages);
    std::vector<std::vector<Line>> pageLines;
    pageLines.reserve(pages.size());
    size_t lineCount = 0;
    for (const PdfPageWords &page : pages) {
        std::vector<Line> lines = groupLines(page, metrics.wordHeight);
        lineCount += lines.size();
        if (lineCount > maxLines)
            return ReadResult::failure(QString::fromUtf8(StatementText::pdfUnreadable),
                                       QStringLiteral("pdf: more than %1 lines").arg(maxLines));
        for (Line &line : lines)
            splitCells(line, metrics.cellGap);
        pageLines.push_back(std::move(lines));
    }

    if (isOtherDocument(pageLines))
        return ReadResult::failure(QString::fromUtf8(StatementText::notStatement),
                                   QStringLiteral("pdf: words of another kind of document"));

    bool cardNamed = false;
    for (const std::vector<Line> &lines : pageLines) {
        cardNamed = cardNamed || std::any_of(lines.begin(), lines.end(), [](const Line &line) {
            return namesCardTerms(line.text);
        });
    }

    // The period and the statement date: on the first page if printed
    // there, else on any page.
    std::optional<Period> period;
    QDate statementDate;
    for (const std::vector<Line> &lines : pageLines) {
        for (const Line &line : lines) {
            period = periodOnLine(line.text);
            if (period)
                break;
        }
        if (!statementDate.isValid())
            statementDate = statementDateOn(lines);
        if (period)
            break;
    }

    Assembler assembler(period, statementDate, today, metrics.cellGap);
    for (size_t p = 0; p < pageLines.size(); ++p)
        assembler.page(std::move(pageLines[p]), int(p) + 1, p + 1 < pageLines.size() ? &pageLines[p + 1] : nullptr);
    return assembler.finish(cardNamed);
}
