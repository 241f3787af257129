#include "statements/account_identity.h"

#include "item_words.h"
#include "statements/payee_key.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

constexpr qsizetype endingLength = 4;
// UK account numbers have 8 digits, a few older ones 7, some building
// societies 10; shorter runs are reference numbers, not accounts.
constexpr qsizetype shortestAccount = 7;
constexpr qsizetype longestAccount = 10;
constexpr qsizetype sortCodeDigits = 6;

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

bool isSortCode(const QString &value)
{
    static const QRegularExpression pattern(QStringLiteral("^'?\\s*\\d{2}[- ]\\d{2}[- ]\\d{2}\\s*$"));
    return pattern.match(value).hasMatch();
}

std::optional<QString> endingOfNumber(const QString &digits)
{
    if (digits.size() < shortestAccount || digits.size() > longestAccount)
        return std::nullopt;
    return digits.right(endingLength);
}

// "543484******7731", "**** **** **** 7731", "XXXX-XXXX-XXXX-7731": a card
// number masked but for its last four digits, which are its ending.
std::optional<QString> maskedCardEnding(const QString &value)
{
    QString packed = value.trimmed();
    while (packed.startsWith(QLatin1Char('\'')))
        packed.remove(0, 1);
    packed.remove(QLatin1Char(' '));
    packed.remove(QLatin1Char('-'));
    if (!isMaskedCardNumber(packed) || packed.size() < 12)
        return std::nullopt;
    const QString ending = packed.right(endingLength);
    return isAccountEnding(ending) ? std::optional<QString>(ending) : std::nullopt;
}

// A masked card number hides at least this many of its digits.
constexpr qsizetype minimumMasks = 3;
// Card numbers have 13 to 19 digits; only the last four are ever kept.
constexpr qsizetype shortestCard = 13;
constexpr qsizetype longestCard = 19;

// A card's own number as its statement prints it above the transactions:
// after "Card number ending"/"Card ending", masked, or (some issuers print it
// whole) after "Card number". The cardholders' headings among the rows name
// each card of the account, the additional ones too, so only the heading
// counts.
std::optional<QString> cardEndingFromText(const QString &text)
{
    static const QRegularExpression ending(
        QStringLiteral("\\bcard\\s*(?:number|no\\.?|num\\.?)?\\s*(?:ending|ends)(?:\\s+(?:in|with))?\\s*:?\\s*(\\d{4})\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = ending.match(text); match.hasMatch())
        return match.captured(1);
    // "**** **** **** 7731", "4929 **** **** 7731", "4929 12** **** 7731",
    // "543484******7731", "************7731": 9 to 15 digits or masks, some
    // of them masked, before the last four.
    static const QRegularExpression masked(
        QStringLiteral("(?<![\\w*\\x{2022}])((?:[\\d*xX\\x{2022}][ -]?){9,15})(\\d{4})(?![\\w*\\x{2022}])"));
    for (QRegularExpressionMatchIterator it = masked.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString prefix = match.captured(1);
        const qsizetype masks = prefix.size() - digitsOf(prefix).size() - prefix.count(QLatin1Char(' '))
            - prefix.count(QLatin1Char('-'));
        if (masks >= minimumMasks)
            return match.captured(2);
    }
    static const QRegularExpression whole(
        QStringLiteral("\\bcard\\s*(?:number|no\\.?|num\\.?)\\s*:?\\s*(\\d(?:[ -]?\\d){12,18})\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = whole.match(text); match.hasMatch()) {
        const QString digits = digitsOf(match.captured(1));
        if (digits.size() >= shortestCard && digits.size() <= longestCard)
            return digits.right(endingLength);
    }
    return std::nullopt;
}

// A bank account's number printed after its label ("Account number",
// "Account No", "Account", "Account number ending", in Welsh "Rhif
// cyfrif"), else straight after a sort code ("20-00-00 12345678"): its last
// four digits. A sort code's six digits are never taken for a number, as a
// number has seven or more.
std::optional<QString> accountNumberEndingFromText(const QString &text)
{
    static const QRegularExpression labelled(
        QStringLiteral("\\b(?:account\\s*(?:(?:number|no\\.?|num\\.?)\\s*)?|rhif\\s+(?:y\\s+|eich\\s+)?cyfrif\\s*)"
                       ":?\\s*(\\d{7,10})\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = labelled.match(text); match.hasMatch()) {
        if (const std::optional<QString> ending = endingOfNumber(digitsOf(match.captured(1))))
            return ending;
    }
    static const QRegularExpression endingOnly(
        QStringLiteral("\\baccount\\s*(?:number|no\\.?|num\\.?)?\\s*(?:ending|ends)(?:\\s+(?:in|with))?\\s*:?\\s*(\\d{4})\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = endingOnly.match(text); match.hasMatch())
        return match.captured(1);
    static const QRegularExpression afterSortCode(QStringLiteral("\\b\\d{2}-\\d{2}-\\d{2}\\s+(\\d{7,10})\\b"));
    if (const QRegularExpressionMatch match = afterSortCode.match(text); match.hasMatch())
        return endingOfNumber(match.captured(1));
    return std::nullopt;
}

// A card's statement is known by its card's number first: its export names
// the card by that number, and the number of the card account behind it
// (which some issuers print too) would tell the two files apart.
std::optional<QString> endingFromText(const QString &heading, const QString &page, bool card)
{
    if (card) {
        if (const std::optional<QString> ending = cardEndingFromText(heading))
            return ending;
    }
    return accountNumberEndingFromText(page);
}

} // namespace

bool isAccountEnding(const QString &text)
{
    return text.size() == endingLength && digitsOf(text).size() == endingLength;
}

std::optional<QString> accountEndingFromCells(const QStringList &values)
{
    for (const QString &value : values) {
        if (isSortCode(value))
            continue;
        if (const std::optional<QString> card = maskedCardEnding(value))
            return card;
        QString digits = digitsOf(value);
        // "20-32-06 13152170": a sort code in front of the number.
        if (digits.size() > longestAccount && digits.size() - sortCodeDigits >= shortestAccount)
            digits = digits.mid(sortCodeDigits);
        if (const std::optional<QString> ending = endingOfNumber(digits))
            return ending;
    }
    return std::nullopt;
}

std::optional<QString> accountEndingFromPdf(const std::vector<PdfPageWords> &pages, bool card)
{
    if (pages.empty())
        return std::nullopt;
    QStringList words;
    words.reserve(qsizetype(pages.front().words.size()));
    for (const PdfWord &word : pages.front().words)
        words.append(word.text);
    return endingFromText(pdfHeadingLines(pages).join(QLatin1Char(' ')), words.join(QLatin1Char(' ')), card);
}

std::optional<QString> accountEndingFromHeading(const QStringList &heading, bool card)
{
    const QString text = heading.join(QLatin1Char(' '));
    return endingFromText(text, text, card);
}

namespace {

// An account number a row's text names as a transfer's other side, with
// where it stands in the text.
struct NamedNumber {
    QString ending;
    qsizetype start = 0;
    qsizetype end = 0;
};

std::vector<NamedNumber> numbersNamedAsTransfer(const QString &description)
{
    std::vector<NamedNumber> named;
    // Most rows name no long number: the text is looked at only for one.
    qsizetype run = 0;
    qsizetype longest = 0;
    for (const QChar c : description) {
        run = c.isDigit() ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    if (longest < shortestAccount)
        return named;
    static const QRegularExpression transfer(QStringLiteral("\\b(?:to|from|tfr|trf|transfers?|xfer)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    // A direct debit or a card payment "TO" a company names the company's
    // reference, never an account of the household's.
    static const QRegularExpression notTransfer(
        QStringLiteral("\\b(?:direct\\s+debit|dd|card\\s+(?:payment|purchase)|pos|contactless)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (!transfer.match(description).hasMatch() || notTransfer.match(description).hasMatch())
        return named;
    // A number after a label of its own ("REF 50123456", "MANDATE NO
    // 0012345") is a reference.
    static const QRegularExpression number(QStringLiteral("(?:\\b([a-z]+)\\.?:?\\s+)?(?<![\\d-])(\\d{7,10})(?!\\d)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression referenceLabel(
        QStringLiteral("^(?:ref|reference|mandate|no|invoice|inv|policy|member|customer|cust)$"),
        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatchIterator matches = number.globalMatch(description);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (referenceLabel.match(match.captured(1)).hasMatch())
            continue;
        if (const std::optional<QString> ending = endingOfNumber(match.captured(2)))
            named.push_back({*ending, match.capturedStart(2), match.capturedEnd(2)});
    }
    return named;
}

} // namespace

std::vector<QString> endingsNamedAsTransfer(const QString &description)
{
    std::vector<QString> endings;
    for (NamedNumber &named : numbersNamedAsTransfer(description))
        endings.push_back(std::move(named.ending));
    return endings;
}

std::vector<QString> endingsNamedAsOtherKind(const QString &description)
{
    std::vector<QString> endings;
    // The kind's word stands right before the number (a sort code, "account"
    // or "a/c" between them or not) or right after it.
    static const QRegularExpression before(
        QStringLiteral("\\b(?:savers?|savings|isa|bond|card)\\s*(?:(?:account|acct|a/c|acc)\\.?\\s*)?"
                       "(?:(?:no|number)\\.?\\s*)?:?\\s*(?:\\d{2}-\\d{2}-\\d{2}\\s+)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression after(QStringLiteral("^\\s*(?:cash\\s+)?(?:savers?|savings|isa|bond|card)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (NamedNumber &named : numbersNamedAsTransfer(description)) {
        if (before.match(QStringView(description).left(named.start)).hasMatch()
            || after.match(QStringView(description).mid(named.end)).hasMatch())
            endings.push_back(std::move(named.ending));
    }
    return endings;
}

namespace {

// A savings product's name as UK banks and building societies print it
// above a statement: whatever the product, its name carries one of these
// words. Savers and savings ("Easy Access Saver", "Regular Saver", "Online
// Savings"), access ("Instant Access"), notice ("95 Day Notice"), fixed
// terms and bonds ("2 Year Fixed Rate Bond", "Fixed Term Deposit"), deposit
// accounts, and every ISA named as one ("Cash ISA", "Junior ISA", "Help to
// Buy ISA"; not "your ISA allowance"); in Welsh, "Cyfrif Cynilo" and
// "Cynilwr".
const QRegularExpression &savingsName()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\b(?:savings|(?:e-?|i)?savers?|easy\\s+access|instant\\s+access|cyfrif\\s+cynilo|cynilwr|"
                       "\\d+\\s*-?\\s*days?\\s+notice|notice\\s+(?:account|deposit)|"
                       "bonds?|\\d+\\s*-?\\s*(?:years?|months?)\\s+fixed|fixed[-\\s]+(?:rate|term)\\s+(?:account|deposit)|"
                       "term\\s+deposit|deposit\\s+account|"
                       "(?!(?:an?|the|your|my|our|any|new)\\b)[a-z0-9&]+\\s+isas?|isas?\\s+(?:account|statement|savings|saver))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Words that make a line about savings something other than the account's
// name: a current account's pots and goals, a transfer, an offer. "Help to
// Buy" is a product's name, not a transfer to it.
const QRegularExpression &notTheAccountName()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\b(?:pots?|goals?|transfers?|to(?!\\s+buy\\b)|from|open|apply|why\\s+not|your\\s+other|"
                       "interest\\s+rates?)\\b|£|\\d\\.\\d\\d\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// A current account named as the file's own: "Current Account", "Current
// a/c", its balance beside it or not. A savings statement names one as
// where its money goes ("Interest paid to your nominated current
// account"); that is another account.
const QRegularExpression &currentAccountName()
{
    static const QRegularExpression pattern(QStringLiteral("\\bcurrent\\s+(?:acc(?:ount|t)?\\.?|a/c)(?!\\w)|"
                                                           "\\bcyfrif\\s+cyfredol\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &anotherCurrentAccount()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\b(?:transfers?|linked|nominated|paid|into|your\\s+other)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool namesCurrentAccount(const QString &line)
{
    return currentAccountName().match(line).hasMatch() && !anotherCurrentAccount().match(line).hasMatch();
}

// An account's name is a short line of its own ("Easy Access Saver",
// "Account name: Instant Saver 12345678"), never a sentence.
constexpr qsizetype longestNameLine = 8;

bool namesSavingsAccount(const QString &line)
{
    const QString simplified = line.simplified();
    if (simplified.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() > longestNameLine)
        return false;
    return savingsName().match(simplified).hasMatch() && !notTheAccountName().match(simplified).hasMatch();
}

// A card account named as the file's own: "Platinum Credit Card", "Charge
// Card"; not a line about paying one ("Pay your credit card").
bool namesCardAccount(const QString &line)
{
    static const QRegularExpression cardName(QStringLiteral("\\b(?:credit|charge)\\s+card\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression payingOne(QStringLiteral("\\b(?:pay|paying|payments?|repay\\w*)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString simplified = line.simplified();
    return simplified.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() <= longestNameLine
        && cardName.match(simplified).hasMatch() && !payingOne.match(simplified).hasMatch()
        && !notTheAccountName().match(simplified).hasMatch();
}

// A title line names the product beside its number, period or balance
// ("Cash ISA – Account 40216638 – 1 April to 30 April 2026", "2 Year Fixed
// Rate Bond | Balance £12,384.05"): each part between such separators is
// judged as a line of its own.
QStringList headingParts(const QString &line)
{
    static const QRegularExpression separator(QStringLiteral("\\s+[-\\x{2013}\\x{2014}|]\\s+|\\s*\\|\\s*"));
    QStringList parts = line.split(separator, Qt::SkipEmptyParts);
    if (parts.size() > 1)
        parts.prepend(line);
    return parts;
}

// How far apart two words' middles may be and still share a line, as a
// share of the word's height.
constexpr double sameLineShare = 0.5;
constexpr qsizetype headingLinesWithoutColumns = 20;

const QRegularExpression &columnLabel()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:balance|description|details|paid|money|amount|payments?|withdrawals?|deposits?|"
                       "lodgements?|receipts|withdrawn|out|in|debits?|credits?|narrative|particulars)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool isColumnHeadings(const QStringList &words)
{
    bool date = false;
    bool other = false;
    for (const QString &word : words) {
        const QString bare = word.trimmed().remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
        date = date || bare.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0;
        other = other || columnLabel().match(bare).hasMatch();
    }
    return date && other;
}

} // namespace

std::optional<QString> accountKindText(AccountKind kind)
{
    switch (kind) {
    case AccountKind::Current:
        return QString(accountKindWord::current);
    case AccountKind::Card:
        return QString(accountKindWord::card);
    case AccountKind::Savings:
        return QString(accountKindWord::savings);
    case AccountKind::Unknown:
        break;
    }
    return std::nullopt;
}

AccountKind accountKindOf(const std::optional<QString> &text)
{
    if (!text)
        return AccountKind::Unknown;
    if (*text == accountKindWord::current)
        return AccountKind::Current;
    if (*text == accountKindWord::card)
        return AccountKind::Card;
    if (*text == accountKindWord::savings)
        return AccountKind::Savings;
    return AccountKind::Unknown;
}

bool isAccountKindText(const QString &text)
{
    return isListed(text, accountKindWord::words);
}

AccountKind accountKindFromHeading(const QStringList &heading, bool card)
{
    if (card)
        return AccountKind::Card;
    // Savings accounts, bonds and ISAs print a sort code and account number
    // as current accounts do: only the names a heading gives tell the kind.
    bool savings = false;
    bool current = false;
    bool cardAccount = false;
    for (const QString &line : heading) {
        for (const QString &part : headingParts(line)) {
            savings = savings || namesSavingsAccount(part);
            current = current || namesCurrentAccount(part);
            cardAccount = cardAccount || namesCardAccount(part);
        }
    }
    if (int(savings) + int(current) + int(cardAccount) != 1)
        return AccountKind::Unknown;
    return savings ? AccountKind::Savings : current ? AccountKind::Current : AccountKind::Card;
}

QStringList pdfHeadingLines(const std::vector<PdfPageWords> &pages)
{
    if (pages.empty())
        return {};
    std::vector<const PdfWord *> words;
    for (const PdfWord &word : pages.front().words)
        words.push_back(&word);
    std::stable_sort(words.begin(), words.end(), [](const PdfWord *a, const PdfWord *b) {
        return a->top + a->bottom < b->top + b->bottom;
    });
    // Lines top to bottom, each word joining the line whose middle is near
    // its own.
    std::vector<std::pair<double, std::vector<const PdfWord *>>> lines;
    for (const PdfWord *word : words) {
        const double middle = (word->top + word->bottom) / 2;
        const double reach = (word->bottom - word->top) * sameLineShare;
        if (!lines.empty() && std::abs(lines.back().first - middle) <= reach)
            lines.back().second.push_back(word);
        else
            lines.push_back({middle, {word}});
    }
    QStringList heading;
    for (auto &[middle, line] : lines) {
        std::sort(line.begin(), line.end(), [](const PdfWord *a, const PdfWord *b) { return a->left < b->left; });
        QStringList texts;
        for (const PdfWord *word : line)
            texts.append(word->text);
        if (isColumnHeadings(texts))
            return heading;
        heading.append(texts.join(QLatin1Char(' ')));
    }
    return heading.mid(0, headingLinesWithoutColumns);
}

bool kindsTellAccountsApart(AccountKind a, bool aNumbered, AccountKind b, bool bNumbered)
{
    const auto cardBesideBankAccount = [](AccountKind card, bool cardNumbered, AccountKind other, bool otherNumbered) {
        return card == AccountKind::Card && !cardNumbered && other == AccountKind::Unknown && otherNumbered;
    };
    if (cardBesideBankAccount(a, aNumbered, b, bNumbered) || cardBesideBankAccount(b, bNumbered, a, aNumbered))
        return true;
    if (a == AccountKind::Unknown || b == AccountKind::Unknown)
        return false;
    return a != b;
}
