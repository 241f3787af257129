#include "statements/pdf_statement.h"

#include "statements/statement_finish.h"
#include "statements/statement_values.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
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

enum class ColumnKind { Date, Description, Out, In, Balance };

struct Column {
    ColumnKind kind;
    double centre;
    double left;
};

struct Columns {
    std::vector<Column> columns; // by centre
    std::vector<double> boundaries; // between neighbours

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

QString labelWord(const QString &word)
{
    QString w = word.toLower();
    w.remove(QStringLiteral("(\u00A3)"));
    w.remove(QChar(0x00A3));
    w.remove(QLatin1String("(gbp)"));
    return w.trimmed();
}

std::optional<ColumnKind> labelKind(const QString &label)
{
    static const QHash<QString, ColumnKind> labels = {
        {QStringLiteral("date"), ColumnKind::Date},
        {QStringLiteral("transaction date"), ColumnKind::Date},
        {QStringLiteral("posting date"), ColumnKind::Date},
        {QStringLiteral("description"), ColumnKind::Description},
        {QStringLiteral("details"), ColumnKind::Description},
        {QStringLiteral("transaction"), ColumnKind::Description},
        {QStringLiteral("transactions"), ColumnKind::Description},
        {QStringLiteral("transaction details"), ColumnKind::Description},
        {QStringLiteral("paid out"), ColumnKind::Out},
        {QStringLiteral("money out"), ColumnKind::Out},
        {QStringLiteral("payments"), ColumnKind::Out},
        {QStringLiteral("withdrawals"), ColumnKind::Out},
        {QStringLiteral("debit"), ColumnKind::Out},
        {QStringLiteral("debits"), ColumnKind::Out},
        {QStringLiteral("paid in"), ColumnKind::In},
        {QStringLiteral("money in"), ColumnKind::In},
        {QStringLiteral("receipts"), ColumnKind::In},
        {QStringLiteral("deposits"), ColumnKind::In},
        {QStringLiteral("credit"), ColumnKind::In},
        {QStringLiteral("credits"), ColumnKind::In},
        {QStringLiteral("balance"), ColumnKind::Balance},
    };
    const auto found = labels.constFind(label);
    if (found == labels.constEnd())
        return std::nullopt;
    return *found;
}

// The line's columns when it is a table header: "Date" plus two of the
// description, paid-out, paid-in and balance labels.
std::optional<Columns> headerColumns(const Line &line)
{
    std::vector<Column> found;
    for (size_t i = 0; i < line.words.size();) {
        std::optional<ColumnKind> kind;
        size_t used = 1;
        if (i + 1 < line.words.size()) {
            kind = labelKind(labelWord(line.words[i].text) + QLatin1Char(' ') + labelWord(line.words[i + 1].text));
            if (kind)
                used = 2;
        }
        if (!kind)
            kind = labelKind(labelWord(line.words[i].text));
        if (kind) {
            const double left = line.words[i].left;
            const double right = line.words[i + used - 1].right;
            const bool repeated = std::any_of(found.begin(), found.end(),
                                              [&kind](const Column &c) { return c.kind == *kind; });
            if (!repeated)
                found.push_back(Column{*kind, (left + right) / 2, left});
        }
        i += used;
    }
    const bool hasDate = std::any_of(found.begin(), found.end(),
                                     [](const Column &c) { return c.kind == ColumnKind::Date; });
    if (!hasDate || found.size() < 3)
        return std::nullopt;
    std::sort(found.begin(), found.end(), [](const Column &a, const Column &b) { return a.centre < b.centre; });
    Columns columns;
    columns.columns = found;
    for (size_t i = 1; i < found.size(); ++i)
        columns.boundaries.push_back((found[i - 1].centre + found[i].centre) / 2);
    return columns;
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
    static const QString datePattern = QStringLiteral(
        R"((\d{1,2}(?:st|nd|rd|th)?\s+[A-Za-z]{3,9}(?:\s+\d{4}|\s+\d{2}(?!\d))?|\d{1,2}/\d{1,2}/\d{2,4}|\d{1,2}\.\d{1,2}\.\d{4}|\d{4}-\d{2}-\d{2}))");
    static const QRegularExpression pattern(datePattern + QStringLiteral(R"(\s*(?:to|-|–|—)\s*)") + datePattern,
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
    const int cellWords = cell.lastWord - cell.firstWord + 1;
    auto join = [&line](int count) {
        QStringList parts;
        for (int i = 0; i < count; ++i)
            parts.append(line.words[size_t(i)].text);
        return parts.join(QLatin1Char(' '));
    };
    if (cellWords >= 3) {
        const QString third = line.words[2].text;
        // A two-digit year only when it ends the cell: otherwise it may be
        // the start of the description ("1 Nov 24HR GARAGE").
        if (third.size() == 4 || cellWords == 3) {
            if (auto date = parseStatementDate(join(3)); date && date->year != 0)
                return LeadingDate{*date, 3};
        }
    }
    if (auto date = parseStatementDate(line.words[0].text, false))
        return LeadingDate{*date, 1};
    if (cellWords >= 2 || line.words.size() >= 2) {
        if (auto date = parseStatementDate(join(2), true); date && date->year == 0)
            return LeadingDate{*date, 2};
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
    bool marked = false; // carried its own sign marker
};

bool hasSignMarker(const QString &text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) || t.startsWith(QChar(0x2212))
        || t.endsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('('))
        || t.endsWith(QLatin1String("CR"), Qt::CaseInsensitive) || t.endsWith(QLatin1String("DR"), Qt::CaseInsensitive);
}

// ---- Assembly ---------------------------------------------------------------

enum class SummaryKind { None, Opening, Closing, Total, BalanceAt };

SummaryKind summaryKind(const QString &text)
{
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("brought forward")) || lower.contains(QLatin1String("opening balance")))
        return SummaryKind::Opening;
    if (lower.contains(QLatin1String("carried forward")) || lower.contains(QLatin1String("closing balance")))
        return SummaryKind::Closing;
    if (lower.startsWith(QLatin1String("balance at")) || lower.startsWith(QLatin1String("balance on")))
        return SummaryKind::BalanceAt;
    // Totals lines name themselves and nothing else; a payee such as
    // "TOTAL FITNESS" is a transaction.
    static const QRegularExpression totals(
        QStringLiteral(R"(^totals?(\s+(payments?|receipts|deposits|withdrawals|outgoings|paid|money|in|out|this|period|for|statement|the))*$)"));
    if (totals.match(lower).hasMatch())
        return SummaryKind::Total;
    return SummaryKind::None;
}

bool isPageFurniture(const QString &text)
{
    static const QRegularExpression page(QStringLiteral(R"(^page\s+\d+(\s+of\s+\d+)?$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return page.match(text).hasMatch();
}

class Assembler {
public:
    explicit Assembler(std::optional<Period> period, QDate latestOnFirstPage)
        : m_period(period), m_fallbackEnd(latestOnFirstPage)
    {
    }

    void page(std::vector<Line> lines)
    {
        m_lastRow = -1; // a row's wrapped text does not run onto the next page
        size_t start = lines.size();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (auto header = headerColumns(lines[i])) {
                m_columns = *header;
                start = i + 1;
                break;
            }
        }
        if (start == lines.size()) {
            for (size_t i = 0; i < lines.size(); ++i) {
                if (leadingDate(lines[i], m_columns) || !amountsOf(lines[i], 0).empty()) {
                    start = i;
                    break;
                }
            }
        }
        bool tableOpen = true;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line &line = lines[i];
            if (i < start || !tableOpen) {
                summaryOnly(line);
                continue;
            }
            if (!tableLine(line))
                tableOpen = false;
        }
    }

    ReadResult finish()
    {
        flushPendingDated();
        StatementFacts facts;
        facts.statedOpening = m_opening;
        facts.statedClosing = m_closing;
        facts.hasBalanceColumn = m_sawBalance;
        const QDate end = periodEnd();
        if (end.isValid())
            facts.periodEnd = isoDate(end);
        if (m_usedYearless && end.isValid()) {
            // The C locale's short months ("Sep", not "Sept") whatever the
            // machine's language.
            const QLocale english = QLocale::c();
            const QString format = QStringLiteral("d MMM yyyy");
            facts.notes.append(m_period && m_period->start.isValid()
                                   ? QStringLiteral("Year taken from the statement period %1 to %2.")
                                         .arg(english.toString(m_period->start, format),
                                              english.toString(m_period->end, format))
                                   : QStringLiteral("Year taken from the latest date on the first page, %1.")
                                         .arg(english.toString(end, format)));
        }
        ReadResult result;
        if (qsizetype(m_lines.size()) > StatementLimits::maxRows)
            return ReadResult::failure(QString::fromUtf8(StatementText::tooManyRows), QStringLiteral("pdf: rows"));
        result.statement = finishStatement(std::move(m_lines), std::move(facts));
        return result;
    }

private:
    QDate periodEnd() const { return m_period ? m_period->end : m_fallbackEnd; }

    std::optional<QString> resolve(const StatementDate &date)
    {
        if (date.year != 0) {
            return isoDate(withYear(date, date.year));
        }
        const QDate end = periodEnd();
        if (!end.isValid())
            return std::nullopt;
        QDate full = withYear(date, end.year());
        if (!full.isValid() || full > end.addDays(yearlessSlackDays))
            full = withYear(date, end.year() - 1);
        if (!full.isValid())
            return std::nullopt;
        m_usedYearless = true;
        return isoDate(full);
    }

    // Two-decimal amounts of the line, from word `firstWord` on, each with
    // its right edge; amounts after a foreign currency code are skipped.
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
                if (begin > 0 && isForeignCurrency(line.words[size_t(begin - 1)].text))
                    break;
                amounts.push_back(FoundAmount{*value, line.words[size_t(cell.lastWord)].right, hasSignMarker(text)});
                for (int w = begin; w <= cell.lastWord; ++w)
                    m_amountWords.insert(&line.words[size_t(w)]);
                break;
            }
        }
        return amounts;
    }

    void summaryOnly(const Line &line)
    {
        const SummaryKind kind = summaryKind(textWithout(line, 0, true));
        if (kind == SummaryKind::None || kind == SummaryKind::Total)
            return;
        m_amountWords.clear();
        const std::vector<FoundAmount> amounts = amountsOf(line, 0);
        if (!amounts.empty())
            takeSummary(kind, summaryValue(amounts), line);
    }

    QString textWithout(const Line &line, int firstWord, bool keepAmounts) const
    {
        QStringList parts;
        for (size_t w = size_t(firstWord); w < line.words.size(); ++w) {
            if (!keepAmounts && m_amountWords.contains(&line.words[w]))
                continue;
            parts.append(line.words[w].text);
        }
        return parts.join(QLatin1Char(' ')).simplified();
    }

    Pence summaryValue(const std::vector<FoundAmount> &amounts) const
    {
        if (m_columns.known()) {
            for (const FoundAmount &amount : amounts) {
                const Column *column = m_columns.at(amount.right);
                if (column && column->kind == ColumnKind::Balance)
                    return amount.value;
            }
        }
        return amounts.back().value;
    }

    void takeSummary(SummaryKind kind, Pence value, const Line &line)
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
        if (kind == SummaryKind::Opening && !m_opening)
            m_opening = value;
        if (kind == SummaryKind::Closing)
            m_closing = value;
        if (kind == SummaryKind::Opening && !m_previousBalance)
            m_previousBalance = value;
    }

    void flushPendingDated()
    {
        if (!m_pendingDated)
            return;
        ReadLine line;
        line.row.source = QStringLiteral("pdf");
        line.row.date = m_pendingDate;
        if (!m_pendingDate)
            line.row.notes.append(QString::fromUtf8(StatementNotes::dateUnreadable));
        line.row.description = m_pendingText.join(QLatin1Char(' ')).simplified();
        line.row.notes.append(QString::fromUtf8(StatementNotes::amountMissing));
        m_lines.push_back(std::move(line));
        m_pendingDated = false;
        m_pendingText.clear();
    }

    // One line inside the table; false when it ends the page's table.
    bool tableLine(const Line &line)
    {
        m_amountWords.clear();
        const std::optional<LeadingDate> leading = leadingDate(line, m_columns);
        const int firstWord = leading ? leading->words : 0;
        const std::vector<FoundAmount> amounts = amountsOf(line, firstWord);

        const QString allText = textWithout(line, firstWord, true);
        const SummaryKind summary = summaryKind(textWithout(line, firstWord, false));
        if (summary != SummaryKind::None) {
            if (summary != SummaryKind::Total && !amounts.empty())
                takeSummary(summary, summaryValue(amounts), line);
            if (leading)
                m_lastDate = resolve(leading->date);
            m_lastRow = -1;
            return true;
        }

        // Sort the amounts into columns; amounts under the description are
        // part of its text.
        std::optional<Pence> out;
        std::optional<Pence> in;
        std::optional<Pence> balance;
        std::vector<FoundAmount> loose;
        if (m_columns.known()) {
            for (const FoundAmount &amount : amounts) {
                const Column *column = m_columns.at(amount.right);
                switch (column->kind) {
                case ColumnKind::Out:
                    out = out.value_or(0) - std::abs(amount.value);
                    break;
                case ColumnKind::In:
                    in = in.value_or(0) + std::abs(amount.value);
                    break;
                case ColumnKind::Balance:
                    balance = amount.value;
                    m_sawBalance = true;
                    break;
                default:
                    unmarkAmount(line, amount);
                    break;
                }
            }
        } else {
            loose = amounts;
        }
        const QString text = textWithout(line, firstWord, false);

        bool isTransaction = out || in;
        std::optional<Pence> amount;
        if (out || in)
            amount = out.value_or(0) + in.value_or(0);
        if (!m_columns.known() && !loose.empty()) {
            isTransaction = true;
            amount = signLoose(loose, &balance);
        }

        if (isTransaction) {
            std::optional<QString> date;
            if (leading) {
                flushPendingDated();
                date = resolve(leading->date);
            } else if (m_pendingDated) {
                date = m_pendingDate;
                m_pendingDated = false;
            } else {
                date = m_lastDate;
            }
            ReadLine row;
            row.row.source = QStringLiteral("pdf");
            row.row.date = date;
            if (!date)
                row.row.notes.append(QString::fromUtf8(StatementNotes::dateUnreadable));
            row.row.amount = amount;
            if (!amount)
                row.row.notes.append(QString::fromUtf8(StatementNotes::amountUnreadable));
            QStringList description = m_pendingText;
            description.append(text);
            row.row.description = description.join(QLatin1Char(' ')).simplified();
            row.balance = balance;
            m_pendingText.clear();
            m_lines.push_back(std::move(row));
            m_lastRow = qsizetype(m_lines.size()) - 1;
            m_lastDate = date;
            return true;
        }

        if (leading) {
            flushPendingDated();
            m_pendingDated = true;
            m_pendingDate = resolve(leading->date);
            m_lastDate = m_pendingDate;
            if (!text.isEmpty())
                m_pendingText.append(text);
            m_lastRow = -1;
            return true;
        }

        if (allText.isEmpty() || isPageFurniture(allText))
            return true;
        // Text starting in the date column is not a description: the table
        // has ended (notes and page footers follow).
        if (m_columns.known() && m_columns.has(ColumnKind::Date) && amounts.empty()
            && line.words.front().left < m_columns.dateLimit())
            return false;
        if (m_pendingDated || !m_pendingText.isEmpty()) {
            m_pendingText.append(allText);
        } else if (m_lastRow >= 0) {
            ParsedRow &row = m_lines[size_t(m_lastRow)].row;
            row.description = QString(row.description + QLatin1Char(' ') + allText).simplified();
        } else {
            m_pendingText.append(allText);
        }
        return true;
    }

    // An amount under the description belongs to the text: put its cell's
    // words back.
    void unmarkAmount(const Line &line, const FoundAmount &amount)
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
            if (amounts[0].marked)
                return amounts[0].value;
            return std::nullopt;
        }
        const Pence newBalance = amounts.back().value;
        const Pence value = std::abs(amounts[amounts.size() - 2].value);
        *balance = newBalance;
        m_sawBalance = true;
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
    QDate m_fallbackEnd;
    Columns m_columns;
    std::vector<ReadLine> m_lines;
    QStringList m_pendingText;
    bool m_pendingDated = false;
    std::optional<QString> m_pendingDate;
    std::optional<QString> m_lastDate;
    qsizetype m_lastRow = -1;
    std::optional<Pence> m_opening;
    std::optional<Pence> m_closing;
    std::optional<Pence> m_previousBalance;
    bool m_sawBalance = false;
    bool m_usedYearless = false;
    mutable QSet<const PdfWord *> m_amountWords;
};

} // namespace

ReadResult assemblePdfStatement(const std::vector<PdfPageWords> &pages)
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
    for (const PdfPageWords &page : pages) {
        std::vector<Line> lines = groupLines(page, metrics.wordHeight);
        for (Line &line : lines)
            splitCells(line, metrics.cellGap);
        pageLines.push_back(std::move(lines));
    }

    // The period: on the first page if printed there, else on any page.
    std::optional<Period> period;
    for (const std::vector<Line> &lines : pageLines) {
        for (const Line &line : lines) {
            period = periodOnLine(line.text);
            if (period)
                break;
        }
        if (period)
            break;
    }
    const QDate latest = latestFullDate(pageLines.front());

    Assembler assembler(period, latest);
    for (std::vector<Line> &lines : pageLines)
        assembler.page(std::move(lines));
    return assembler.finish();
}
