#include "statements/csv_statement.h"

#include "statements/file_hash.h"
#include "statements/payee_key.h"
#include "statements/statement_finish.h"
#include "statements/statement_values.h"

#include <QSet>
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

const char *const dateNames[] = {"transaction date", "date", "posting date", "value date"};
const char *const descriptionNames[] = {"description", "transaction description", "details", "narrative",
                                        "merchant/description", "memo", "name", "counter party", "payee"};
const char *const typeNames[] = {"transaction type", "type", "subcategory"};
// The signed column wins over paid-out/paid-in pairs some banks add beside it.
const char *const signedNames[] = {"amount", "value", "transaction amount", "debit/credit"};
const char *const outNames[] = {"paid out", "money out", "debit", "debit amount", "withdrawals"};
const char *const inNames[] = {"paid in", "money in", "credit", "credit amount", "deposits"};
const char *const balanceNames[] = {"balance", "running balance"};
const char *const accountNames[] = {"account", "account number", "sort code"};
const char *const otherNames[] = {"reference", "emoji"};

QString headerName(const QString &cell)
{
    QString name = cell.toLower();
    name.remove(QLatin1String("(gbp)"));
    name.remove(QStringLiteral("(\u00A3)"));
    name.remove(QChar(0x00A3));
    return name.simplified();
}

template <size_t N>
int findColumn(const std::vector<QString> &names, const char *const (&wanted)[N])
{
    for (const char *name : wanted) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == QLatin1String(name))
                return int(i);
        }
    }
    return -1;
}

template <size_t N>
bool isOneOf(const QString &name, const char *const (&wanted)[N])
{
    return std::any_of(std::begin(wanted), std::end(wanted),
                       [&name](const char *w) { return name == QLatin1String(w); });
}

int recognisedNames(const std::vector<QString> &cells)
{
    int count = 0;
    for (const QString &cell : cells) {
        const QString name = headerName(cell);
        if (isOneOf(name, dateNames) || isOneOf(name, descriptionNames) || isOneOf(name, typeNames)
            || isOneOf(name, signedNames) || isOneOf(name, outNames) || isOneOf(name, inNames)
            || isOneOf(name, balanceNames) || isOneOf(name, accountNames) || isOneOf(name, otherNames))
            ++count;
    }
    return count;
}

struct Columns {
    int date = -1;
    int description = -1;
    int reference = -1;
    int type = -1;
    int signedAmount = -1;
    int out = -1;
    int in = -1;
    int balance = -1;
    std::vector<int> accounts;

    bool hasAmount() const { return signedAmount >= 0 || out >= 0 || in >= 0; }
};

Columns columnsOf(const std::vector<QString> &cells)
{
    std::vector<QString> names;
    names.reserve(cells.size());
    for (const QString &cell : cells)
        names.push_back(headerName(cell));
    Columns columns;
    columns.date = findColumn(names, dateNames);
    // Monzo names the payee cleanly in "Name" and keeps the raw text in
    // "Description"; its "Emoji" column gives it away.
    const char *const monzoName[] = {"name"};
    const char *const emoji[] = {"emoji"};
    columns.description = findColumn(names, emoji) >= 0 ? findColumn(names, monzoName) : -1;
    if (columns.description < 0)
        columns.description = findColumn(names, descriptionNames);
    const char *const reference[] = {"reference"};
    columns.reference = findColumn(names, reference);
    if (columns.reference == columns.description)
        columns.reference = -1;
    columns.type = findColumn(names, typeNames);
    columns.signedAmount = findColumn(names, signedNames);
    if (columns.signedAmount < 0) {
        columns.out = findColumn(names, outNames);
        columns.in = findColumn(names, inNames);
    }
    columns.balance = findColumn(names, balanceNames);
    for (size_t i = 0; i < names.size(); ++i) {
        if (isOneOf(names[i], accountNames))
            columns.accounts.push_back(int(i));
    }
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

int headerlessMatches(const std::vector<std::vector<QString>> &records, int *considered)
{
    int matches = 0;
    *considered = 0;
    for (const auto &record : records) {
        if (isBlankRecord(record))
            continue;
        if (++*considered > headerlessSample)
            break;
        if (readsAsHeaderless(record))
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

std::optional<Layout> findLayout(QStringView text)
{
    const std::array<QChar, 4> delimiters = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t'),
                                             QLatin1Char('|')};
    // The delimiter that recognises most header names in any one record.
    QChar best = delimiters[0];
    int bestNames = 0;
    std::array<std::vector<std::vector<QString>>, 4> samples;
    for (size_t d = 0; d < delimiters.size(); ++d) {
        samples[d] = firstRecords(text, delimiters[d], headerSearchRecords);
        for (const auto &record : samples[d]) {
            const int names = recognisedNames(record);
            if (names > bestNames) {
                bestNames = names;
                best = delimiters[d];
            }
        }
    }
    if (bestNames > 0) {
        const size_t d = std::find(delimiters.begin(), delimiters.end(), best) - delimiters.begin();
        for (size_t i = 0; i < samples[d].size(); ++i) {
            const Columns columns = columnsOf(samples[d][i]);
            if (columns.date >= 0 && columns.hasAmount())
                return Layout{best, columns, qsizetype(i)};
        }
    }
    for (size_t d = 0; d < delimiters.size(); ++d) {
        int considered = 0;
        const int matches = headerlessMatches(samples[d], &considered);
        if (considered > 0 && matches >= headerlessShare * considered)
            return Layout{delimiters[d], headerlessColumns(samples[d]), -1};
    }
    return std::nullopt;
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
    const QString upper = typeText.simplified().toUpper();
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

enum class Summary { None, Opening, Closing, Total };

Summary summaryKind(const std::vector<QString> &cells)
{
    for (const QString &cell : cells) {
        const QString text = cell.simplified().toLower();
        if (text.contains(QLatin1String("brought forward")) || text.contains(QLatin1String("opening balance")))
            return Summary::Opening;
        if (text.contains(QLatin1String("carried forward")) || text.contains(QLatin1String("closing balance")))
            return Summary::Closing;
        const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.contains(QLatin1String("total")) || words.contains(QLatin1String("totals")))
            return Summary::Total;
    }
    return Summary::None;
}

const QString &cellAt(const std::vector<QString> &cells, int column)
{
    static const QString empty;
    return column >= 0 && size_t(column) < cells.size() ? cells[size_t(column)] : empty;
}

struct AmountCells {
    bool present = false;          // some amount cell holds text
    std::optional<Pence> amount;   // readable signed amount
};

AmountCells readAmount(const std::vector<QString> &cells, const Columns &columns)
{
    AmountCells result;
    if (columns.signedAmount >= 0) {
        const QString text = cellAt(cells, columns.signedAmount).trimmed();
        result.present = !text.isEmpty();
        if (result.present)
            result.amount = parseStatementAmount(text);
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
        total -= std::abs(*out);
    }
    if (!inText.isEmpty()) {
        const std::optional<Pence> in = parseStatementAmount(inText);
        if (!in)
            return result;
        total += std::abs(*in);
    }
    result.amount = total;
    return result;
}

QString descriptionOf(const std::vector<QString> &cells, const Columns &columns, std::optional<Pence> amount)
{
    QString description = cellAt(cells, columns.description);
    const QString reference = cellAt(cells, columns.reference).trimmed();
    if (!reference.isEmpty())
        description += QLatin1Char(' ') + reference;
    description = description.simplified();
    const QString typeText = cellAt(cells, columns.type).simplified();
    if (description.isEmpty())
        return typeText;
    const QString code = typeCode(typeText, amount);
    if (!code.isEmpty() && !descriptionTokens(description).contains(code))
        description += QLatin1Char(' ') + code;
    return description;
}

} // namespace

namespace {

ReadResult readCsv(const QByteArray &bytes)
{
    if (hasPdfSignature(bytes))
        return ReadResult::failure(QString::fromUtf8(StatementText::notCsv), QStringLiteral("csv: PDF signature"));
    const std::optional<QString> text = decodeText(bytes);
    if (!text)
        return ReadResult::failure(QString::fromUtf8(StatementText::notCsv), QStringLiteral("csv: NUL bytes in text"));

    const std::optional<Layout> layout = findLayout(*text);
    if (!layout) {
        // An unclosed quote can hide every header; say so rather than
        // blaming the columns.
        CsvScanner scanner(*text, QLatin1Char(','));
        std::vector<QString> cells;
        while (scanner.next(cells)) {
        }
        if (scanner.unclosedQuote())
            return ReadResult::failure(QString::fromUtf8(StatementText::unclosedQuote), QStringLiteral("csv: quote"));
        return ReadResult::failure(QString::fromUtf8(StatementText::noColumns), QStringLiteral("csv: no columns"));
    }
    const Columns &columns = layout->columns;

    std::vector<ReadLine> lines;
    StatementFacts facts;
    facts.hasBalanceColumn = columns.balance >= 0;
    std::vector<QSet<QString>> accountValues(columns.accounts.size());

    CsvScanner scanner(*text, layout->delimiter);
    std::vector<QString> cells;
    for (qsizetype index = 0; scanner.next(cells); ++index) {
        if (index <= layout->headerIndex || isBlankRecord(cells))
            continue;
        for (size_t a = 0; a < columns.accounts.size(); ++a) {
            const QString value = cellAt(cells, columns.accounts[a]).trimmed();
            if (!value.isEmpty())
                accountValues[a].insert(value);
            if (accountValues[a].size() > 1)
                return ReadResult::failure(QString::fromUtf8(StatementText::severalAccounts),
                                           QStringLiteral("csv: several accounts"));
        }

        const QString dateText = cellAt(cells, columns.date).trimmed();
        const QDate date = fullStatementDate(dateText);
        const AmountCells amount = readAmount(cells, columns);
        const QString balanceText = cellAt(cells, columns.balance).trimmed();
        const std::optional<Pence> balance = balanceText.isEmpty() ? std::nullopt
                                                                   : parseStatementAmount(balanceText);

        // Balance lines: undated, or dated with no or a zero amount (some
        // banks date "balance brought forward" or list an "Opening Balance"
        // of 0.00); either way not a transaction.
        const bool undated = std::none_of(dateText.cbegin(), dateText.cend(), [](QChar c) { return c.isDigit(); });
        const bool noMoney = !amount.present || amount.amount == Pence(0);
        const Summary summary = (undated || (date.isValid() && noMoney)) ? summaryKind(cells) : Summary::None;
        if (summary != Summary::None) {
            const std::optional<Pence> value = balance ? balance : (noMoney ? std::nullopt : amount.amount);
            if (summary == Summary::Opening && value && !facts.statedOpening)
                facts.statedOpening = value;
            else if (summary == Summary::Closing && value)
                facts.statedClosing = value;
            continue;
        }
        if (dateText.isEmpty() && !amount.present)
            continue;

        ReadLine line;
        line.row.source = QStringLiteral("csv");
        if (date.isValid())
            line.row.date = isoDate(date);
        else
            line.row.notes.append(QString::fromUtf8(StatementNotes::dateUnreadable));
        line.row.amount = amount.amount;
        if (!amount.present)
            line.row.notes.append(QString::fromUtf8(StatementNotes::amountMissing));
        else if (!amount.amount)
            line.row.notes.append(QString::fromUtf8(StatementNotes::amountUnreadable));
        line.row.description = descriptionOf(cells, columns, amount.amount);
        line.balance = balance;
        lines.push_back(std::move(line));
        if (qsizetype(lines.size()) > StatementLimits::maxRows)
            return ReadResult::failure(QString::fromUtf8(StatementText::tooManyRows), QStringLiteral("csv: rows"));
    }
    if (scanner.unclosedQuote())
        return ReadResult::failure(QString::fromUtf8(StatementText::unclosedQuote), QStringLiteral("csv: quote"));

    ReadResult result;
    result.statement = finishStatement(std::move(lines), std::move(facts));
    result.statement.file_hash = fileHash(bytes);
    return result;
}

} // namespace

ReadResult readCsvStatement(const QByteArray &bytes)
{
    try {
        return readCsv(bytes);
    } catch (const std::exception &) {
        return ReadResult::failure(QString::fromUtf8(StatementText::unexpected),
                                   QStringLiteral("csv: exception while reading"));
    }
}
