#include "statements/statement_words.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <iterator>
#include <optional>

namespace {

struct Label {
    const char *name;
    HeaderRole role;
};

// Within one role, earlier labels win when a file has several.
// Date columns are not listed: their words say what they are (dateLabel).
const Label labels[] = {
    {"started date", HeaderRole::StartedDate},

    {"description", HeaderRole::Description},
    {"transaction description", HeaderRole::Description},
    {"currentdescription", HeaderRole::Description},
    {"details", HeaderRole::Description},
    {"transaction details", HeaderRole::Description},
    {"payment type and details", HeaderRole::Description},
    {"payment details", HeaderRole::Description},
    {"narrative", HeaderRole::Description},
    {"particulars", HeaderRole::Description},
    {"merchant/description", HeaderRole::Description},
    {"memo", HeaderRole::Description},
    {"name", HeaderRole::Description},
    {"counter party", HeaderRole::Description},
    {"counterparty", HeaderRole::Description},
    {"payee", HeaderRole::Description},
    {"merchant", HeaderRole::Description},
    {"originaldescription", HeaderRole::Description},
    {"transaction", HeaderRole::Description},
    {"transactions", HeaderRole::Description},
    // Statements printed in Welsh.
    {"manylion", HeaderRole::Description},
    {"disgrifiad", HeaderRole::Description},
    {"manylion y trafodyn", HeaderRole::Description},
    {"manylion y trafodiad", HeaderRole::Description},
    {"disgrifiad o'r trafodyn", HeaderRole::Description},
    {"trafodyn", HeaderRole::Description},
    {"trafodion", HeaderRole::Description},

    {"transaction type", HeaderRole::Type},
    {"type", HeaderRole::Type},
    {"payment type", HeaderRole::Type},
    {"subcategory", HeaderRole::Type},
    {"math", HeaderRole::Type},
    {"math o daliad", HeaderRole::Type},
    {"math o drafodyn", HeaderRole::Type},

    {"reference", HeaderRole::Reference},
    {"cyfeirnod", HeaderRole::Reference},

    // A signed column wins over the paid-out/paid-in pairs some banks add
    // beside it.
    {"amount", HeaderRole::SignedAmount},
    {"value", HeaderRole::SignedAmount},
    {"transaction amount", HeaderRole::SignedAmount},
    {"debit/credit", HeaderRole::SignedAmount},
    {"billing amount", HeaderRole::SignedAmount},
    {"swm", HeaderRole::SignedAmount},
    {"swm y trafodyn", HeaderRole::SignedAmount},

    {"paid out", HeaderRole::Out},
    {"money out", HeaderRole::Out},
    {"debit", HeaderRole::Out},
    {"debit amount", HeaderRole::Out},
    {"debits", HeaderRole::Out},
    {"withdrawals", HeaderRole::Out},
    {"withdrawal", HeaderRole::Out},
    {"withdrawn", HeaderRole::Out},
    {"payments", HeaderRole::Out},
    {"out", HeaderRole::Out},
    {"payments out", HeaderRole::Out},
    // An app bank's words for the two columns.
    {"spent", HeaderRole::Out},
    {"arian allan", HeaderRole::Out},
    {"taliadau allan", HeaderRole::Out},
    {"allan", HeaderRole::Out},
    {"debyd", HeaderRole::Out},
    {"debydau", HeaderRole::Out},
    {"codiadau", HeaderRole::Out},

    {"paid in", HeaderRole::In},
    {"money in", HeaderRole::In},
    {"credit", HeaderRole::In},
    {"credit amount", HeaderRole::In},
    {"credits", HeaderRole::In},
    {"deposits", HeaderRole::In},
    {"deposit", HeaderRole::In},
    // Irish and Northern Irish banks' word for money paid in.
    {"lodgements", HeaderRole::In},
    {"lodgement", HeaderRole::In},
    {"receipts", HeaderRole::In},
    {"in", HeaderRole::In},
    {"payments in", HeaderRole::In},
    {"received", HeaderRole::In},
    {"arian i mewn", HeaderRole::In},
    {"taliadau i mewn", HeaderRole::In},
    {"i mewn", HeaderRole::In},
    {"credyd", HeaderRole::In},
    {"credydau", HeaderRole::In},
    {"adneuon", HeaderRole::In},

    {"balance", HeaderRole::Balance},
    {"running balance", HeaderRole::Balance},
    {"balans", HeaderRole::Balance},

    {"account", HeaderRole::Account},
    {"account number", HeaderRole::Account},
    // The product's name on every row ("'INSTANT SAVER"): it says the
    // account's kind as a preamble would.
    {"account name", HeaderRole::Account},
    {"sort code", HeaderRole::Account},
    {"posted account", HeaderRole::Account},
    {"cyfrif", HeaderRole::Account},
    {"rhif cyfrif", HeaderRole::Account},
    {"cod didoli", HeaderRole::Account},

    // Only a layout known to print purchases as positive amounts: a card
    // number column alone does not say which way its issuer signs them.
    {"card member", HeaderRole::CardHolder},
    {"cardmember", HeaderRole::CardHolder},

    {"debit or credit", HeaderRole::Direction},
    {"credit or debit", HeaderRole::Direction},
    {"dr/cr", HeaderRole::Direction},
    {"cr/dr", HeaderRole::Direction},
    {"credit debit indicator", HeaderRole::Direction},

    {"status", HeaderRole::Status},
    {"state", HeaderRole::Status},
    {"transaction status", HeaderRole::Status},
    {"transaction state", HeaderRole::Status},
    {"posting status", HeaderRole::Status},
    {"statws", HeaderRole::Status},

    // App banks' exports print a payment's charge beside its amount.
    {"fee", HeaderRole::Fee},
    {"fees", HeaderRole::Fee},
    {"fee amount", HeaderRole::Fee},
    {"total fees", HeaderRole::Fee},

    // The currency the row's account holds. A payment abroad prints its
    // own currency apart ("Local currency", "Foreign currency"), beside the
    // account's amount, and those columns stay unread.
    {"currency", HeaderRole::Currency},
    {"account currency", HeaderRole::Currency},
    {"posted currency", HeaderRole::Currency},
    {"billing currency", HeaderRole::Currency},

    {"emoji", HeaderRole::Other},
    // An app bank's spending category: the app's word, never the payee's.
    {"category", HeaderRole::Other},
};

const QHash<QString, HeaderWord> &labelTable()
{
    static const QHash<QString, HeaderWord> table = [] {
        QHash<QString, HeaderWord> t;
        QHash<HeaderRole, int> ranks;
        for (const Label &label : labels)
            t.insert(QString::fromLatin1(label.name), HeaderWord{label.role, ranks[label.role]++});
        return t;
    }();
    return table;
}

// ---- Date columns ----
//
// Banks name their date columns in many words: "Date", "Transaction date",
// "Date of transaction", "Trans. Date", "Date posted", "Posting date",
// "Posted", "Date processed", "Value date", "Created", "Booking date",
// "Date (dd/mm/yyyy)". A label is a date column when its words are a date
// word ("date") with what kind of date it is, or a posting word on its own
// ("Posted"); every other word makes it something else ("Posted account",
// "Transaction details", "Transaction type"). Where a statement prints two
// dates, the day the money was spent is preferred, then the plain date,
// then the day the bank posted it.

enum class DateWord { None, Date, Use, Completed, Processed, Posting, Value, Created, Filler };

DateWord dateWordOf(QStringView word)
{
    static const QHash<QString, DateWord> words = [] {
        QHash<QString, DateWord> w;
        // "Dyddiad", "Dyddiad y trafodyn": a Welsh statement's.
        for (const char *date : {"date", "dated", "dyddiad"})
            w.insert(QString::fromLatin1(date), DateWord::Date);
        for (const char *use : {"transaction", "transactions", "trans", "txn", "tran", "purchase", "trafodyn",
                                "trafodiad"})
            w.insert(QString::fromLatin1(use), DateWord::Use);
        w.insert(QStringLiteral("completed"), DateWord::Completed);
        w.insert(QStringLiteral("processed"), DateWord::Processed);
        for (const char *posting : {"posted", "posting", "booked", "booking", "entered", "entry", "settlement",
                                    "postio"})
            w.insert(QString::fromLatin1(posting), DateWord::Posting);
        for (const char *value : {"value", "effective"})
            w.insert(QString::fromLatin1(value), DateWord::Value);
        w.insert(QStringLiteral("created"), DateWord::Created);
        // "Date of transaction", "Date posted on", "Date and time",
        // "Date (dd/mm/yyyy)".
        for (const char *filler : {"of", "the", "on", "when", "and", "time", "d", "dd", "m", "mm", "mmm", "y", "yy",
                                   "yyyy", "yr"})
            w.insert(QString::fromLatin1(filler), DateWord::Filler);
        return w;
    }();
    return words.value(word.toString(), DateWord::None);
}

int dateRank(DateWord word)
{
    switch (word) {
    case DateWord::Use:
        return 0;
    case DateWord::Completed:
        return 1;
    case DateWord::Processed:
        return 3;
    case DateWord::Posting:
        return 4;
    case DateWord::Value:
        return 6;
    case DateWord::Created:
        return 7;
    default:
        return 2; // a plain date
    }
}

// The rank of a date column's label among date columns, or none when the
// label names no date.
std::optional<int> dateLabel(const QString &normalised)
{
    // Words are runs of letters: "trans." and "date/time" read as words.
    QStringList words;
    QString word;
    for (const QChar c : normalised) {
        if (c.isLetter()) {
            word.append(c);
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    int dates = 0;
    int before = 0; // kinds of date before the date word: "posted transaction date"
    int after = 0;  // and after it: "date of transaction", "date posted"
    std::optional<DateWord> kind;
    QString only; // the one kind word of a label without "date"
    for (const QString &w : std::as_const(words)) {
        const DateWord found = dateWordOf(w);
        switch (found) {
        case DateWord::None:
            return std::nullopt;
        case DateWord::Filler:
            continue;
        case DateWord::Date:
            ++dates;
            continue;
        default:
            ++(dates ? after : before);
            only = w;
            if (!kind || dateRank(found) < dateRank(*kind))
                kind = found;
        }
    }
    if (dates > 1 || before > 2 || after > 1)
        return std::nullopt;
    if (dates == 0) {
        // Without the word "date", only a word that can only be a date's:
        // "Posted", "Completed", "Created"; "Transaction", "Value" and
        // "Entry" alone are other columns.
        static const QSet<QString> alone = {QStringLiteral("posted"), QStringLiteral("posting"),
                                            QStringLiteral("processed"), QStringLiteral("booked"),
                                            QStringLiteral("completed"), QStringLiteral("created")};
        if (before != 1 || !alone.contains(only))
            return std::nullopt;
    }
    return dateRank(kind.value_or(DateWord::Date));
}

bool containsAny(const QString &text, std::initializer_list<const char *> phrases)
{
    for (const char *phrase : phrases) {
        if (text.contains(QLatin1String(phrase)))
            return true;
    }
    return false;
}

bool startsWithAny(const QString &text, std::initializer_list<const char *> phrases)
{
    for (const char *phrase : phrases) {
        if (text.startsWith(QLatin1String(phrase)))
            return true;
    }
    return false;
}

// One pass over the text for any word a summary phrase holds.
bool holdsSummaryWord(QStringView text)
{
    static const QLatin1String words[] = {QLatin1String("balance"), QLatin1String("forward"),
                                          QLatin1String("limit"),   QLatin1String("total"),
                                          QLatin1String("transaction"), QLatin1String("entries"),
                                          QLatin1String("items"),   QLatin1String("balans"),
                                          QLatin1String("cyfanswm"), QLatin1String("ymlaen"),
                                          QLatin1String("terfyn")};
    for (qsizetype i = 0; i + 5 <= text.size(); ++i) {
        const char16_t c = text[i].unicode() | 0x20; // ASCII lower case
        if (c != u'b' && c != u'f' && c != u'l' && c != u't' && c != u'e' && c != u'i' && c != u'c' && c != u'y')
            continue;
        for (const QLatin1String &word : words) {
            if (word.front() == QLatin1Char(char(c)) && text.sliced(i).startsWith(word, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

} // namespace

FileDating datingOfDateRank(int rank, bool besidePosting)
{
    if (rank == dateRank(DateWord::Use))
        return FileDating::DaysOfUse;
    if (rank == dateRank(DateWord::Processed) || rank == dateRank(DateWord::Posting))
        return FileDating::PostingDays;
    if (besidePosting && rank == dateRank(DateWord::Date))
        return FileDating::DaysOfUse;
    return FileDating::Unknown;
}

QString normalisedLabel(const QString &label)
{
    QString name = label.toLower();
    name.remove(QLatin1String("(gbp)"));
    name.remove(QStringLiteral("(\u00A3)"));
    name.remove(QChar(0x00A3));
    name.remove(QLatin1Char('"'));
    name = name.simplified();
    // "Payments - out": a dash between the words of a label joins them.
    static const QRegularExpression dash(QStringLiteral(" [-\u2013\u2014] "));
    if (name.contains(QLatin1String(" - ")) || name.contains(QChar(0x2013)) || name.contains(QChar(0x2014)))
        name.replace(dash, QStringLiteral(" "));
    return name;
}

HeaderWord headerWord(const QString &normalised)
{
    const HeaderWord word = labelTable().value(normalised);
    if (word.role != HeaderRole::None)
        return word;
    if (const std::optional<int> rank = dateLabel(normalised))
        return HeaderWord{HeaderRole::Date, *rank};
    // A bilingual statement's label in both its languages ("Date /
    // Dyddiad", "Paid out / Taliadau allan"): each half names the same
    // column.
    if (const qsizetype slash = normalised.indexOf(QLatin1Char('/')); slash > 0 && normalised.count(QLatin1Char('/')) == 1) {
        const HeaderWord first = headerWord(normalised.first(slash).trimmed());
        const HeaderWord second = headerWord(normalised.sliced(slash + 1).trimmed());
        if (first.role != HeaderRole::None && first.role == second.role)
            return first;
    }
    if (normalised.isEmpty() || !normalised.back().isDigit())
        return word;
    // "Description1", "Description 2": one part of a description the
    // export splits over several columns.
    if (const HeaderWord base = labelTable().value(descriptionPartBase(normalised)); base.role == HeaderRole::Description)
        return base;
    return word;
}

QString descriptionPartBase(const QString &normalised)
{
    qsizetype end = normalised.size();
    while (end > 0 && normalised[end - 1].isDigit())
        --end;
    if (end == normalised.size() || end == 0)
        return {};
    return normalised.first(end).trimmed();
}

// Passbooks and building societies shorten the forward balances: "BALANCE
// B/F", "C/FWD", "BFWD". Only whole words count, so a payee's "B/F" inside
// a longer word is not one.
SummaryKind forwardShorthand(const QString &text)
{
    if (!text.contains(QLatin1Char('/')) && !text.contains(QLatin1String("fwd"), Qt::CaseInsensitive))
        return SummaryKind::None;
    static const QRegularExpression opening(QStringLiteral(R"((^|\s)(b/f|b/fwd|bfwd|brought fwd)(\s|$))"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression closing(QStringLiteral(R"((^|\s)(c/f|c/fwd|cfwd|carried fwd)(\s|$))"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (opening.match(text).hasMatch())
        return SummaryKind::Opening;
    if (closing.match(text).hasMatch())
        return SummaryKind::Closing;
    return SummaryKind::None;
}

SummaryKind summaryPhrase(const QString &text)
{
    if (const SummaryKind shorthand = forwardShorthand(text); shorthand != SummaryKind::None)
        return shorthand;
    // Every phrase below holds one of these words; most cells hold none, and
    // this is checked on every cell of large files.
    if (!holdsSummaryWord(text))
        return SummaryKind::None;
    // Welsh phrases print the apostrophe of "i'w" either way.
    const QString lower = text.simplified().toLower().replace(QChar(0x2019), QLatin1Char('\''));
    // Each phrase in English, then as a statement printed in Welsh words it.
    if (containsAny(lower, {"overdraft limit", "credit limit", "terfyn gorddrafft", "terfyn credyd"}))
        return SummaryKind::Info;
    if (startsWithAny(lower, {"balance at ", "balance on ", "balance as at ", "balance as of ", "balans ar "}))
        return SummaryKind::BalanceAt;
    if (containsAny(lower, {"brought forward", "opening balance", "start balance", "starting balance",
                            "balance from statement", "balance from previous statement", "previous balance",
                            "previous statement balance", "a ddygwyd ymlaen", "a dducpwyd ymlaen",
                            "balans agoriadol", "balans blaenorol", "balans cychwynnol"}))
        return SummaryKind::Opening;
    if (containsAny(lower, {"carried forward", "closing balance", "end balance", "ending balance",
                            "i'w gario ymlaen", "a gariwyd ymlaen", "balans cau", "balans cloi", "balans terfynol"}))
        return SummaryKind::Closing;
    // A card's "New balance"; the shoe maker's payments ("NEW BALANCE
    // ATHLETICS") name more after it.
    static const QRegularExpression newBalance(QStringLiteral(R"(^(new balance|balans newydd)\b(?!\s*[a-z]))"));
    if (newBalance.match(lower).hasMatch())
        return SummaryKind::Closing;
    // Totals lines name themselves and nothing else but the period they
    // add up ("Totals 01/12/2025 to 15/01/2026", "Total for December
    // 2025"); a payee such as "TOTAL FITNESS" is a payment.
    static const QString month = QStringLiteral(
        R"((jan(uary)?|feb(ruary)?|mar(ch)?|apr(il)?|may|june?|july?|aug(ust)?|sep(t(ember)?)?|oct(ober)?|)"
        R"(nov(ember)?|dec(ember)?)\.?)");
    static const QString day = QStringLiteral(R"((\d{1,2}[/.-]\d{1,2}[/.-]\d{2,4}|\d{4}-\d{2}-\d{2}|)"
                                              R"(\d{1,2}(st|nd|rd|th)?\s+)")
        + month + QStringLiteral(R"((\s+\d{2,4})?))");
    static const QRegularExpression totals(
        QStringLiteral(
            R"(^((grand |sub-?\s?)?totals?|cyfanswm|cyfansymiau)(\s+(payments?|receipts|deposits|withdrawals|outgoings|)"
            R"(paid|money|in|out|this|)"
            R"(period|for|statement|the|debits?|credits?|spent|spending|received|amounts?|value|of|month|transactions?|)"
            R"(from|between|over|)"
            R"(allan|i|mewn|taliadau|arian|y|yr|am|cyfnod|datganiad|trafodion|debydau|credydau|a|dalwyd))*:?)")
        + QStringLiteral(R"((\s+()") + day + QStringLiteral(R"(\s*(to|-|\x{2013}|\x{2014}|and|until)\s*)") + day
        + QStringLiteral(R"(|)") + month + QStringLiteral(R"(\s+\d{4}))?:?$)"));
    if (totals.match(lower).hasMatch())
        return SummaryKind::Total;
    // A count of the rows, as some exports end: "33 transactions", "Number
    // of transactions: 33", "Transactions: 33"; the whole text and nothing
    // else, so "2 TRANSACTIONS LTD" stays a payee.
    static const QRegularExpression count(QStringLiteral(
        R"(^(total\s+)?\d[\d,]*\s+(transactions?|entries|items)(\s+(listed|shown|found|exported|in total))?\.?$|)"
        R"(^(total\s+|number\s+of\s+|no\.?\s+of\s+|count\s+of\s+)(transactions?|entries|items)\s*:?\s*\d[\d,]*$|)"
        R"(^(transactions?|entries|items|transaction\s+count)\s*:\s*\d[\d,]*$)"));
    if (count.match(lower).hasMatch())
        return SummaryKind::Total;
    return SummaryKind::None;
}

bool marksPending(const QString &cell)
{
    // Most cells are payees, amounts and dates, read by the hundred
    // thousand: only a cell naming "pending" anywhere, or a short one
    // opening as the other words do, is looked at further.
    if (!cell.contains(QLatin1String("pend"), Qt::CaseInsensitive)) {
        const QStringView text = QStringView(cell).trimmed();
        constexpr qsizetype longestWord = 40;
        if (text.isEmpty() || text.size() > longestWord)
            return false;
        const char16_t first = text.front().toLower().unicode();
        if (first != u'a' && first != u'u' && first != u'n' && first != u'\'' && first != u'"')
            return false;
    }
    static const QRegularExpression whole(
        QStringLiteral(R"(^['"]?\s*(pending|pending\s+(transaction|payment|authori[sz]ation)|)"
                       R"(authori[sz]ed|authori[sz]ation|uncleared|not\s+(yet\s+)?(posted|cleared)|unposted|)"
                       R"(awaiting\s+(posting|clearance|clearing))\s*['"]?$)"),
        QRegularExpression::CaseInsensitiveOption);
    // A description the bank marks itself: "(Pending) TESCO STORES",
    // "TESCO STORES [PENDING]", "PENDING - TESCO STORES".
    static const QRegularExpression marked(QStringLiteral(R"([(\[]pending[)\]]|^pending\s*[-:\x{2013}]\s)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString text = cell.simplified();
    return whole.match(text).hasMatch() || marked.match(text).hasMatch();
}

bool marksDone(const QString &cell)
{
    static const QRegularExpression done(
        QStringLiteral(R"(^(completed?|posted|cleared|settled|booked|processed|paid|success(ful)?)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return done.match(cell.simplified()).hasMatch();
}

SectionHeading sectionHeading(const QString &text)
{
    // Every heading is short and opens with one of these letters; most
    // lines are looked at only this far.
    constexpr qsizetype longestHeading = 60;
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty() || trimmed.size() > longestHeading)
        return SectionHeading::None;
    const char16_t first = trimmed.front().toLower().unicode();
    if (first != u'p' && first != u'a' && first != u'u' && first != u'n' && first != u't' && first != u'c'
        && first != u's' && first != u'b')
        return SectionHeading::None;
    const QString lower = text.simplified().toLower();
    static const QRegularExpression pending(
        QStringLiteral(R"(^(pending|authori[sz]ed|uncleared|unposted|not\s+yet\s+posted)(\s+(card|debit\s+card))?)"
                       R"(\s+(transactions|payments|items|authori[sz]ations|debits|credits)(\s*\(\d+\))?:?$|)"
                       R"(^(pending|authori[sz]ations|transactions\s+(pending|not\s+yet\s+posted|awaiting\s+posting)):?$)"));
    if (pending.match(lower).hasMatch())
        return SectionHeading::Pending;
    static const QRegularExpression posted(
        QStringLiteral(R"(^(posted|cleared|completed|settled|booked|processed)(\s+transactions)(\s*\(\d+\))?:?$|)"
                       R"(^(posted|cleared|completed|settled|booked|processed):?$)"));
    if (posted.match(lower).hasMatch())
        return SectionHeading::Posted;
    return SectionHeading::None;
}

bool namesCardTerms(const QString &text)
{
    static const QRegularExpression terms(QStringLiteral(R"(\b(credit limit|minimum (re)?payment|available credit|)"
                                                         R"(terfyn credyd|isafswm (ad-?)?daliad|credyd sydd ar gael)\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return terms.match(text).hasMatch();
}

bool isPaymentTypeCode(const QString &word)
{
    static const QSet<QString> codes = {
        QStringLiteral("VIS"), QStringLiteral("DD"),  QStringLiteral("SO"),  QStringLiteral("STO"),
        QStringLiteral(")))"), QStringLiteral("BP"),  QStringLiteral("CR"),  QStringLiteral("DR"),
        QStringLiteral("ATM"), QStringLiteral("CHQ"), QStringLiteral("TFR"), QStringLiteral("OBP"),
        QStringLiteral("FPO"), QStringLiteral("FPI"), QStringLiteral("BGC"), QStringLiteral("INT"),
        QStringLiteral("DEB"), QStringLiteral("PIM"), QStringLiteral("DL"),  QStringLiteral("CPT"),
        QStringLiteral("POS"), QStringLiteral("BACS")};
    return codes.contains(word.trimmed());
}

namespace {

// Each a whole phrase, in English and then in Welsh; the bit of a phrase
// is its place here. A letter's words come last: a statement may carry a
// letter (a notice of new terms on a card's statement), so they weigh
// less.
const char *const otherDocumentPhrases[] = {
    // Energy, water and phone bills, and council tax.
    R"(kwh)",
    R"(standing\s+charges?|t[aâ]l\s+sefydlog|taliadau\s+sefydlog)",
    R"(meter\s+(readings?|read|serial(\s+(no|number))?|point)|(estimated|actual|customer)\s+reading|)"
    R"(darlleniad(au)?\s+(y\s+)?mesurydd)",
    R"(your\s+(bill|last\s+bill|next\s+bill|previous\s+bill)|bill\s+(date|number|period)|this\s+bill|)"
    R"(amount\s+due\s+on\s+this\s+bill|eich\s+bil|dyddiad\s+(y\s+)?bil(io)?|cyfanswm\s+y\s+bil|y\s+bil\s+hwn)",
    R"(unit\s+rate|tariff\s+name|energy\s+supplier|supply\s+number|mpan|mprn)",
    R"(water\s+supply|waste\s*water|sewerage|surface\s+water\s+drainage|cyflenwad\s+d[wŵ]r|d[wŵ]r\s+gwastraff|)"
    R"(carthffosiaeth)",
    R"(line\s+rental|airtime|call\s+charges|inclusive\s+minutes|data\s+allowance)",
    R"(council\s+tax\s+(band|bill|demand\s+notice|reference)|billing\s+authority|demand\s+notice|)"
    R"((band|bil)\s+(y\s+)?dreth\s+gyngor|hysbysiad\s+galw)",
    // Payslips.
    R"(gross\s+pay|gross\s+to\s+date|taxable\s+pay|cyflog\s+gros|t[aâ]l\s+gros)",
    R"(net\s+pay|cyflog\s+net|t[aâ]l\s+net)",
    R"(tax\s+code|cod\s+treth)",
    R"(ni\s+(number|no\.?|letter|category)|national\s+insurance\s+(number|no\.?|contributions?)|)"
    R"(rhif\s+yswiriant\s+gwladol)",
    R"(paye\s+(ref|reference)|employer'?s?\s+paye|payslip|pay\s+slip|pay\s+advice|slip\s+cyflog)",
    // Receipts.
    R"(change\s+due|customer\s+receipt|your\s+receipt|retain\s+this\s+receipt|receipt\s+(no|number))",
    R"(vat\s+(reg|registration)(\s+(no|number))?|vat\s+no\.?)",
    // Letters.
    R"(^dear\s|^annwyl\s)",
    R"(yours\s+(sincerely|faithfully)|yn\s+gywir)",
    R"(changes\s+to\s+your\s+(terms|account|agreement|card)|credit\s+card\s+agreement|important\s+changes)",
};

// The first of the letter's bits above.
constexpr size_t firstLetterPhrase = std::size(otherDocumentPhrases) - 3;

} // namespace

quint32 otherDocumentWords(const QString &text, bool letters)
{
    static_assert(std::size(otherDocumentPhrases) <= 32);
    static const QRegularExpression phrases = [] {
        QStringList groups;
        for (size_t i = 0; i < std::size(otherDocumentPhrases); ++i)
            groups.append(QStringLiteral("(?<p%1>").arg(i) + QString::fromUtf8(otherDocumentPhrases[i])
                          + QStringLiteral(")"));
        return QRegularExpression(QStringLiteral(R"(\b(?:)") + groups.join(QLatin1Char('|')) + QStringLiteral(R"()\b)"),
                                  QRegularExpression::CaseInsensitiveOption);
    }();
    quint32 found = 0;
    auto matches = phrases.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        for (size_t i = 0; i < std::size(otherDocumentPhrases); ++i) {
            if (match.hasCaptured(QStringLiteral("p%1").arg(i))) {
                if (letters || i < firstLetterPhrase)
                    found |= 1u << i;
                break;
            }
        }
    }
    return found;
}

bool namesStatement(const QString &text)
{
    static const QRegularExpression words(
        QStringLiteral(R"(\b(statement|datganiad|cyfriflen|sort\s*code|cod\s+didoli)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(text).hasMatch();
}
