#include "statements/csv_statement.h"

#include "statements/account_identity.h"
#include "statements/file_hash.h"
#include "statements/payee_key.h"
#include "statements/statement_finish.h"
#include "statements/statement_values.h"
#include "statements/statement_words.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {

// ---- Text encoding ----------------------------------------------------------

constexpr qsizetype encodingSample = 4096;
// Share of NUL bytes at even or odd offsets that marks UTF-16 without a BOM.
constexpr double utf16NulShare = 0.30;

// Windows-1252 differs from Latin-1 only in 0x80–0x9F.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(cp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

enum class Encoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

Encoding sniffEncoding(QByteArrayView bytes, qsizetype *bomSize)
{
    *bomSize = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *bomSize = 3;
        return Encoding::Utf8;
    }
    if (bytes.startsWith("\xFF\xFE")) {
        *bomSize = 2;
        return Encoding::Utf16LE;
    }
    if (bytes.startsWith("\xFE\xFF")) {
        *bomSize = 2;
        return Encoding::Utf16BE;
    }
    // Padding NULs at the end say nothing about the encoding.
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == 0)
        --end;
    const qsizetype sample = std::min(end, encodingSample);
    qsizetype evenNul = 0;
    qsizetype oddNul = 0;
    for (qsizetype i = 0; i < sample; ++i) {
        if (bytes[i] == 0)
            ++(i % 2 ? oddNul : evenNul);
    }
    if (sample >= 2) {
        // ASCII text in UTF-16 LE has its zero byte second, in BE first.
        if (oddNul >= utf16NulShare * (sample / 2))
            return Encoding::Utf16LE;
        if (evenNul >= utf16NulShare * ((sample + 1) / 2))
            return Encoding::Utf16BE;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString probe = utf8(bytes.first(end));
    return utf8.hasError() ? Encoding::Windows1252 : Encoding::Utf8;
}

// The file's text, or nothing when it holds NULs other than end padding.
std::optional<QString> decodeText(const QByteArray &bytes)
{
    qsizetype bom = 0;
    const Encoding encoding = sniffEncoding(bytes, &bom);
    QByteArrayView body = QByteArrayView(bytes).sliced(bom);
    QString text;
    switch (encoding) {
    case Encoding::Utf8: {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder(body);
        break;
    }
    case Encoding::Windows1252:
        text = fromWindows1252(body);
        break;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QByteArray even = body.toByteArray();
        if (even.size() % 2)
            even.append('\0');
        QStringDecoder decoder(encoding == Encoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        text = decoder(even);
        break;
    }
    }
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isNull())
        --end;
    text.truncate(end);
    if (text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

// ---- Records ----------------------------------------------------------------

// No bank export comes near this many columns; cells past it are read over
// and dropped, so a file of nothing but delimiters cannot take hundreds of
// megabytes of cells.
constexpr size_t maxCellsPerRecord = 512;

// RFC 4180 records: quoted cells may hold delimiters, doubled quotes and line
// breaks; CRLF, CR and LF all end a record.
class CsvScanner {
public:
    CsvScanner(QStringView text, QChar delimiter) : m_text(text), m_delimiter(delimiter) {}

    // The next record into `cells`; false at the end or on an unclosed quote.
    bool next(std::vector<QString> &cells)
    {
        cells.clear();
        const qsizetype n = m_text.size();
        if (m_pos >= n)
            return false;
        for (;;) {
            QString cell;
            qsizetype i = m_pos;
            if (i < n && m_text[i] == QLatin1Char('"')) {
                ++i;
                for (;;) {
                    const qsizetype quote = m_text.indexOf(QLatin1Char('"'), i);
                    if (quote < 0) {
                        m_unclosedQuote = true;
                        m_pos = n;
                        return false;
                    }
                    cell += m_text.sliced(i, quote - i);
                    if (quote + 1 < n && m_text[quote + 1] == QLatin1Char('"')) {
                        cell += QLatin1Char('"');
                        i = quote + 2;
                        continue;
                    }
                    i = quote + 1;
                    break;
                }
            }
            qsizetype j = i;
            while (j < n) {
                const QChar c = m_text[j];
                if (c == m_delimiter || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                    break;
                ++j;
            }
            cell += m_text.sliced(i, j - i);
            if (cells.size() < maxCellsPerRecord)
                cells.push_back(std::move(cell));
            if (j >= n) {
                m_pos = n;
                return true;
            }
            if (m_text[j] == m_delimiter) {
                m_pos = j + 1;
                if (m_pos >= n) {
                    if (cells.size() < maxCellsPerRecord)
                        cells.emplace_back();
                    return true;
                }
                continue;
            }
            if (m_text[j] == QLatin1Char('\r') && j + 1 < n && m_text[j + 1] == QLatin1Char('\n'))
                ++j;
            m_pos = j + 1;
            return true;
        }
    }

    bool unclosedQuote() const { return m_unclosedQuote; }

private:
    QStringView m_text;
    QChar m_delimiter;
    qsizetype m_pos = 0;
    bool m_unclosedQuote = false;
};

bool isBlankRecord(const std::vector<QString> &cells)
{
    return std::all_of(cells.begin(), cells.end(), [](const QString &cell) { return cell.trimmed().isEmpty(); });
}

// ---- Header -----------------------------------------------------------------

constexpr int headerSearchRecords = 30;
constexpr int headerlessSample = 20;
constexpr double headerlessShare = 0.80;

int recognisedNames(const std::vector<QString> &cells)
{
    int count = 0;
    for (const QString &cell : cells) {
        if (headerWord(normalisedLabel(cell)).role != HeaderRole::None)
            ++count;
    }
    return count;
}

struct Columns {
    int date = -1;
    int startedDate = -1; // used where the completed date is empty
    int description = -1;
    std::vector<int> descriptionParts; // "Description1", "Description2"…, read as one
    int reference = -1;
    int type = -1;
    int signedAmount = -1;
    int out = -1;
    int in = -1;
    int balance = -1;
    std::vector<int> accounts;
    bool cardHolder = false;
    int direction = -1; // with a signed column: which way its amounts go
    // The day the date column's label says its rows stand on.
    FileDating dating = FileDating::Unknown;
    int status = -1;    // the bank's state of the row: completed, pending, declined…
    int fee = -1;       // a charge taken with the payment, apart from its amount
    int currency = -1;  // the currency of the account the row moved money in

    bool hasAmount() const { return signedAmount >= 0 || out >= 0 || in >= 0; }
};

Columns columnsOf(const std::vector<QString> &cells)
{
    // The preferred column of each role: the lowest rank, then the first.
    std::array<int, size_t(HeaderRole::Other) + 1> column;
    std::array<int, size_t(HeaderRole::Other) + 1> rank;
    column.fill(-1);
    rank.fill(0);
    Columns columns;
    std::vector<QString> names;
    names.reserve(cells.size());
    bool postingColumn = false;
    for (size_t i = 0; i < cells.size(); ++i) {
        names.push_back(normalisedLabel(cells[i]));
        const HeaderWord word = headerWord(names.back());
        const size_t role = size_t(word.role);
        if (word.role == HeaderRole::None)
            continue;
        if (word.role == HeaderRole::Date && datingOfDateRank(word.rank) == FileDating::PostingDays)
            postingColumn = true;
        if (word.role == HeaderRole::Account)
            columns.accounts.push_back(int(i));
        if (column[role] < 0 || word.rank < rank[role]) {
            column[role] = int(i);
            rank[role] = word.rank;
        }
    }
    auto at = [&column](HeaderRole role) { return column[size_t(role)]; };
    columns.date = at(HeaderRole::Date);
    columns.startedDate = at(HeaderRole::StartedDate);
    columns.dating = datingOfDateRank(rank[size_t(HeaderRole::Date)], postingColumn);
    if (columns.date < 0) {
        // The day a card payment started is the day the card was used.
        columns.date = columns.startedDate;
        columns.startedDate = -1;
        columns.dating = FileDating::DaysOfUse;
    }
    // Monzo names the payee cleanly in "Name" and keeps the raw text in
    // "Description"; its "Emoji" column gives it away.
    const auto name = std::find(names.begin(), names.end(), QStringLiteral("name"));
    const bool monzo = std::find(names.begin(), names.end(), QStringLiteral("emoji")) != names.end();
    columns.description = monzo && name != names.end() ? int(name - names.begin()) : at(HeaderRole::Description);
    if (columns.description >= 0) {
        const QString base = descriptionPartBase(names[size_t(columns.description)]);
        for (size_t i = 0; !base.isEmpty() && i < names.size(); ++i) {
            if (descriptionPartBase(names[i]) == base)
                columns.descriptionParts.push_back(int(i));
        }
    }
    columns.reference = at(HeaderRole::Reference);
    columns.type = at(HeaderRole::Type);
    columns.signedAmount = at(HeaderRole::SignedAmount);
    if (columns.signedAmount < 0) {
        columns.out = at(HeaderRole::Out);
        columns.in = at(HeaderRole::In);
    }
    columns.balance = at(HeaderRole::Balance);
    columns.cardHolder = at(HeaderRole::CardHolder) >= 0;
    if (columns.signedAmount >= 0)
        columns.direction = at(HeaderRole::Direction);
    columns.status = at(HeaderRole::Status);
    columns.fee = at(HeaderRole::Fee);
    columns.currency = at(HeaderRole::Currency);
    return columns;
}

// HSBC exports no header: date, description, signed amount and sometimes a
// balance.
bool readsAsHeaderless(const std::vector<QString> &cells)
{
    if (cells.size() < 3)
        return false;
    for (size_t i = 4; i < cells.size(); ++i) {
        if (!cells[i].trimmed().isEmpty())
            return false;
    }
    if (!fullStatementDate(cells[0]).isValid() || !parseStatementAmount(cells[2]))
        return false;
    return cells.size() < 4 || cells[3].trimmed().isEmpty() || parseStatementAmount(cells[3]).has_value();
}

// Some card exports have no header either: date, description, card, card
// holder, category, then paid in and paid out, one of the two filled.
bool readsAsHeaderlessCard(const std::vector<QString> &cells)
{
    if (cells.size() < 5 || !fullStatementDate(cells[0]).isValid() || cells[1].trimmed().isEmpty())
        return false;
    const QString in = cells[cells.size() - 2].trimmed();
    const QString out = cells[cells.size() - 1].trimmed();
    if (in.isEmpty() == out.isEmpty())
        return false;
    return parseStatementAmount(in.isEmpty() ? out : in).has_value();
}

Columns headerlessCardColumns(const std::vector<std::vector<QString>> &records)
{
    Columns columns;
    columns.date = 0;
    columns.description = 1;
    for (const auto &record : records) {
        if (readsAsHeaderlessCard(record)) {
            columns.in = int(record.size()) - 2;
            columns.out = int(record.size()) - 1;
            break;
        }
    }
    return columns;
}

Columns headerlessColumns(const std::vector<std::vector<QString>> &records)
{
    Columns columns;
    columns.date = 0;
    columns.description = 1;
    columns.signedAmount = 2;
    const bool balances = std::any_of(records.begin(), records.end(), [](const std::vector<QString> &record) {
        return record.size() > 3 && !record[3].trimmed().isEmpty();
    });
    if (balances)
        columns.balance = 3;
    return columns;
}

std::vector<std::vector<QString>> firstRecords(QStringView text, QChar delimiter, int count)
{
    std::vector<std::vector<QString>> records;
    CsvScanner scanner(text, delimiter);
    std::vector<QString> cells;
    while (int(records.size()) < count && scanner.next(cells))
        records.push_back(cells);
    return records;
}

int headerlessMatches(const std::vector<std::vector<QString>> &records, int *considered,
                      bool (*reads)(const std::vector<QString> &))
{
    int matches = 0;
    *considered = 0;
    for (const auto &record : records) {
        if (isBlankRecord(record))
            continue;
        if (++*considered > headerlessSample)
            break;
        if (reads(record))
            ++matches;
    }
    *considered = std::min(*considered, headerlessSample);
    return matches;
}

struct Layout {
    QChar delimiter;
    Columns columns;
    qsizetype headerIndex = -1; // -1: no header, every record is data
};

const QString &cellAt(const std::vector<QString> &cells, int column)
{
    static const QString empty;
    return column >= 0 && size_t(column) < cells.size() ? cells[size_t(column)] : empty;
}

// A column headed "Value" is the amount in most exports, but beside debit
// and credit columns it can be the value date: its cells say which.
Columns withValueDates(const std::vector<std::vector<QString>> &records, size_t headerIndex)
{
    const std::vector<QString> &header = records[headerIndex];
    const Columns columns = columnsOf(header);
    if (columns.signedAmount < 0 || normalisedLabel(header[size_t(columns.signedAmount)]) != QLatin1String("value"))
        return columns;
    int dates = 0;
    int amounts = 0;
    for (size_t i = headerIndex + 1; i < records.size(); ++i) {
        const QString cell = cellAt(records[i], columns.signedAmount).trimmed();
        if (fullStatementDate(cell).isValid())
            ++dates;
        else if (parseStatementAmount(cell))
            ++amounts;
    }
    if (dates == 0 || dates < amounts)
        return columns;
    std::vector<QString> withoutValue = header;
    withoutValue[size_t(columns.signedAmount)].clear();
    const Columns debitCredit = columnsOf(withoutValue);
    return debitCredit.date >= 0 && debitCredit.hasAmount() ? debitCredit : columns;
}

std::optional<Layout> findLayout(QStringView text)
{
    const std::array<QChar, 4> delimiters = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t'),
                                             QLatin1Char('|')};
    // Under each delimiter, the header is the first record naming a date and
    // an amount column. The delimiter whose header names most columns wins;
    // on a tie the earlier header, as a description full of commas can look
    // like a header under the comma when the semicolons split the header
    // line itself, and a preamble line can name columns but never the
    // table's date and amount.
    std::optional<Layout> best;
    int bestNames = 0;
    std::array<std::vector<std::vector<QString>>, 4> samples;
    for (size_t d = 0; d < delimiters.size(); ++d) {
        samples[d] = firstRecords(text, delimiters[d], headerSearchRecords);
        for (size_t i = 0; i < samples[d].size(); ++i) {
            const Columns columns = columnsOf(samples[d][i]);
            if (columns.date < 0 || !columns.hasAmount())
                continue;
            const int names = recognisedNames(samples[d][i]);
            if (!best || names > bestNames || (names == bestNames && qsizetype(i) < best->headerIndex)) {
                best = Layout{delimiters[d], withValueDates(samples[d], i), qsizetype(i)};
                bestNames = names;
            }
            break;
        }
    }
    if (best)
        return best;
    // Without a header, the delimiter under which most records read as
    // transactions: a comma inside "SMITH, J" must not win over the
    // semicolons that really split the cells.
    std::optional<Layout> headerless;
    int bestMatches = 0;
    for (size_t d = 0; d < delimiters.size(); ++d) {
        int considered = 0;
        int matches = headerlessMatches(samples[d], &considered, readsAsHeaderless);
        if (considered > 0 && matches >= headerlessShare * considered && matches > bestMatches) {
            bestMatches = matches;
            headerless = Layout{delimiters[d], headerlessColumns(samples[d]), -1};
        }
        matches = headerlessMatches(samples[d], &considered, readsAsHeaderlessCard);
        if (considered > 0 && matches >= headerlessShare * considered && matches > bestMatches) {
            bestMatches = matches;
            headerless = Layout{delimiters[d], headerlessCardColumns(samples[d]), -1};
        }
    }
    return headerless;
}

// ---- Rows -------------------------------------------------------------------

// Payment codes appended to a description, from a type column's code or
// phrase, so the payee key and payment type see them.
QString typeCode(const QString &typeText, std::optional<Pence> amount)
{
    static const QSet<QString> codes = {
        QStringLiteral("DD"),  QStringLiteral("SO"),  QStringLiteral("STO"), QStringLiteral("DEB"),
        QStringLiteral("FPI"), QStringLiteral("FPO"), QStringLiteral("BGC"), QStringLiteral("BP"),
        QStringLiteral("TFR"), QStringLiteral("CHQ"), QStringLiteral("CPT"), QStringLiteral("BACS"),
        QStringLiteral("POS"), QStringLiteral("COR"), QStringLiteral("PAY"), QStringLiteral("DEP"),
        QStringLiteral("CSH"), QStringLiteral("FEE")};
    // "CARD_PAYMENT" in some app exports.
    QString upper = typeText.simplified().toUpper();
    if (upper.contains(QLatin1Char('_')))
        upper = upper.replace(QLatin1Char('_'), QLatin1Char(' ')).simplified();
    if (codes.contains(upper))
        return upper;
    if (upper == QLatin1String("DIRECT DEBIT"))
        return QStringLiteral("DD");
    if (upper == QLatin1String("STANDING ORDER"))
        return QStringLiteral("SO");
    if (upper == QLatin1String("CARD PAYMENT"))
        return QStringLiteral("DEB");
    if (upper == QLatin1String("BILL PAYMENT"))
        return QStringLiteral("BP");
    if (upper.startsWith(QLatin1String("FASTER PAYMENT")) && amount && *amount != 0)
        return *amount < 0 ? QStringLiteral("FPO") : QStringLiteral("FPI");
    return {};
}

// Spreadsheet exports put an apostrophe before a text cell ("'Balance as at
// 05 Feb 2026") so that it stays text, and some leave a stray quote there:
// neither is part of what the line says.
QStringView withoutLeadingQuotes(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size()
           && (text[i].isSpace() || text[i] == QLatin1Char('\'') || text[i] == QLatin1Char('"')
               || text[i] == QChar(0x2018) || text[i] == QChar(0x2019) || text[i] == QChar(0x201C)
               || text[i] == QChar(0x201D)))
        ++i;
    return text.sliced(i);
}

// The summary a cell names, after any leading quote.
SummaryKind cellSummary(const QString &cell)
{
    const QStringView text = withoutLeadingQuotes(cell);
    return summaryPhrase(text.size() == cell.size() ? cell : text.toString());
}

SummaryKind summaryKind(const std::vector<QString> &cells)
{
    for (const QString &cell : cells) {
        const SummaryKind kind = cellSummary(cell);
        if (kind != SummaryKind::None)
            return kind;
    }
    return SummaryKind::None;
}

struct AmountCells {
    bool present = false;          // some amount cell holds text
    std::optional<Pence> amount;   // readable signed amount
    Pence out = 0;                 // of paid-out and paid-in columns, as printed without sign
    Pence in = 0;
};

AmountCells readAmount(const std::vector<QString> &cells, const Columns &columns)
{
    AmountCells result;
    if (columns.signedAmount >= 0) {
        const QString text = cellAt(cells, columns.signedAmount).trimmed();
        result.present = !text.isEmpty();
        if (result.present)
            result.amount = parseStatementAmount(text);
        if (result.amount && columns.direction >= 0) {
            // "DBIT"/"CRDT", "Debit"/"Credit", "D"/"C": the file's own word
            // on the direction, whatever sign the amount carries. Anything
            // else leaves the direction, and so the amount, unknown.
            const QString way = cellAt(cells, columns.direction).trimmed().toLower();
            if (way.startsWith(QLatin1Char('d')))
                result.amount = -std::abs(*result.amount);
            else if (way.startsWith(QLatin1Char('c')))
                result.amount = std::abs(*result.amount);
            else
                result.amount.reset();
        }
        return result;
    }
    // Paid-out and paid-in columns carry the direction whatever sign is
    // printed in them.
    const QString outText = cellAt(cells, columns.out).trimmed();
    const QString inText = cellAt(cells, columns.in).trimmed();
    result.present = !outText.isEmpty() || !inText.isEmpty();
    if (!result.present)
        return result;
    Pence total = 0;
    if (!outText.isEmpty()) {
        const std::optional<Pence> out = parseStatementAmount(outText);
        if (!out)
            return result;
        result.out = std::abs(*out);
        total -= result.out;
    }
    if (!inText.isEmpty()) {
        const std::optional<Pence> in = parseStatementAmount(inText);
        if (!in)
            return result;
        result.in = std::abs(*in);
        total += result.in;
    }
    result.amount = total;
    return result;
}

bool startsLikeADate(QStringView dateText)
{
    const QStringView text = withoutLeadingQuotes(dateText);
    return !text.isEmpty() && text.front().isDigit();
}

// Some banks put an apostrophe before text cells ("'AMZNMKTPLACE") so that
// spreadsheets keep them as text, and a card issuer quotes its references
// with one on each side ("'AT2612300001'"); neither is part of the text.
QString withoutLeadingApostrophes(const QString &cell)
{
    QString text = cell.trimmed();
    qsizetype apostrophes = 0;
    while (apostrophes < text.size() && text[apostrophes] == QLatin1Char('\''))
        ++apostrophes;
    if (apostrophes > 0) {
        text.remove(0, apostrophes);
        if (text.endsWith(QLatin1Char('\'')))
            text.chop(1);
    }
    return text;
}

// A type cell that names the other party ("Transfer from JOHN SMITH"): the
// party would otherwise be lost to the payee key.
bool namesCounterparty(const QString &typeText)
{
    static const QRegularExpression party(QStringLiteral(R"(\b(from|to)\s+\S)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return party.match(typeText).hasMatch();
}

QString descriptionOf(const std::vector<QString> &cells, const Columns &columns, std::optional<Pence> amount)
{
    QString description = withoutLeadingApostrophes(cellAt(cells, columns.description));
    for (size_t i = 1; i < columns.descriptionParts.size(); ++i) {
        const QString part = withoutLeadingApostrophes(cellAt(cells, columns.descriptionParts[i]));
        if (!part.isEmpty())
            description += QLatin1Char(' ') + part;
    }
    const QString reference = withoutLeadingApostrophes(cellAt(cells, columns.reference));
    if (!reference.isEmpty())
        description += QLatin1Char(' ') + reference;
    description = description.simplified();
    const QString typeText = withoutLeadingApostrophes(cellAt(cells, columns.type)).simplified();
    if (description.isEmpty())
        return typeText;
    const QString code = typeCode(typeText, amount);
    if (!code.isEmpty()) {
        if (!hasDescriptionToken(description, code))
            description += QLatin1Char(' ') + code;
        return description;
    }
    if (namesCounterparty(typeText) && !description.contains(typeText, Qt::CaseInsensitive))
        return typeText + QLatin1Char(' ') + description;
    return description;
}

// A date cell: a day-first date, or an ISO timestamp whose offset puts the
// payment on a UK calendar day ("2026-03-29T23:30:00Z" is 30 March in
// London).
QDate fullCsvDate(const QString &text)
{
    // "2018-02-25 12:34:56 +0000": a space before the time and the offset.
    static const QRegularExpression spaced(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}) (\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?) ?(Z|[+-]\d{2}:?\d{2})$)"));
    const bool timestamp = text.size() > 16 && text[4] == QLatin1Char('-') && text[10] == QLatin1Char(' ');
    if (const QRegularExpressionMatch m = timestamp ? spaced.match(text) : QRegularExpressionMatch(); m.hasMatch()) {
        QString offset = m.captured(3);
        if (offset.size() == 5)
            offset.insert(3, QLatin1Char(':'));
        const QDateTime moment = QDateTime::fromString(m.captured(1) + QLatin1Char('T') + m.captured(2) + offset,
                                                       Qt::ISODateWithMs);
        if (moment.isValid()) {
            static const QTimeZone london(QByteArrayLiteral("Europe/London"));
            return moment.toTimeZone(london).date();
        }
    }
    if (text.size() > 19 && text[10] == QLatin1Char('T')
        && (text.endsWith(QLatin1Char('Z')) || text[text.size() - 6] == QLatin1Char('+')
            || text[text.size() - 6] == QLatin1Char('-'))) {
        const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (moment.isValid() && fullStatementDate(text).isValid()) {
            static const QTimeZone london(QByteArrayLiteral("Europe/London"));
            return moment.toTimeZone(london).date();
        }
    }
    return fullStatementDate(text);
}

// A day and month without a year ("31 Dec", "WED31DEC"): an export says
// nothing of its period, so the year is the one that puts the day on or
// before `today`, as a PDF statement that prints neither period nor date is
// read. Invalid when the printed weekday is not that day's.
QDate yearlessCsvDate(const QString &text, QDate today)
{
    const std::optional<StatementDate> date = parseStatementDate(text, true);
    if (!date || date->year != 0 || !today.isValid())
        return {};
    const StatementDate day = {date->day, date->month, 0, 0};
    QDate placed = dateInYear(day, today.year());
    if (!placed.isValid() || placed > today)
        placed = dateInYear(day, today.year() - 1);
    if (!placed.isValid() || !dateInYear(*date, placed.year()).isValid())
        return {};
    return placed;
}

// A line holding a date and a two-decimal amount that sums nothing up.
bool holdsTransactionLines(QStringView text)
{
    static const QRegularExpression date(
        QStringLiteral(R"((\b\d{1,2}[/.-]\d{1,2}[/.-]\d{2,4}\b)|(\b\d{4}-\d{2}-\d{2}\b)|)"
                       R"((\b\d{1,2}[ -][A-Za-z]{3,9}[ -]\d{2,4}\b))"));
    static const QRegularExpression amount(QStringLiteral(R"(\d\.\d{2}\b)"));
    for (const QStringView line : text.tokenize(QLatin1Char('\n'))) {
        if (date.match(line).hasMatch() && amount.match(line).hasMatch()
            && cellSummary(line.toString()) == SummaryKind::None)
            return true;
    }
    return false;
}

const char *const completedDatesNote = "Dates are the completed dates; the started dates were not used.";
const char *const startedDateNote = "Not completed yet: the started date is used.";

// How a signed amount cell marks its direction, if at all: "+ £1,100.00",
// "12.34 CR", or "CR" in a cell of its own beside a plain amount.
PrintedSign signOfCell(const QString &amountText, const std::vector<QString> &cells)
{
    const PrintedSign sign = printedSign(amountText);
    if (sign != PrintedSign::Plain)
        return sign;
    const bool creditCell = std::any_of(cells.begin(), cells.end(), [](const QString &cell) {
        return QStringView(cell).trimmed().compare(QLatin1String("CR"), Qt::CaseInsensitive) == 0;
    });
    return creditCell ? PrintedSign::Credit : PrintedSign::Plain;
}

// The currency a cell names, as its code ("EUR"), sterling as "GBP"
// whichever way the export writes it; empty when the cell names none.
QString currencyOf(const QString &cell)
{
    const QString text = withoutLeadingApostrophes(cell).simplified().toUpper();
    if (text.isEmpty())
        return {};
    static const QSet<QString> sterling = {QStringLiteral("GBP"),          QStringLiteral("\u00A3"),
                                           QStringLiteral("GBP \u00A3"),   QStringLiteral("STG"),
                                           QStringLiteral("STERLING"),     QStringLiteral("POUND STERLING"),
                                           QStringLiteral("POUNDS STERLING")};
    if (sterling.contains(text))
        return QStringLiteral("GBP");
    if (text == QStringLiteral("\u20AC"))
        return QStringLiteral("EUR");
    if (text == QLatin1String("$") || text == QLatin1String("US$"))
        return QStringLiteral("USD");
    static const QRegularExpression code(QStringLiteral("^[A-Z]{3}$"));
    return code.match(text).hasMatch() ? text : QString();
}

// "543484******5254", "'5432********1234": a masked card number in a cell.
bool isMaskedCardCell(const QString &cell)
{
    return isMaskedCardNumber(withoutLeadingApostrophes(cell).remove(QLatin1Char(' ')));
}

} // namespace

namespace {

// The money columns added up over the rows, as a totals line at the foot
// of some exports prints them.
struct ColumnSums {
    int rows = 0;
    Pence out = 0; // paid-out column, unsigned
    Pence in = 0;  // paid-in column
    Pence net = 0; // the signed amounts
    Pence debits = 0;
    Pence credits = 0;
};

// What the records read so far hold, beside the rows they gave.
struct CsvRead {
    QDate today;               // places dates printed without a year
    bool usedYearless = false; // some row's year was chosen by `today`
    std::vector<ReadLine> lines;
    std::vector<Pence> fees; // beside each line, unsigned
    qsizetype pending = 0;
    bool pendingSection = false; // below a "Pending transactions" heading
    // Rows the bank did not complete, and their states as printed.
    qsizetype notCompleted = 0;
    QStringList notCompletedStates;
    // Rows of another currency's account, and the currencies.
    qsizetype otherCurrency = 0;
    QStringList otherCurrencies;
    qsizetype sterlingRows = 0; // rows whose currency cell says pounds
    StatementFacts facts;
    std::vector<QSet<QString>> accountValues; // by account column
    QStringList heading;                       // the cells of the records before the rows, column names included
    ColumnSums sums;                           // of the rows read so far
};

// The cells of one record that decide what it is.
struct RecordCells {
    QString dateText;
    bool startedOnly = false; // the date is the started one: the completed date is empty
    QDate date;
    bool yearless = false; // its year was chosen by today
    AmountCells amount;
    PrintedSign amountSign = PrintedSign::Settled; // of a signed amount no direction cell turns
    std::optional<Pence> balance;
    PrintedSign balanceSign = PrintedSign::Plain;

    bool noMoney() const { return !amount.present || amount.amount == Pence(0); }
};

// No header found. An unclosed quote can hide every header; say so rather
// than blaming the columns.
ReadResult noLayoutFailure(const QString &text)
{
    CsvScanner scanner(text, QLatin1Char(','));
    std::vector<QString> cells;
    while (scanner.next(cells)) {
    }
    if (scanner.unclosedQuote())
        return ReadResult::failure(QString::fromUtf8(StatementText::unclosedQuote), QStringLiteral("csv: quote"));
    return ReadResult::failure(QString::fromUtf8(StatementText::noColumns), QStringLiteral("csv: no columns"));
}

// Keeps the record's account cells; false once an account column has held
// two values.
bool keepAccountCells(const std::vector<QString> &cells, const Columns &columns,
                      std::vector<QSet<QString>> &accountValues)
{
    for (size_t a = 0; a < columns.accounts.size(); ++a) {
        const QString value = cellAt(cells, columns.accounts[a]).trimmed();
        if (!value.isEmpty())
            accountValues[a].insert(value);
        if (accountValues[a].size() > 1)
            return false;
    }
    return true;
}

RecordCells recordCells(const std::vector<QString> &cells, const Columns &columns, QDate today)
{
    RecordCells record;
    record.dateText = cellAt(cells, columns.date).trimmed();
    if (record.dateText.isEmpty() && columns.startedDate >= 0) {
        record.dateText = cellAt(cells, columns.startedDate).trimmed();
        record.startedOnly = !record.dateText.isEmpty();
    }
    record.date = fullCsvDate(record.dateText);
    if (!record.date.isValid()) {
        record.date = yearlessCsvDate(record.dateText, today);
        record.yearless = record.date.isValid();
    }
    record.amount = readAmount(cells, columns);
    const QString balanceText = cellAt(cells, columns.balance).trimmed();
    record.balance = balanceText.isEmpty() ? std::nullopt : parseStatementAmount(balanceText);
    record.balanceSign = printedSign(balanceText);
    if (columns.signedAmount >= 0 && columns.direction < 0)
        record.amountSign = printedSign(cellAt(cells, columns.signedAmount));
    return record;
}

// Balance lines: undated, or dated with no or a zero amount (some banks
// date "balance brought forward" or list an "Opening Balance" of 0.00);
// either way not a transaction. Limits and "balance as at" lines are never
// transactions, whatever they carry.
SummaryKind recordSummary(const std::vector<QString> &cells, const Columns &columns, const RecordCells &record)
{
    const bool undated = std::none_of(record.dateText.cbegin(), record.dateText.cend(),
                                      [](QChar c) { return c.isDigit(); });
    if (undated || (record.date.isValid() && record.noMoney()))
        return summaryKind(cells);
    if (!record.date.isValid() && cellSummary(record.dateText) != SummaryKind::None) {
        // "Balance as at 19 Jun 2023" in the date column.
        return cellSummary(record.dateText);
    }
    if (const SummaryKind named = cellSummary(cellAt(cells, columns.description)); summaryEvenWithAmount(named))
        return named;
    return SummaryKind::None;
}

void takeStatedBalance(SummaryKind summary, const RecordCells &record, CsvRead &read)
{
    const std::optional<Pence> value = record.balance ? record.balance
                                                      : (record.noMoney() ? std::nullopt : record.amount.amount);
    const PrintedSign sign = record.balance ? record.balanceSign : record.amountSign;
    SummaryKind kind = summary;
    if (kind == SummaryKind::BalanceAt)
        kind = read.lines.empty() ? SummaryKind::Opening : SummaryKind::Closing;
    if (kind == SummaryKind::Opening && value && !read.facts.statedOpening) {
        read.facts.statedOpening = value;
        read.facts.openingSign = sign;
    } else if (kind == SummaryKind::Closing && value) {
        read.facts.statedClosing = value;
        read.facts.closingSign = sign;
    }
}

// A line of the export's foot that adds up the columns of the rows above it
// ("Total", "33 transactions", or no words at all, the sums under their
// columns). Only a line with no date can be one: its date cell is empty or
// holds words, never a date that could not be read. Sums count only once two
// rows stand above them, as a single row's amount repeated is no total.
bool totalsTheColumns(const std::vector<QString> &cells, const Columns &columns, const RecordCells &record,
                      const ColumnSums &sums)
{
    const bool wordsOnly = std::none_of(record.dateText.cbegin(), record.dateText.cend(),
                                        [](QChar c) { return c.isDigit(); });
    if (record.date.isValid() || !wordsOnly || sums.rows < 2 || !record.amount.amount)
        return false;
    if (columns.signedAmount >= 0) {
        const Pence amount = *record.amount.amount;
        return amount == sums.net || amount == sums.debits || amount == sums.credits;
    }
    const auto matches = [&cells](int column, Pence sum) {
        const QString text = cellAt(cells, column).trimmed();
        if (text.isEmpty())
            return true;
        const std::optional<Pence> value = parseStatementAmount(text);
        return value && std::abs(*value) == sum;
    };
    return matches(columns.out, sums.out) && matches(columns.in, sums.in);
}

void addToSums(const RecordCells &record, ColumnSums &sums)
{
    if (!record.amount.amount)
        return;
    ++sums.rows;
    const Pence amount = *record.amount.amount;
    sums.net += amount;
    (amount < 0 ? sums.debits : sums.credits) += amount;
    sums.out += record.amount.out;
    sums.in += record.amount.in;
}

// Without an amount, only a date cell that starts like a date makes a line
// a transaction (one whose amount could not be read): other text there
// ("Statement total", a note) is no row, and must not get the whole file
// refused as one that could not be read.
bool isTransactionRecord(const RecordCells &record)
{
    return record.amount.present || record.date.isValid() || startsLikeADate(record.dateText);
}

ReadLine transactionLine(const std::vector<QString> &cells, const Columns &columns, const RecordCells &record)
{
    ReadLine line;
    line.row.source = QStringLiteral("csv");
    if (record.date.isValid())
        line.row.date = isoDate(record.date);
    else
        line.row.notes.append(QString::fromUtf8(StatementNotes::dateUnreadable));
    line.row.amount = record.amount.amount;
    if (!record.amount.present)
        line.row.notes.append(QString::fromUtf8(StatementNotes::amountMissing));
    else if (!record.amount.amount)
        line.row.notes.append(QString::fromUtf8(StatementNotes::amountUnreadable));
    if (record.startedOnly)
        line.row.notes.append(QString::fromUtf8(startedDateNote));
    line.row.description = descriptionOf(cells, columns, record.amount.amount);
    line.balance = record.balance;
    line.balanceSign = record.balanceSign;
    return line;
}

// A record of one text heading the rows below it ("Pending transactions",
// "Posted transactions"): true when it was one.
bool takeSectionHeading(const std::vector<QString> &cells, CsvRead &read)
{
    const QString *text = nullptr;
    for (const QString &cell : cells) {
        if (cell.trimmed().isEmpty())
            continue;
        if (text)
            return false;
        text = &cell;
    }
    const SectionHeading heading = text ? sectionHeading(*text) : SectionHeading::None;
    if (heading == SectionHeading::None)
        return false;
    read.pendingSection = heading == SectionHeading::Pending;
    return true;
}

// States and currencies past this many are not named in a note: a file
// holds a handful of each.
constexpr qsizetype namedInNote = 5;
constexpr qsizetype longestState = 30;

// A row that moved no money in the account's pounds, counted for the
// notes: a row of another currency's account (an app's euro pocket, its
// side of an exchange included), a row the bank has not posted yet, or one
// whose state says the bank did not complete it (declined, reverted,
// failed, cancelled). True when the row is left out.
bool leaveOutUnmoved(const std::vector<QString> &cells, const Columns &columns, CsvRead &read)
{
    const QString currency = currencyOf(cellAt(cells, columns.currency));
    if (currency == QLatin1String("GBP")) {
        ++read.sterlingRows;
    } else if (!currency.isEmpty()) {
        ++read.otherCurrency;
        if (!read.otherCurrencies.contains(currency) && read.otherCurrencies.size() < namedInNote)
            read.otherCurrencies.append(currency);
        return true;
    }
    if (read.pendingSection || std::any_of(cells.begin(), cells.end(), marksPending)) {
        ++read.pending;
        return true;
    }
    const QString state = cellAt(cells, columns.status).simplified();
    if (state.isEmpty() || marksDone(state))
        return false;
    ++read.notCompleted;
    const QString word = state.toLower();
    if (word.size() <= longestState && !read.notCompletedStates.contains(word)
        && read.notCompletedStates.size() < namedInNote)
        read.notCompletedStates.append(word);
    return true;
}

// The column names printed again above a later block of rows.
bool repeatsTheHeader(const std::vector<QString> &cells)
{
    const Columns columns = columnsOf(cells);
    return columns.date >= 0 && columns.hasAmount();
}

// Takes one data record into `read`; a failure when the file must be
// refused.
std::optional<ReadResult> takeRecord(const std::vector<QString> &cells, const Columns &columns, CsvRead &read)
{
    if (!keepAccountCells(cells, columns, read.accountValues))
        return ReadResult::failure(QString::fromUtf8(StatementText::severalAccounts),
                                   QStringLiteral("csv: several accounts"));
    const RecordCells record = recordCells(cells, columns, read.today);
    if (!record.amount.present && takeSectionHeading(cells, read))
        return std::nullopt;
    // Not yet posted: the bank may still change or release it. A running
    // balance is printed only beside rows the bank has posted.
    if (read.pendingSection && record.balance)
        read.pendingSection = false;
    if (record.amount.present && leaveOutUnmoved(cells, columns, read))
        return std::nullopt;
    if (!record.date.isValid() && !startsLikeADate(record.dateText) && repeatsTheHeader(cells))
        return std::nullopt;
    if (const SummaryKind summary = recordSummary(cells, columns, record); summary != SummaryKind::None) {
        takeStatedBalance(summary, record, read);
        return std::nullopt;
    }
    if (!isTransactionRecord(record) || totalsTheColumns(cells, columns, record, read.sums))
        return std::nullopt;
    addToSums(record, read.sums);
    read.usedYearless = read.usedYearless || record.yearless;
    ReadLine line = transactionLine(cells, columns, record);
    // A direction column has already said which way a signed amount goes;
    // paid-out and paid-in columns say it by themselves.
    if (columns.signedAmount >= 0 && columns.direction < 0) {
        line.amountSign = signOfCell(cellAt(cells, columns.signedAmount), cells);
        line.type = cellAt(cells, columns.type);
    }
    read.lines.push_back(std::move(line));
    const std::optional<Pence> fee = parseStatementAmount(cellAt(cells, columns.fee).trimmed());
    read.fees.push_back(fee ? std::abs(*fee) : 0);
    if (qsizetype(read.lines.size()) > StatementLimits::maxRows)
        return ReadResult::failure(QString::fromUtf8(StatementText::tooManyRows), QStringLiteral("csv: rows"));
    return std::nullopt;
}

// Reads every record after the header; a failure when the file must be
// refused.
std::optional<ReadResult> readRecords(const QString &text, const Layout &layout, CsvRead &read)
{
    CsvScanner scanner(text, layout.delimiter);
    std::vector<QString> cells;
    for (qsizetype index = 0; scanner.next(cells); ++index) {
        if (index <= layout.headerIndex) {
            read.heading.append(QStringList(cells.begin(), cells.end()));
            takeSectionHeading(cells, read);
            continue;
        }
        if (isBlankRecord(cells))
            continue;
        if (std::optional<ReadResult> failure = takeRecord(cells, layout.columns, read))
            return failure;
    }
    if (scanner.unclosedQuote())
        return ReadResult::failure(QString::fromUtf8(StatementText::unclosedQuote), QStringLiteral("csv: quote"));
    return std::nullopt;
}

// A "recent transactions" export lists the card authorisations the bank
// has not posted yet at its newest end, without the running balance it
// prints beside every posted row: a block above the first balance of a
// newest-first file, below the last of an oldest-first one. The balanced
// rows' dates tell which end is the newest. Such a block is left out unless
// the balances show it posted: a first balance that counts the block's
// amounts and not without them (a bank printing a day's closing balance
// under the day's last row as listed). A row whose date or amount could not
// be read ends the block: it is kept, for the file to be judged by.
qsizetype leaveOutUnpostedEnd(std::vector<ReadLine> &lines)
{
    const auto balanced = [](const ReadLine &line) { return line.balance.has_value(); };
    const auto first = std::find_if(lines.begin(), lines.end(), balanced);
    if (first == lines.end())
        return 0;
    const auto last = std::find_if(lines.rbegin(), lines.rend(), balanced).base() - 1;
    const auto dated = [](std::vector<ReadLine>::const_iterator a, std::vector<ReadLine>::const_iterator b) {
        return a->row.date && b->row.date && *a->row.date != *b->row.date;
    };
    bool newestFirst = false;
    if (dated(first, last))
        newestFirst = *first->row.date > *last->row.date;
    else if (dated(lines.begin(), lines.end() - 1))
        newestFirst = *lines.front().row.date > *lines.back().row.date;
    else
        return 0;
    const auto begin = newestFirst ? lines.begin() : last + 1;
    const auto end = newestFirst ? first : lines.end();
    if (begin == end
        || !std::all_of(begin, end, [](const ReadLine &line) { return line.row.date && line.row.amount; }))
        return 0;
    if (newestFirst) {
        const auto next = std::find_if(first + 1, lines.end(), balanced);
        if (next != lines.end()) {
            const auto sum = [](auto from, auto to) {
                Pence total = 0;
                for (auto it = from; it != to; ++it)
                    total += it->row.amount.value_or(0);
                return total;
            };
            const Pence change = std::abs(*first->balance - *next->balance);
            const Pence posted = sum(first, next);
            if (change != std::abs(posted) && change == std::abs(posted + sum(begin, end)))
                return 0;
        }
    }
    const qsizetype count = end - begin;
    lines.erase(begin, end);
    return count;
}

// Whether the running balances take each fee apart from its row's amount,
// as app exports print them: where the balances step by the amount alone,
// the amount counts its fee already. Without balances to say, the fee is
// apart, as the column stands apart.
bool feesApart(const std::vector<ReadLine> &lines, const std::vector<Pence> &fees)
{
    int apart = 0;
    int within = 0;
    // From one printed balance to the next row's, oldest first or newest
    // first.
    const auto step = [&](const ReadLine &from, const ReadLine &to, Pence fee) {
        if (fee == 0 || !to.row.amount)
            return;
        if (*from.balance + *to.row.amount - fee == *to.balance)
            ++apart;
        else if (*from.balance + *to.row.amount == *to.balance)
            ++within;
    };
    for (size_t i = 1; i < lines.size(); ++i) {
        if (!lines[i - 1].balance || !lines[i].balance)
            continue;
        step(lines[i - 1], lines[i], fees[i]);
        step(lines[i], lines[i - 1], fees[i - 1]);
    }
    return apart >= within;
}

// Money out is a payment and its fee: each fee goes into its row's amount,
// so the row stays one payment however often the file is imported, and the
// running balances, which take the fee with it, reconcile.
void takeFees(CsvRead &read)
{
    const bool any = std::any_of(read.fees.begin(), read.fees.end(), [](Pence fee) { return fee != 0; });
    if (any && feesApart(read.lines, read.fees)) {
        for (size_t i = 0; i < read.lines.size(); ++i) {
            ReadLine &line = read.lines[i];
            if (read.fees[i] == 0 || !line.row.amount)
                continue;
            const bool wasOut = *line.row.amount < 0;
            *line.row.amount -= read.fees[i];
            // A fee alone, or one larger than the money in it came with, is
            // money out, whatever sign the amount cell printed.
            if (!wasOut && *line.row.amount < 0 && line.amountSign == PrintedSign::Plain)
                line.amountSign = PrintedSign::Minus;
        }
    }
    read.fees.clear();
}

void addFileNotes(const Columns &columns, CsvRead &read)
{
    if (read.pending > 0)
        read.facts.notes.append(pendingLeftOutNote(read.pending));
    if (read.notCompleted > 0)
        read.facts.notes.append(notCompletedLeftOutNote(read.notCompleted, read.notCompletedStates));
    if (read.otherCurrency > 0)
        read.facts.notes.append(otherCurrencyLeftOutNote(read.otherCurrency, read.otherCurrencies));
    if (columns.startedDate >= 0)
        read.facts.notes.append(QString::fromUtf8(completedDatesNote));
    if (read.usedYearless)
        read.facts.notes.append(yearsBeforeTodayNote(read.today));
}

bool holdsMaskedCardNumber(const std::vector<QSet<QString>> &accountValues)
{
    return std::any_of(accountValues.begin(), accountValues.end(), [](const QSet<QString> &values) {
        return std::any_of(values.begin(), values.end(), [](const QString &value) { return isMaskedCardCell(value); });
    });
}

ReadResult statementResult(const QByteArray &bytes, CsvRead read, FileDating dating)
{
    ReadResult result;
    // An export's plain "Date" is the day each transaction was made, as its
    // list in the bank's app shows it; only a posting label says otherwise.
    result.dating = dating == FileDating::Unknown ? FileDating::DaysOfUse : dating;
    result.statement = finishStatement(std::move(read.lines), std::move(read.facts), &result.card);
    result.statement.file_hash = fileHash(bytes);
    QStringList accountCells;
    for (const QSet<QString> &values : read.accountValues)
        accountCells.append(values.values());
    result.statement.account_ending = accountEndingFromCells(accountCells);
    if (!result.statement.account_ending)
        result.statement.account_ending = accountEndingFromHeading(read.heading, result.card);
    result.statement.account_kind = accountKindText(accountKindFromHeading(read.heading + accountCells, result.card));
    return result;
}

ReadResult readCsv(const QByteArray &bytes, QDate today)
{
    if (hasPdfSignature(bytes))
        return ReadResult::failure(QString::fromUtf8(StatementText::notCsv), QStringLiteral("csv: PDF signature"));
    const std::optional<QString> text = decodeText(bytes);
    if (!text)
        return ReadResult::failure(QString::fromUtf8(StatementText::notCsv), QStringLiteral("csv: NUL bytes in text"));
    const std::optional<Layout> layout = findLayout(*text);
    if (!layout)
        return noLayoutFailure(*text);
    const Columns &columns = layout->columns;

    CsvRead read;
    read.today = today;
    read.facts.hasBalanceColumn = columns.balance >= 0;
    read.accountValues.resize(columns.accounts.size());
    if (std::optional<ReadResult> failure = readRecords(*text, *layout, read))
        return std::move(*failure);
    if (read.otherCurrency > 0 && read.sterlingRows == 0 && read.lines.empty())
        return ReadResult::failure(QString::fromUtf8(StatementText::otherCurrency),
                                   QStringLiteral("csv: no rows in pounds"));
    takeFees(read);
    if (columns.balance >= 0)
        read.pending += leaveOutUnpostedEnd(read.lines);
    // Lines that look like transactions but gave no row: the columns were
    // not what they seemed, and an empty success would lose them silently.
    if (read.lines.empty() && holdsTransactionLines(*text))
        return ReadResult::failure(QString::fromUtf8(StatementText::noColumns),
                                   QStringLiteral("csv: transaction lines but no rows"));
    addFileNotes(columns, read);
    read.facts.card.purchasesPositive = columns.cardHolder;
    read.facts.card.named = holdsMaskedCardNumber(read.accountValues);
    return statementResult(bytes, std::move(read), columns.dating);
}

} // namespace

ReadResult readCsvStatement(const QByteArray &bytes, QDate today)
{
    try {
        return readCsv(bytes, today);
    } catch (const std::exception &) {
        return ReadResult::failure(QString::fromUtf8(StatementText::unexpected),
                                   QStringLiteral("csv: exception while reading"));
    }
}
