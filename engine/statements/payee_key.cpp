#include "statements/payee_key.h"

#include <QSet>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

QSet<QString> wordSet(std::initializer_list<const char *> words)
{
    QSet<QString> set;
    for (const char *word : words)
        set.insert(QString::fromLatin1(word));
    return set;
}

// Month abbreviations, payment codes and filler words: they vary from line to
// line for one payee, so keeping them would split its payments apart.
const QSet<QString> &droppedTokens()
{
    static const QSet<QString> dropped = wordSet({
            "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC",
            "DD", "SO", "STO", "DEB", "FPI", "FPO", "BGC", "BP", "BACS", "CPT", "POS", "TFR",
            "CHQ", "COR", "PAY", "PMT", "DR", "CR", "VIS", "VISA", "CARD", "CONTACTLESS", "CLP",
            "BCC", "PAYMENT", "PAYMENTS", "FASTER", "DIRECT", "DEBIT", "STANDING", "ORDER", "REF",
            "REFERENCE", "ON", "AT", "TO", "FROM", "GBP", "TRANSACTION", "TRANSACTIONS"});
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
    static const QSet<QString> common = droppedTokens() + wordSet({
            "GBR", "COM", "WWW", "NET", "ORG", "LTD", "PLC", "LIMITED", "THE", "AND", "BANK", "CREDIT",
            "GIRO", "AUTOMATED", "BILL", "CASH", "WITHDRAWAL", "ATM", "ONLINE", "MOBILE", "INTERNET",
            "BANKING", "APP", "XFER", "VIA", "TRANSFER", "PURCHASE", "REFUND", "RECEIVED", "THANK", "YOU",
            "SALARY", "WAGES", "CHEQUE"});
    return common;
}

// Words that name what a business does or where it is rather than who it
// is: many payees print them ("ANGLIAN WATER SERVICES", "CAPITA SERVICES";
// "TESCO STORES", "ALDI STORES"), so sharing one never makes two payments
// one.
const QSet<QString> &tradeWords()
{
    static const QSet<QString> trade = wordSet({
            "SERVICE", "SERVICES", "SVCS", "STORE", "STORES", "SUPERSTORE", "SUPERMARKET", "SUPERMARKETS", "MARKET",
            "MARKETS", "SHOPS", "FOOD", "FOODS", "FOODSTORE", "FOODHALL", "CAFE", "COFFEE", "RESTAURANT", "BAR",
            "PUB", "INN", "TAVERN", "HOTEL", "KITCHEN", "BAKERY", "BUTCHERS", "PIZZA", "TAKEAWAY", "GARAGE",
            "PETROL", "FUEL", "FILLING", "STATION", "PHARMACY", "CHEMIST", "CHEMISTS", "NEWS", "NEWSAGENT",
            "NEWSAGENTS", "WINES", "EXPRESS", "EXTRA", "LOCAL", "METRO", "CENTRE", "CENTER", "GROUP", "HOLDINGS",
            "INTERNATIONAL", "COMPANY", "CORP", "INC", "LLP", "ENTERPRISES", "TRADING", "RETAIL", "TAXI", "TAXIS",
            "CARS", "MOTORS", "TRAVEL", "INSURANCE", "ENERGY", "WATER", "GAS", "ELECTRIC", "ELECTRICITY",
            "TELECOM", "BROADBAND", "COUNCIL", "CITY", "BOROUGH", "COUNTY", "DISTRICT", "PAYROLL", "PENSION",
            "PENSIONS", "CHEQUES", "DEPOSIT", "SAVINGS", "ACCOUNT", "LOAN", "MORTGAGE", "STREET", "ROAD", "LANE",
            "SQUARE", "RETAILPARK", "AIRPORT", "KINGDOM", "BRITAIN", "UPON"});
    return trade;
}

// Countries, and places abroad beside the towns of townNames, that card
// lines print where a card was used.
const QSet<QString> &countryNames()
{
    static const QSet<QString> set = wordSet({
            "ENGLAND", "SCOTLAND", "WALES", "IRELAND", "GBR", "IRL", "LUX", "NLD", "DEU", "FRA", "ESP", "USA",
            "NETHERLANDS", "PARIS", "FRANCE", "BERLIN", "GERMANY", "MADRID", "SPAIN", "BARCELONA", "LISBON",
            "PORTUGAL", "ROME", "ITALY", "BRUSSELS", "BELGIUM", "SWEDEN", "STOCKHOLM", "SEATTLE", "CALIFORNIA",
            "SUNNYVALE", "CUPERTINO", "AMERICA"});
    return set;
}

// Numbers this long are account numbers and references; shorter ones are
// card endings, days and shop numbers that many payees share.
constexpr int distinctiveDigits = 6;
constexpr int nameLetters = 3;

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

// ---- Payee names ----

using Phrase = std::initializer_list<const char *>;

// Payment type phrases banks print before the payee, longest first within
// a first word; "to"/"from" after them is dropped too.
const std::initializer_list<Phrase> leadingTypePhrases = {
    {"DEBIT", "CARD", "PAYMENT"}, {"DEBIT", "CARD"}, {"DIRECT", "DEBIT", "PAYMENT"}, {"DIRECT", "DEBIT"},
    {"STANDING", "ORDER", "VIA", "FASTER", "PAYMENT"}, {"STANDING", "ORDER"}, {"CARD", "PAYMENT"},
    {"CARD", "TRANSACTION"}, {"CARD", "PURCHASE"}, {"CARD", "REFUND"}, {"CONTACTLESS", "PAYMENT"}, {"CONTACTLESS"},
    {"FASTER", "PAYMENTS", "RECEIPT"}, {"FASTER", "PAYMENT", "RECEIPT"}, {"FASTER", "PAYMENTS"}, {"FASTER", "PAYMENT"},
    {"BILL", "PAYMENT", "VIA", "FASTER", "PAYMENT"}, {"BILL", "PAYMENT"}, {"AUTOMATED", "CREDIT"},
    {"THIRD", "PARTY", "PAYMENT", "MADE", "VIA", "FASTER", "PAYMENT"}, {"BANK", "GIRO", "CREDIT", "REF"}, {"BANK", "GIRO", "CREDIT"}, {"GIRO", "CREDIT"}, {"BANK", "CREDIT"},
    {"CASH", "WITHDRAWAL"}, {"ONLINE", "TRANSACTION"}, {"ONLINE", "PAYMENT"}, {"MOBILE", "PAYMENT"},
    {"VISA", "PURCHASE"}, {"VISA", "REFUND"}, {"VISA", "CREDIT"}, {"TRANSFER"}, {"DD"}, {"SO"}, {"STO"}, {"DEB"},
    {"FPI"}, {"FPO"}, {"FP"}, {"BGC"}, {"BP"}, {"BACS"}, {"CPT"}, {"POS"}, {"TFR"}, {"CHQ"}, {"VIS"}, {"VISA"}, {"CLP"},
    {"BCC"}, {"CR"}, {"DR"}, {"ATM"}, {"TO"}, {"FROM"}};

// The type phrases no payee's own name holds, set aside wherever they
// stand: a statement may print the payee's line before its type line, and
// the two are joined into one description.
const std::initializer_list<Phrase> typePhrasesAnywhere = {
    {"DIRECT", "DEBIT", "PAYMENT"}, {"DIRECT", "DEBIT"}, {"STANDING", "ORDER", "VIA", "FASTER", "PAYMENT"},
    {"STANDING", "ORDER"}, {"BILL", "PAYMENT", "VIA", "FASTER", "PAYMENT"}, {"BILL", "PAYMENT"},
    {"FASTER", "PAYMENTS", "RECEIPT"}, {"FASTER", "PAYMENT", "RECEIPT"}, {"FASTER", "PAYMENTS"},
    {"FASTER", "PAYMENT"}, {"BANK", "GIRO", "CREDIT", "REF"}, {"BANK", "GIRO", "CREDIT"}, {"CARD", "PAYMENT"}};

// Codes and card boilerplate printed after the payee.
const Phrase trailingCodes = {"DD", "SO", "STO", "DEB", "CD", "POS", "CARD", "BGC", "BP", "FPI", "FPO", "FP", "CPT",
                              "TFR", "BACS", "CLP", "VIS", "VISA", "CR", "DR", "C", "CONTACTLESS", "PAYMENT",
                              "ATM", "CHQ", "TRANSACTION"};

// Words after which a line goes on with a reference or a route, not the
// payee.
const Phrase payeeEnds = {"REF", "REFERENCE", "VIA"};

// An employer's credit ends with what it is for: "BROADLAND FOODS WAGES",
// often with the month it pays ("HALLAM ENGINEERING LTD SALARY NOV").
const Phrase payWords = {"WAGES", "SALARY", "PAY"};
const Phrase monthWords = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "SEPT", "OCT", "NOV", "DEC",
                           "JANUARY", "FEBRUARY", "MARCH", "APRIL", "JUNE", "JULY", "AUGUST", "SEPTEMBER",
                           "OCTOBER", "NOVEMBER", "DECEMBER"};

// What a payer writes in the reference after the payee, saying what the
// payment is for: "LISBURN ROAD LETTINGS RENT RAVENHILL", "J HARRIS
// LETTINGS FLAT 2 RENT". A statement may print it on a line of its own
// under the payee's, and the lines are read as one description. It ends the
// name only after two words of it, so "RENT A CAR" and "BUDGET RENT A CAR"
// keep theirs.
const Phrase purposeWords = {"RENT", "CTAX", "INVOICE", "INV", "SUBS", "HOUSEKEEPING", "DONATION"};
// A home's number the reference names ("FLAT 2"), after the same two words.
const Phrase homeWords = {"FLAT", "APARTMENT", "APT", "UNIT"};
constexpr int nameWordsBeforeAReference = 2;
// Words that end a street's name: where the words before a reference are
// an address ("SO 1 HIGH STREET RENT"), the payment names no payee but the
// rent of that address, and it is kept whole.
const Phrase streetWords = {"STREET", "ST", "ROAD", "RD", "LANE", "AVENUE", "AVE", "DRIVE", "CLOSE", "SQUARE",
                            "TERRACE", "CRESCENT", "GARDENS", "PLACE", "COURT", "GROVE", "WAY", "PARADE"};

// A company form the bank prints after the name. It goes only when two
// words of the name stay: "EE" alone would say less than "EE Limited".
const Phrase companyForms = {"LTD", "LIMITED", "PLC"};
constexpr int wordsLeftBesideTheForm = 2;

// Short words before a town that make it part of the payee's name
// ("TRANSPORT FOR LONDON", "UNIVERSITY OF LEEDS", "HOTEL DU LAC").
const Phrase placeJoins = {"OF", "FOR", "UPON", "ON", "IN", "AT", "THE", "AND", "&", "DE", "DU", "LA", "LE",
                           "DES", "DEL", "DI", "VAN", "VON"};

// Words that name no payee without the place after them: "ROYAL LONDON"
// and "GREATER MANCHESTER" are payees where "ROYAL" and "GREATER" are not.
const Phrase placeQualifiers = {"ROYAL", "GREATER", "GREAT", "NEW", "OLD", "NORTH", "SOUTH", "EAST", "WEST",
                                "CENTRAL", "NORTHERN", "SOUTHERN", "EASTERN", "WESTERN", "INNER", "OUTER",
                                "UPPER", "LOWER", "LITTLE", "MID", "METROPOLITAN"};

// Countries a card line abroad prints after the town of use. Three-letter
// codes end such a line whatever town comes before, but those as often a
// payee's word ("INS POL", "FIN") are left out; two-letter ones are too
// often words of their own ("IT", "NO"), so they count only after a known
// town ("LUXEMBOURG LU").
const Phrase countryCodesAbroad = {"GBR", "IRL", "LUX", "NLD", "DEU", "FRA", "ESP", "PRT", "BEL", "CHE",
                                   "AUT", "SWE", "DNK", "USA", "NZL", "JPN", "HKG", "SGP", "CZE", "GRC",
                                   "ISL", "MLT", "CYP"};
const Phrase shortCountryCodes = {"LU", "IE", "NL", "DE", "FR", "ES", "IT", "PT", "BE", "CH", "AT", "SE",
                                  "DK", "FI", "NO", "PL", "US", "AU", "JP", "SG", "HK"};

// Currencies a card line abroad prints beside the amount it was charged in.
const Phrase currencyCodes = {"USD", "EUR", "GBP", "CHF", "JPY", "CNY", "HKD", "SGD", "AUD", "NZD",
                              "CAD", "SEK", "NOK", "DKK", "PLN", "CZK", "HUF", "RON", "BGN", "ISK",
                              "TRY", "ZAR", "AED", "INR", "THB", "MXN", "BRL", "ILS"};

// Country codes that read wrongly in title case ("Audible UK").
const Phrase countryCodes = {"UK", "GB", "EU", "USA"};

// Towns and cities card lines print after the merchant, in upper case:
// the UK's larger towns and the places abroad that bill UK cards. Towns
// that are as often a payee's own word ("HALIFAX", "READING", "BATH") are
// left out: a payee's name loses nothing it needs.
const QSet<QString> &townNames()
{
    static const QSet<QString> towns = [] {
        const char *const names[] = {
            "ABERDEEN", "ABERYSTWYTH", "ALTRINCHAM", "ASHFORD", "AYLESBURY", "BANGOR", "BARNSLEY", "BASILDON",
            "BASINGSTOKE", "BEDFORD", "BELFAST", "BIRKENHEAD", "BIRMINGHAM", "BLACKBURN", "BLACKPOOL", "BOLTON",
            "BOURNEMOUTH", "BRACKNELL", "BRADFORD", "BRIGHTON", "BRISTOL", "BROMLEY", "BURNLEY", "BURY",
            "CAMBRIDGE", "CANTERBURY", "CARDIFF", "CARLISLE", "CHELMSFORD", "CHELTENHAM", "CHESTER", "CHESTERFIELD",
            "CHICHESTER", "COLCHESTER", "COVENTRY", "CRAWLEY", "CROYDON", "DARLINGTON", "DERBY", "DONCASTER",
            "DUNDEE", "DURHAM", "EASTBOURNE", "EDINBURGH", "EXETER", "GATESHEAD", "GLASGOW", "GLOUCESTER",
            "GRIMSBY", "GUILDFORD", "HARROGATE", "HARROW", "HASTINGS", "HEREFORD", "HUDDERSFIELD", "HULL",
            "INVERNESS", "IPSWICH", "KEIGHLEY", "KENDAL", "KETTERING", "LANCASTER", "LEEDS", "LEICESTER",
            "LINCOLN", "LIVERPOOL", "LLANDUDNO", "LONDON", "LUTON", "MACCLESFIELD", "MAIDSTONE", "MANCHESTER",
            "MIDDLESBROUGH", "NEWCASTLE", "NEWPORT", "NORTHAMPTON", "NORWICH", "NOTTINGHAM", "OLDHAM", "OXFORD",
            "PERTH", "PETERBOROUGH", "PLYMOUTH", "PORTSMOUTH", "PRESTON", "ROCHDALE", "ROTHERHAM", "SALFORD",
            "SALISBURY", "SCARBOROUGH", "SHEFFIELD", "SHIPLEY", "SHREWSBURY", "SLOUGH", "SOLIHULL", "SOUTHAMPTON",
            "SOUTHEND", "SOUTHPORT", "STAFFORD", "STIRLING", "STOCKPORT", "STOCKTON", "SUNDERLAND", "SWANSEA",
            "SWINDON", "TAUNTON", "TELFORD", "TORQUAY", "TRURO", "WAKEFIELD", "WALSALL", "WARRINGTON", "WATFORD",
            "WIGAN", "WINCHESTER", "WOKING", "WOLVERHAMPTON", "WORCESTER", "WREXHAM", "YORK",
            "MILTON KEYNES", "ST ALBANS", "ST HELENS", "HIGH WYCOMBE", "HEMEL HEMPSTEAD",
            // Where many online services bill UK cards from.
            "DUBLIN", "CORK", "LUXEMBOURG", "AMSTERDAM"};
        QSet<QString> set;
        for (const char *name : names)
            set.insert(QString::fromLatin1(name));
        return set;
    }();
    return towns;
}

// Cities abroad that card lines print after the merchant. Only a name
// loses them: as words of a payee they tell two payees apart as well as
// any other word ("ZURICH INSURANCE").
const QSet<QString> &townsAbroad()
{
    static const QSet<QString> towns = wordSet({
            "SAN FRANCISCO", "NEW YORK", "LOS ANGELES", "MOUNTAIN VIEW", "PALO ALTO", "SAN JOSE", "SEATTLE",
            "SUNNYVALE", "CUPERTINO", "MENLO PARK", "BOSTON", "CHICAGO", "TORONTO", "SINGAPORE", "STOCKHOLM",
            "BERLIN", "MUNICH", "PARIS", "MADRID", "BARCELONA", "LISBON", "ROME", "MILAN", "BRUSSELS", "ZURICH",
            "GENEVA", "VIENNA", "COPENHAGEN", "OSLO", "HELSINKI", "PRAGUE", "WARSAW", "TALLINN", "LIMASSOL"});
    return towns;
}
constexpr int longestTownWords = 2;

constexpr int maxNameWords = 6;

bool among(const QString &word, Phrase list)
{
    return std::any_of(list.begin(), list.end(), [&word](const char *entry) { return word == QLatin1String(entry); });
}

// The payment-type codes banks print beside the payee, in capitals or not,
// run together or with a slash or stops between their letters ("D/D",
// "S/o", "D.D."): never a word of the payee's name.
const Phrase typeCodes = {"DD", "SO", "STO", "FPO", "FPI", "FP", "BGC", "BP", "CR", "DR",
                          "DEB", "CPT", "TFR", "CHQ", "ATM", "POS"};
// The two-letter codes a statement may print with a space between their
// letters ("D D"); as the initials of a name look the same, only where two
// words of a name stand beside them.
const Phrase spacedCodes = {"DD", "SO"};
constexpr int nameWordsBesideSpacedCode = 2;

// "D/D" as "DD": a type code printed with a slash or stops between its
// letters; any other word as it is.
QString codeForm(const QString &upper)
{
    if (!upper.contains(QLatin1Char('/')) && !upper.contains(QLatin1Char('.')))
        return upper;
    QString letters;
    for (const QChar c : upper) {
        if (c.isLetter())
            letters.append(c);
        else if (c != QLatin1Char('/') && c != QLatin1Char('.'))
            return upper;
    }
    return among(letters, typeCodes) ? letters : upper;
}

// A word as compared with the lists: upper case, without trailing ":" or
// ".", a type code without the slash or stops inside it.
QString comparable(const QString &word)
{
    QString upper = word.toUpper();
    while (upper.endsWith(QLatin1Char(':')) || upper.endsWith(QLatin1Char('.')))
        upper.chop(1);
    return codeForm(upper);
}

// Whether `word` (as printed; `upper` as comparable() gives it) is a type
// code where it stands inside a payee's text: one with a slash or stops is
// never a name's word; run together, one printed in capitals, but for the
// short ones that are words of names too ("SO", "DR", "BP": a doctor, a
// petrol company).
bool typeCodeInside(const QString &word, const QString &upper)
{
    if (!among(upper, typeCodes))
        return false;
    if (word.contains(QLatin1Char('/')) || word.contains(QLatin1Char('.')))
        return true;
    return word == upper && (upper.size() > 2 || upper == QLatin1String("DD"));
}

// Joins a type code the statement printed with a space beside its slash
// ("D/ D", "D / D") into one word, "D/D".
QStringList withSlashCodesJoined(const QStringList &words)
{
    QStringList out;
    const auto letter = [](const QString &w) { return w.size() == 1 && w.front().isLetter(); };
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        QString joined;
        qsizetype used = 0;
        if (i + 2 < words.size() && letter(word) && words[i + 1] == QLatin1String("/") && letter(words[i + 2])) {
            joined = word + QLatin1Char('/') + words[i + 2];
            used = 3;
        } else if (i + 1 < words.size()) {
            const QString pair = word + words[i + 1];
            if (pair.size() == 3 && pair[1] == QLatin1Char('/') && letter(pair.left(1)) && letter(pair.right(1))) {
                joined = pair;
                used = 2;
            }
        }
        if (used > 0 && among(codeForm(joined.toUpper()), typeCodes)) {
            out.append(joined);
            i += used - 1;
        } else {
            out.append(word);
        }
    }
    return out;
}

// Whether the words of `upper` from `at` are a two-letter code printed with
// a space between its letters ("D D").
bool spacedCodeAt(const QStringList &upper, qsizetype at)
{
    if (at < 0 || at + 1 >= upper.size() || upper[at].size() != 1 || upper[at + 1].size() != 1)
        return false;
    return among(upper[at] + upper[at + 1], spacedCodes);
}

bool hasLetterOrDigit(const QString &word)
{
    return std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The number of words of the first of `phrases` that `upper` (words as
// comparable() gives them) holds from `at` on, or 0.
qsizetype phraseAt(const QStringList &upper, qsizetype at, std::initializer_list<Phrase> phrases)
{
    for (const Phrase &phrase : phrases) {
        const qsizetype n = qsizetype(phrase.size());
        if (at + n > upper.size())
            continue;
        qsizetype i = at;
        if (std::all_of(phrase.begin(), phrase.end(), [&](const char *word) { return upper[i++] == QLatin1String(word); }))
            return n;
    }
    return 0;
}

// "Card ending 4417", "CD 4417", "CARD 4417": the card that paid, after
// which the line gives the day and the town of its use. The number of
// words of `upper` it takes, or 0.
qsizetype cardPhraseAt(const QStringList &upper, qsizetype at)
{
    if (at + 1 >= upper.size())
        return 0;
    const QString &word = upper[at];
    const QString &next = upper[at + 1];
    if (word == QLatin1String("CARD") && next == QLatin1String("ENDING"))
        return at + 2 < upper.size() && hasDigit(upper[at + 2]) ? 3 : 2;
    if ((word == QLatin1String("CD") || word == QLatin1String("CARD")) && hasDigit(next))
        return 2;
    return 0;
}

bool isReferenceMark(const QString &upper)
{
    // "REF.ALLOTMENT": some banks print the reference straight after it.
    return among(upper, {"REF", "REFERENCE"}) || upper.startsWith(QLatin1String("REF."));
}

// Whether the words of `kept` before its last `n` name the payee without
// them: a word must stay, and not one that leans on what follows it
// ("TRANSPORT FOR", "ROYAL").
bool standsWithout(const QStringList &kept, qsizetype n)
{
    if (kept.size() <= n)
        return false;
    const QString before = comparable(kept[kept.size() - n - 1]);
    return !among(before, placeJoins) && !among(before, placeQualifiers);
}

// The town the last words of `kept` name, as a number of words, or 0 when
// they name none or the payee does not stand without it.
qsizetype trailingTown(const QStringList &kept)
{
    for (qsizetype n = longestTownWords; n >= 1; --n) {
        if (!standsWithout(kept, n))
            continue;
        QStringList last;
        for (qsizetype i = kept.size() - n; i < kept.size(); ++i)
            last.append(comparable(kept[i]));
        const QString town = last.join(QLatin1Char(' '));
        if (townNames().contains(town) || townsAbroad().contains(town))
            return n;
    }
    return 0;
}

// The town of use a card line prints before its country: a known town,
// or else the last word, as a number of words; 0 when the payee would
// not stand without it.
qsizetype townBeforeCountry(const QStringList &kept)
{
    if (const qsizetype n = trailingTown(kept))
        return n;
    return standsWithout(kept, 1) && !hasDigit(kept.last()) ? 1 : 0;
}

// The country code and town of use that end `kept`, as a number of words,
// or 0.
qsizetype trailingCountry(const QStringList &kept)
{
    if (kept.size() < 2)
        return 0;
    const QString last = comparable(kept.last());
    const QStringList before = kept.mid(0, kept.size() - 1);
    if (among(last, countryCodesAbroad))
        return 1 + townBeforeCountry(before);
    if (among(last, shortCountryCodes)) {
        const qsizetype town = trailingTown(before);
        return town > 0 ? 1 + town : 0;
    }
    return 0;
}

// A type phrase the statement prints after the payee, as from a type
// column ("WEST HERTS HOSPITALS NHS Bank credit"), as a number of words,
// or 0. Single codes are trailingCodes' part.
qsizetype trailingTypePhrase(const QStringList &kept)
{
    QStringList upper;
    upper.reserve(kept.size());
    for (const QString &word : kept)
        upper.append(comparable(word));
    for (const Phrase &phrase : leadingTypePhrases) {
        const qsizetype n = qsizetype(phrase.size());
        if (n > 1 && upper.size() > n && phraseAt(upper, upper.size() - n, {phrase}) == n)
            return n;
    }
    return 0;
}

// Codes, pay words, company forms and towns the bank prints after the
// payee, in any order ("ACME LOGISTICS LTD SALARY BGC").
void dropTrailingWords(QStringList &kept)
{
    for (bool dropped = true; dropped && !kept.isEmpty();) {
        const QString last = comparable(kept.last());
        qsizetype n = 0;
        if (among(last, trailingCodes))
            n = 1;
        else if (kept.size() >= 2 + nameWordsBesideSpacedCode
                 && spacedCodeAt({comparable(kept[kept.size() - 2]), last}, 0))
            n = 2;
        else if (kept.size() > 1 && among(last, payWords))
            // "… NOV SALARY": the month goes too while two words stay, so
            // "J MAY WAGES" keeps its name.
            n = kept.size() > 3 && among(comparable(kept[kept.size() - 2]), monthWords) ? 2 : 1;
        else if (kept.size() > 2 && among(last, monthWords) && among(comparable(kept[kept.size() - 2]), payWords))
            n = 2;
        else if (kept.size() > wordsLeftBesideTheForm && among(last, companyForms))
            n = 1;
        else if (const qsizetype phrase = trailingTypePhrase(kept))
            n = phrase;
        else if (const qsizetype country = trailingCountry(kept))
            n = country;
        else
            n = trailingTown(kept);
        kept.remove(kept.size() - n, n);
        dropped = n > 0;
    }
}

// "5.00", "1,250.00", "3000": an amount as a card line abroad prints it.
bool isAmountText(const QString &word)
{
    if (word.isEmpty() || !word.front().isDigit() || !word.back().isDigit())
        return false;
    return std::all_of(word.cbegin(), word.cend(),
                       [](QChar c) { return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(','); });
}

// Whether the foreign amount of a card payment abroad, its currency or its
// rate starts at `at` of `upper`: "5.00 USD", "CHF 45.50", "RATE 0.7769",
// "@ 1.2871", "FX RATE 0.86". None of it names the payee, and what follows
// it is the card's details.
bool foreignAmountAt(const QStringList &upper, qsizetype at)
{
    const QString &word = upper[at];
    const auto numberAt = [&upper](qsizetype i) { return i >= 0 && i < upper.size() && hasDigit(upper[i]); };
    if (among(word, currencyCodes))
        return (at > 0 && isAmountText(upper[at - 1])) || (at + 1 < upper.size() && isAmountText(upper[at + 1]));
    if (word == QLatin1String("RATE"))
        return numberAt(at + 1);
    if (word.startsWith(QLatin1Char('@')))
        return hasDigit(word) || numberAt(at + 1);
    if (among(word, {"FX", "EXCHANGE", "CONVERSION"}))
        return at + 1 < upper.size() && upper[at + 1] == QLatin1String("RATE") && numberAt(at + 2);
    return false;
}

// "O2", "3": a payee named by a digit, or by a letter and a digit. Card
// numbers, days, dates and references are longer, or two digits.
bool isShortDigitName(const QString &upper)
{
    if (upper.size() > 2 || !hasDigit(upper))
        return false;
    const bool letter = std::any_of(upper.cbegin(), upper.cend(), [](QChar c) { return c.isLetter(); });
    return std::all_of(upper.cbegin(), upper.cend(), [](QChar c) { return c.isLetterOrNumber(); })
        && (letter || upper.size() == 1);
}

bool isAllDigits(const QString &word)
{
    return std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
}

// "NETFLIX.COM", "APPLE.COM/BILL", "WWW.EASYJET.COM": a web address, which
// names its owner whole.
bool isWebAddress(const QString &upper)
{
    const QString host = upper.section(QLatin1Char('/'), 0, 0);
    const qsizetype dot = host.indexOf(QLatin1Char('.'));
    if (dot < 1)
        return false;
    if (host.startsWith(QLatin1String("WWW.")))
        return true;
    static const char *const endings[] = {".COM", ".CO.UK", ".ORG.UK", ".GOV.UK", ".UK", ".NET", ".ORG", ".IO",
                                          ".TV", ".EU", ".IE", ".APP", ".CO"};
    return std::any_of(std::begin(endings), std::end(endings),
                       [&host](const char *ending) { return host.endsWith(QLatin1String(ending)); });
}

// A word as the payee's letters and digits alone: "Sainsbury's" and
// "SAINSBURYS" are one word, and "NETFLIX.COM" names "Netflix".
QString payeeLetters(const QString &word)
{
    QString letters;
    for (const QChar c : word.section(QLatin1Char('.'), 0, 0)) {
        if (c.isLetterOrNumber())
            letters.append(c.toUpper());
    }
    return letters;
}

// An app bank prints its tidy name of the payee before the card line it
// came from ("Netflix NETFLIX.COM AMSTERDAM NLD"): the tidy name is the
// payee, and where the line repeats it the rest is that line.
void dropRepeatedName(QStringList &kept)
{
    if (kept.size() < 2 || among(comparable(kept.first()), placeJoins))
        return;
    const QString first = payeeLetters(kept.first());
    if (first.size() < 2)
        return;
    for (qsizetype i = 1; i < kept.size(); ++i) {
        if (payeeLetters(kept[i]) == first) {
            kept.resize(i);
            return;
        }
    }
}

// What a card line prints after a web address is where the card was used.
void dropAfterWebAddress(QStringList &kept)
{
    for (qsizetype i = 0; i + 1 < kept.size(); ++i) {
        if (isWebAddress(comparable(kept[i]))) {
            kept.resize(i + 1);
            return;
        }
    }
}

// What ended a comma-separated part of a description: whether a later
// part may still name the payee.
enum class PartEnd {
    Open,   // the payee may follow in the next part
    Closed, // a place, the card's details or the mandate follow
};

// The payee words of one comma-separated part of a description.
QStringList payeeWords(const QStringList &part, PartEnd *end)
{
    QStringList words = withSlashCodesJoined(part);
    QStringList upper; // each word as comparable() gives it
    upper.reserve(words.size());
    for (const QString &word : words)
        upper.append(comparable(word));
    std::vector<bool> foreign(size_t(words.size()));
    for (qsizetype i = 0; i < upper.size(); ++i)
        foreign[size_t(i)] = foreignAmountAt(upper, i);
    // Leading type phrases, card numbers, date stamps and foreign amounts.
    for (bool dropped = true; dropped && !words.isEmpty();) {
        qsizetype n = 0;
        if ((hasDigit(words.first()) && !isShortDigitName(upper.first())) || !hasLetterOrDigit(words.first())
            || upper.first() == QLatin1String("A/C") || foreign.front())
            n = 1;
        else if (spacedCodeAt(upper, 0) && upper.size() >= 2 + nameWordsBesideSpacedCode)
            n = 2;
        else
            n = phraseAt(upper, 0, leadingTypePhrases);
        words.remove(0, n);
        upper.remove(0, n);
        foreign.erase(foreign.begin(), foreign.begin() + n);
        dropped = n > 0;
    }
    QStringList kept;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = upper[i];
        if (const qsizetype n = phraseAt(upper, i, typePhrasesAnywhere)) {
            i += n - 1;
            if (i + 1 < upper.size() && among(upper[i + 1], {"TO", "FROM"}))
                ++i;
            continue;
        }
        if (isReferenceMark(word) && kept.isEmpty()) {
            // "FASTER PAYMENTS RECEIPT REF ALLOTMENT FROM D CHAPMAN": the
            // reference comes first, the payer after the last "from".
            const qsizetype from = upper.lastIndexOf(QStringLiteral("FROM"));
            if (from > i) {
                i = from;
                continue;
            }
        }
        if (isReferenceMark(word) || among(word, payeeEnds))
            break;
        if (typeCodeInside(words[i], word))
            continue;
        if (kept.size() >= nameWordsBeforeAReference && standsWithout(kept + QStringList{word}, 1)
            && !among(comparable(kept.last()), streetWords)
            && (among(word, purposeWords)
                || (among(word, homeWords) && i + 1 < upper.size() && hasDigit(upper[i + 1]))))
            break;
        if (foreign[size_t(i)]) {
            if (!kept.isEmpty()) {
                *end = PartEnd::Closed;
                break;
            }
            continue;
        }
        // "MANDATE NO 0012" closes a direct debit's or standing order's line.
        if (word == QLatin1String("MANDATE") && i + 1 < upper.size() && upper[i + 1] == QLatin1String("NO")) {
            *end = PartEnd::Closed;
            break;
        }
        if (const qsizetype n = cardPhraseAt(upper, i)) {
            // A card number before the merchant is only skipped.
            if (kept.isEmpty()) {
                i += n - 1;
                continue;
            }
            *end = PartEnd::Closed;
            break;
        }
        // "On 02 Nov", "at 14:05": the day or time of a card payment.
        if ((word == QLatin1String("ON") || word == QLatin1String("AT")) && i + 1 < words.size() && hasDigit(words[i + 1]))
            break;
        if ((word == QLatin1String("GB") || word == QLatin1String("GBR")) && !kept.isEmpty()) {
            *end = PartEnd::Closed;
            // The town before the country, when the payee stands without it.
            if (!hasDigit(words[i - 1])) {
                const qsizetype town = townBeforeCountry(kept);
                kept.remove(kept.size() - town, town);
            }
            break;
        }
        // A short name with a digit is the payee only where it leads.
        if ((hasDigit(word) && !(kept.isEmpty() && isShortDigitName(word))) || !hasLetterOrDigit(word)
            || word == QLatin1String("A/C"))
            continue;
        kept.append(words[i]);
    }
    dropRepeatedName(kept);
    dropAfterWebAddress(kept);
    dropTrailingWords(kept);
    // A number before the payee's words is a house or shop number.
    if (kept.size() > 1 && isAllDigits(kept.first()))
        kept.removeFirst();
    return kept;
}

// "SAINSBURY'S" reads "Sainsbury's", "NETFLIX.COM" "Netflix.com".
QString titleWord(const QString &word)
{
    return word.left(1).toUpper() + word.mid(1).toLower();
}

// Capitals shout: a name printed all in capitals is title-cased; one printed
// in mixed case keeps its short capitals ("EE Limited") and title-cases the
// longer ones ("Northgate Engineering SALARY" reads "… Salary"). Country
// codes stay in capitals either way.
QString casedName(const QStringList &words)
{
    // "EE", "BT": a payee named by two letters is named by its initials.
    if (words.size() == 1 && words.first().size() <= 2)
        return words.first();
    const bool mixed = std::any_of(words.cbegin(), words.cend(), [](const QString &word) {
        return std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLower(); });
    });
    QStringList cased;
    for (const QString &word : words) {
        const bool capitals = word.toUpper() == word;
        const bool title = capitals && (!mixed || word.size() > 3) && !among(word, countryCodes);
        cased.append(title ? titleWord(word) : word);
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
        PartEnd end = PartEnd::Open;
        const QStringList words = payeeWords(part.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts), &end);
        if (!words.isEmpty())
            return casedName(words.mid(0, maxNameWords));
        if (end == PartEnd::Closed)
            break;
    }
    return {};
}

QStringList payeeNameTokens(const QString &name)
{
    // The short forms one file prints where another spells the word out.
    static const std::pair<const char *, const char *> shortForms[] = {{"INS", "INSURANCE"}, {"CNCL", "COUNCIL"}};
    QStringList tokens = descriptionTokens(name);
    for (QString &token : tokens) {
        for (const auto &[form, word] : shortForms) {
            if (token == QLatin1String(form))
                token = QString::fromLatin1(word);
        }
    }
    return tokens;
}

QString comparablePayeeName(const QString &name)
{
    QStringList tokens = payeeNameTokens(name);
    // A form alone is the name ("PLC" of nothing else), so one word stays;
    // one file prints it inside the name where another leaves it out.
    for (qsizetype i = tokens.size() - 1; i >= 0 && tokens.size() > 1; --i) {
        if (among(tokens[i], companyForms))
            tokens.remove(i);
    }
    return tokens.join(QString());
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
    // "DIRECT DEBIT PAYMENT TO O2 REF O2-12733019": a payee named by a digit
    // leaves no token; its name keys it. Only such lines take this way, so
    // no key given before changes.
    if (kept.isEmpty())
        return descriptionTokens(payeeName(description)).mid(0, keyTokens).join(QLatin1Char(' '));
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
            if (longestDigitRun(token) >= distinctiveDigits)
                marks.numbers.append(token);
        }
    }
    marks.numbers.sort();
    marks.numbers.removeDuplicates();

    // "CO-OP" and "SAINSBURY'S" are one word each: joined, so that "CO" or
    // a lone "S" is not taken for a name.
    QString name = payeeName(description);
    name.remove(QLatin1Char('-'));
    name.remove(QLatin1Char('\''));
    name.remove(QChar(0x2019));
    QStringList leading;
    for (const QString &token : descriptionTokens(name)) {
        if (leading.size() < 2 && !hasDigit(token))
            leading.append(token);
        if (token.size() < nameLetters || hasDigit(token) || commonWords().contains(token)
            || tradeWords().contains(token) || townNames().contains(token) || countryNames().contains(token)
            || marks.names.contains(token))
            continue;
        marks.names.append(token);
    }
    if (leading.size() == 2)
        marks.lead = leading.join(QLatin1Char(' '));

    const QStringList tokens = descriptionTokens(description);
    marks.isCheque = tokens.contains(QLatin1String("CHEQUE")) || tokens.contains(QLatin1String("CHQ"));
    if (marks.isCheque) {
        // The cheque's number: the first number printed, of a cheque book's
        // length at least, so a "1" of a count is not taken for it.
        for (const QString &token : tokens) {
            const bool number = token.size() >= 3 && std::all_of(token.cbegin(), token.cend(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            });
            if (!number)
                continue;
            qsizetype zeros = 0;
            while (zeros + 1 < token.size() && token[zeros] == QLatin1Char('0'))
                ++zeros;
            marks.cheque = token.mid(zeros);
            break;
        }
    }
    return marks;
}

namespace {

// Likeness levels, strongest first; the words in common order pairs within
// a level.
constexpr int sameCheque = 5;
constexpr int sameNumber = 4;
constexpr int sameKey = 3;
constexpr int sameLeadingName = 2;
constexpr int sharedName = 1;
constexpr int wordsPerLevel = 64;

bool shareNumber(const QStringList &a, const QStringList &b)
{
    // Both lists are sorted: one merge pass finds a number in common.
    auto x = a.cbegin();
    auto y = b.cbegin();
    while (x != a.cend() && y != b.cend()) {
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

} // namespace

int payeeLikeness(const PayeeMarks &a, const PayeeMarks &b)
{
    if (a.isCheque && b.isCheque && !a.cheque.isEmpty() && !b.cheque.isEmpty())
        return a.cheque == b.cheque ? sameCheque * wordsPerLevel : 0;
    int level = 0;
    if (shareNumber(a.numbers, b.numbers))
        level = sameNumber;
    else if (!a.key.isEmpty() && a.key == b.key)
        level = sameKey;
    int shared = 0;
    for (const QString &word : a.names)
        shared += b.names.contains(word);
    if (level == 0 && shared > 0) {
        // A word in common names the payee only when it leads the payee
        // text of one side: "GREGGS BRIGGATE" and "BOOTS BRIGGATE" are two
        // payees on one street.
        if (a.names.first() == b.names.first())
            level = sameLeadingName;
        else if (b.names.contains(a.names.first()) || a.names.contains(b.names.first()))
            level = sharedName;
    }
    // "MARKET TAVERN" names its payee by trading words alone: the two
    // leading words together do, where one of them would not.
    if (level == 0 && a.names.isEmpty() && b.names.isEmpty() && !a.lead.isEmpty() && a.lead == b.lead) {
        level = sameLeadingName;
        shared = 2;
    }
    return level == 0 ? 0 : level * wordsPerLevel + std::min(shared, wordsPerLevel - 1);
}

bool samePayee(const PayeeMarks &a, const PayeeMarks &b)
{
    return payeeLikeness(a, b) > 0;
}

QString paymentType(const QString &description)
{
    QStringList tokens = descriptionTokens(description);
    // "D/D", "S/O": the code whose letters the tokens split.
    for (const QString &word : withSlashCodesJoined(description.split(QLatin1Char(' '), Qt::SkipEmptyParts))) {
        const QString code = comparable(word);
        if (code != word.toUpper() && among(code, typeCodes))
            tokens.append(code);
    }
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

PostingTiming postingTiming(const QString &description)
{
    const QString type = paymentType(description);
    if (type == QLatin1String("Card"))
        return PostingTiming::Waits;
    if (type == QLatin1String("Direct Debit") || type == QLatin1String("Standing order"))
        return PostingTiming::OnItsDay;
    const QStringList tokens = descriptionTokens(description);
    // Cash from a machine and a cheque while it clears wait as a card
    // payment does; so does a refund, made back to a card.
    if (hasAnyToken(tokens, {"ATM", "LNK", "CASH", "CHQ", "CHEQUE", "REFUND"}))
        return PostingTiming::Waits;
    if (hasAnyToken(tokens, {"BGC", "FPI", "FPO", "TFR", "TRANSFER", "SALARY", "WAGES"})
        || hasPhrase(tokens, "BANK", {"CREDIT", "GIRO"}) || hasPhrase(tokens, "GIRO", {"CREDIT"})
        || hasPhrase(tokens, "DIRECT", {"CREDIT"}) || hasPhrase(tokens, "AUTOMATED", {"CREDIT"})
        || hasPhrase(tokens, "FASTER", {"PAYMENT", "PAYMENTS"}) || hasPhrase(tokens, "BILL", {"PAYMENT"}))
        return PostingTiming::OnItsDay;
    return PostingTiming::Unknown;
}
