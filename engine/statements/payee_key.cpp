#include "statements/payee_key.h"

#include <QSet>

#include <algorithm>
#include <initializer_list>

namespace {

// Month abbreviations, payment codes and filler words: they vary from line to
// line for one payee, so keeping them would split its payments apart.
const QSet<QString> &droppedTokens()
{
    static const QSet<QString> dropped = [] {
        QSet<QString> set;
        const char *const words[] = {
            "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC",
            "DD", "SO", "STO", "DEB", "FPI", "FPO", "BGC", "BP", "BACS", "CPT", "POS", "TFR",
            "CHQ", "COR", "PAY", "PMT", "DR", "CR", "VIS", "VISA", "CARD", "CONTACTLESS", "CLP",
            "BCC", "PAYMENT", "PAYMENTS", "FASTER", "DIRECT", "DEBIT", "STANDING", "ORDER", "REF",
            "REFERENCE", "ON", "AT", "TO", "FROM", "GBP", "TRANSACTION", "TRANSACTIONS"};
        for (const char *word : words)
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return dropped;
}

constexpr int keyTokens = 4;

// Payment type phrases some statements print before the payee ("Automated
// Credit ACME LOGISTICS", "Bill Payment to J SMITH"): their words could be a
// payee's on their own, so only the whole phrase is dropped.
const std::initializer_list<std::initializer_list<const char *>> typePhrases = {
    {"AUTOMATED", "CREDIT"}, {"BANK", "GIRO", "CREDIT"}, {"GIRO", "CREDIT"}, {"BILL", "PAYMENT"}};

void dropTypePhrases(QStringList &tokens)
{
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        for (const auto &phrase : typePhrases) {
            if (i + qsizetype(phrase.size()) > tokens.size())
                continue;
            const bool same = std::equal(phrase.begin(), phrase.end(), tokens.cbegin() + i,
                                         [](const char *word, const QString &token) { return token == QLatin1String(word); });
            if (same) {
                tokens.remove(i, qsizetype(phrase.size()));
                --i;
                break;
            }
        }
    }
}

bool hasDigit(const QString &token)
{
    return std::any_of(token.cbegin(), token.cend(), [](QChar c) { return c.isDigit(); });
}

bool hasPhrase(const QStringList &tokens, const char *first, std::initializer_list<const char *> seconds)
{
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] != QLatin1String(first))
            continue;
        for (const char *second : seconds) {
            if (tokens[i + 1] == QLatin1String(second))
                return true;
        }
    }
    return false;
}

bool hasAnyToken(const QStringList &tokens, std::initializer_list<const char *> codes)
{
    for (const QString &token : tokens) {
        for (const char *code : codes) {
            if (token == QLatin1String(code))
                return true;
        }
    }
    return false;
}

// Words printed around many payees' payments alike: payment types, card and
// web boilerplate, company forms. Sharing one says nothing about the payee.
const QSet<QString> &commonWords()
{
    static const QSet<QString> common = [] {
        QSet<QString> set = droppedTokens();
        const char *const words[] = {
            "GBR", "COM", "WWW", "NET", "ORG", "LTD", "PLC", "LIMITED", "THE", "AND", "BANK", "CREDIT",
            "GIRO", "AUTOMATED", "BILL", "CASH", "WITHDRAWAL", "ATM", "ONLINE", "MOBILE", "INTERNET",
            "BANKING", "APP", "XFER", "VIA", "TRANSFER", "PURCHASE", "REFUND", "RECEIVED", "THANK", "YOU",
            "SALARY", "WAGES", "CHEQUE"};
        for (const char *word : words)
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return common;
}

// Numbers this long are account numbers and references; shorter ones are
// card endings, days and shop numbers that many payees share.
constexpr int distinctiveDigits = 6;
constexpr int distinctiveLetters = 3;

int longestDigitRun(const QString &token)
{
    int longest = 0;
    int run = 0;
    for (const QChar c : token) {
        run = c.isDigit() ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

bool isDistinctive(const QString &token)
{
    if (longestDigitRun(token) >= distinctiveDigits)
        return true;
    // Date stamps ("02SEP25") and shop numbers hold shorter digit runs.
    if (hasDigit(token))
        return false;
    return token.size() >= distinctiveLetters && !commonWords().contains(token);
}

// ---- Payee names ----

// Payment type phrases banks print before the payee, longest first within
// a first word; "to"/"from" after them is dropped too.
const std::initializer_list<std::initializer_list<const char *>> leadingTypePhrases = {
    {"DEBIT", "CARD", "PAYMENT"}, {"DEBIT", "CARD"}, {"DIRECT", "DEBIT"}, {"STANDING", "ORDER"},
    {"CARD", "PAYMENT"}, {"CARD", "TRANSACTION"}, {"CARD", "PURCHASE"}, {"CARD", "REFUND"},
    {"CONTACTLESS", "PAYMENT"}, {"CONTACTLESS"}, {"FASTER", "PAYMENTS"}, {"FASTER", "PAYMENT"},
    {"BILL", "PAYMENT"}, {"AUTOMATED", "CREDIT"}, {"BANK", "GIRO", "CREDIT"}, {"GIRO", "CREDIT"},
    {"BANK", "CREDIT"}, {"CASH", "WITHDRAWAL"}, {"ONLINE", "TRANSACTION"}, {"ONLINE", "PAYMENT"},
    {"MOBILE", "PAYMENT"}, {"VISA", "PURCHASE"}, {"VISA", "REFUND"}, {"VISA", "CREDIT"}, {"TRANSFER"},
    {"DD"}, {"SO"}, {"STO"}, {"DEB"}, {"FPI"}, {"FPO"}, {"BGC"}, {"BP"}, {"BACS"}, {"CPT"}, {"POS"},
    {"TFR"}, {"CHQ"}, {"VIS"}, {"VISA"}, {"CLP"}, {"BCC"}, {"CR"}, {"DR"}, {"ATM"}, {"TO"}, {"FROM"}};

// Codes and card boilerplate printed after the payee.
const std::initializer_list<const char *> trailingCodes = {
    "DD", "SO", "STO", "DEB", "CD", "POS", "CARD", "BGC", "BP", "FPI", "FPO", "CPT", "TFR", "BACS", "CLP",
    "VIS", "VISA", "CR", "DR", "C", "CONTACTLESS", "PAYMENT", "ATM", "CHQ", "TRANSACTION"};

// Words after which a line goes on with a reference or a route, not the
// payee.
const std::initializer_list<const char *> payeeEnds = {"REF", "REFERENCE", "VIA"};

constexpr int maxNameWords = 6;

// A word as compared with the lists: upper case, without trailing ":" or ".".
QString comparable(const QString &word)
{
    QString upper = word.toUpper();
    while (upper.endsWith(QLatin1Char(':')) || upper.endsWith(QLatin1Char('.')))
        upper.chop(1);
    return upper;
}

bool among(const QString &word, std::initializer_list<const char *> list)
{
    return std::any_of(list.begin(), list.end(), [&word](const char *entry) { return word == QLatin1String(entry); });
}

bool hasLetterOrDigit(const QString &word)
{
    return std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The payee words of one comma-separated part of a description, and
// whether the part ended at a country code (what follows is the place).
QStringList payeeWords(const QStringList &part, bool *place)
{
    QStringList words = part;
    // Leading type phrases, card numbers and date stamps.
    for (bool dropped = true; dropped && !words.isEmpty();) {
        dropped = false;
        if (hasDigit(words.first()) || !hasLetterOrDigit(words.first()) || comparable(words.first()) == QLatin1String("A/C")) {
            words.removeFirst();
            dropped = true;
            continue;
        }
        for (const auto &phrase : leadingTypePhrases) {
            const qsizetype n = qsizetype(phrase.size());
            if (n > words.size())
                continue;
            bool same = true;
            qsizetype i = 0;
            for (const char *word : phrase)
                same = same && comparable(words[i++]) == QLatin1String(word);
            if (same) {
                words.remove(0, n);
                dropped = true;
                break;
            }
        }
    }
    QStringList kept;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString word = comparable(words[i]);
        if (among(word, payeeEnds))
            break;
        // "On 02 Nov", "at 14:05": the day or time of a card payment.
        if ((word == QLatin1String("ON") || word == QLatin1String("AT")) && i + 1 < words.size() && hasDigit(words[i + 1]))
            break;
        if ((word == QLatin1String("GB") || word == QLatin1String("GBR")) && !kept.isEmpty()) {
            *place = true;
            // The town before the country, when a payee word is left.
            if (kept.size() > 1 && !hasDigit(words[i - 1]))
                kept.removeLast();
            break;
        }
        if (hasDigit(word) || !hasLetterOrDigit(word) || word == QLatin1String("A/C"))
            continue;
        kept.append(words[i]);
    }
    while (!kept.isEmpty() && among(comparable(kept.last()), trailingCodes))
        kept.removeLast();
    return kept;
}

// "SAINSBURY'S" reads "Sainsbury's", "NETFLIX.COM" "Netflix.com".
QString titleWord(const QString &word)
{
    return word.left(1).toUpper() + word.mid(1).toLower();
}

// Capitals shout: a name printed all in capitals is title-cased; one printed
// in mixed case keeps its short capitals ("EE Limited") and title-cases the
// longer ones ("Northgate Engineering SALARY" reads "… Salary").
QString casedName(const QStringList &words)
{
    const bool mixed = std::any_of(words.cbegin(), words.cend(), [](const QString &word) {
        return std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLower(); });
    });
    QStringList cased;
    for (const QString &word : words) {
        const bool capitals = word.toUpper() == word;
        cased.append(capitals && (!mixed || word.size() > 3) ? titleWord(word) : word);
    }
    return cased.join(QLatin1Char(' '));
}

} // namespace

QString payeeName(const QString &description)
{
    QString text = description.simplified();
    // "Card transaction of 10.99 GBP issued by NETFLIX.COM"
    const qsizetype issued = text.indexOf(QLatin1String(" issued by "), 0, Qt::CaseInsensitive);
    if (issued >= 0)
        text = text.mid(issued + 11);
    text.replace(QLatin1Char('*'), QLatin1Char(' '));
    text.replace(QLatin1Char('|'), QLatin1Char(' '));
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    for (const QStringView part : QStringView(text).tokenize(QLatin1Char(','))) {
        bool place = false;
        const QStringList words = payeeWords(part.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts), &place);
        if (!words.isEmpty())
            return casedName(words.mid(0, maxNameWords));
        if (place)
            break;
    }
    return {};
}

bool isMaskedCardNumber(QStringView word)
{
    int digits = 0;
    int masks = 0;
    for (const QChar c : word) {
        if (c.isDigit())
            ++digits;
        else if (c == QLatin1Char('*') || c == QChar(0x2022) || c == QLatin1Char('X') || c == QLatin1Char('x'))
            ++masks;
        else
            return false;
    }
    return digits >= 4 && masks >= 3;
}

QStringList descriptionTokens(const QString &description)
{
    QString text = description.toUpper();
    for (QChar &c : text) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char(' ');
    }
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool hasDescriptionToken(const QString &description, QStringView token)
{
    // In Latin-1 text only "ß" upper-cases to something else than one
    // character, or to ASCII from beyond it, and no character becomes a
    // letter or digit by it: a word of such text is the token exactly when
    // it is ASCII and equal but for case. Other text takes the full way.
    const bool latin1 = std::all_of(description.cbegin(), description.cend(),
                                    [](QChar c) { return c.unicode() < 0x100 && c.unicode() != 0xDF; });
    const bool asciiToken = std::all_of(token.cbegin(), token.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!latin1 || !asciiToken)
        return descriptionTokens(description).contains(token);
    const qsizetype size = description.size();
    qsizetype i = 0;
    while (i < size) {
        while (i < size && !description[i].isLetterOrNumber())
            ++i;
        const qsizetype start = i;
        bool ascii = true;
        while (i < size && description[i].isLetterOrNumber()) {
            ascii = ascii && description[i].unicode() < 0x80;
            ++i;
        }
        if (ascii && i > start && QStringView(description).sliced(start, i - start).compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString payeeKey(const QString &description)
{
    QStringList kept;
    const QSet<QString> &dropped = droppedTokens();
    QStringList tokens = descriptionTokens(description);
    // "Card transaction of 10.99 GBP issued by NETFLIX.COM": the wording
    // before the merchant is the same on every card payment, so the key
    // starts after it.
    for (qsizetype i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i] == QLatin1String("ISSUED") && tokens[i + 1] == QLatin1String("BY")) {
            tokens = tokens.mid(i + 2);
            break;
        }
    }
    dropTypePhrases(tokens);
    // Card payments end "… SPOTIFY LONDON GB": the town and the country are
    // where the card was used, not who was paid, and the town differs from
    // shop to shop of one payee.
    const bool cardPlace = !tokens.isEmpty() && tokens.last() == QLatin1String("GB");
    if (cardPlace)
        tokens.removeLast();
    for (const QString &token : std::as_const(tokens)) {
        if (token.size() < 2 || hasDigit(token) || dropped.contains(token))
            continue;
        kept.append(token);
    }
    if (cardPlace && kept.size() > 1 && tokens.last() == kept.last())
        kept.removeLast();
    return kept.mid(0, keyTokens).join(QLatin1Char(' '));
}

PayeeMarks payeeMarks(const QString &description)
{
    PayeeMarks marks;
    marks.key = payeeKey(description);
    for (const QStringView word : QStringView(description).tokenize(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (isMaskedCardNumber(word))
            continue;
        for (const QString &token : descriptionTokens(word.toString())) {
            if (isDistinctive(token))
                marks.words.append(token);
        }
    }
    marks.words.sort();
    marks.words.removeDuplicates();
    return marks;
}

bool samePayee(const PayeeMarks &a, const PayeeMarks &b)
{
    if (!a.key.isEmpty() && a.key == b.key)
        return true;
    // Both lists are sorted: one merge pass finds a word in common.
    auto x = a.words.cbegin();
    auto y = b.words.cbegin();
    while (x != a.words.cend() && y != b.words.cend()) {
        const int order = x->compare(*y);
        if (order == 0)
            return true;
        if (order < 0)
            ++x;
        else
            ++y;
    }
    return false;
}

QString paymentType(const QString &description)
{
    const QStringList tokens = descriptionTokens(description);
    if (hasAnyToken(tokens, {"DD"}) || hasPhrase(tokens, "DIRECT", {"DEBIT"}))
        return QStringLiteral("Direct Debit");
    if (hasAnyToken(tokens, {"SO", "STO"}) || hasPhrase(tokens, "STANDING", {"ORDER"}))
        return QStringLiteral("Standing order");
    if (hasAnyToken(tokens, {"DEB", "POS", "CPT", "VIS", "VISA", "CARD", "CONTACTLESS", "CLP", "BCC"}))
        return QStringLiteral("Card");
    if (hasAnyToken(tokens, {"PAYPAL"}))
        return QStringLiteral("PayPal");
    if (hasAnyToken(tokens, {"FPO", "TFR", "BP"}) || hasPhrase(tokens, "FASTER", {"PAYMENT", "PAYMENTS"}))
        return QStringLiteral("Bank transfer");
    return QStringLiteral("Unknown");
}
