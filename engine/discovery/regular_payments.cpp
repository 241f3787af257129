#include "regular_payments.h"

#include "bank_days.h"
#include "discovery/file_days.h"
#include "item_words.h"
#include "plans/accounts.h"
#include "statements/payee_key.h"
#include "statements/statement_words.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Older payments say little about what the household pays now.
constexpr qint64 historyWindowDays = 800;
// A single Direct Debit or standing order counts as a monthly bill only on a
// statement that starts shortly before it: a first one-month import should
// still suggest bills, a long history with one payment should not.
constexpr qint64 singlePaymentHistoryDays = 40;
// Amounts further than this from the median are everyday spending at one shop.
constexpr qint64 amountSpreadPercent = 35;
// Monthly payments move by a few days around weekends and bank holidays.
constexpr int monthlyDaySlack = 3;
// Around Christmas and Easter employers, councils and landlords move a
// payment further, most often to before the holidays: a salary due on the
// last working day of December is paid on the 24th.
constexpr qint64 holidayMoveDays = 7;
// A payee paid more often than this a month is a shop, not several
// contracts, and is not split into them.
constexpr qint64 maxContracts = 3;

struct Band {
    const char *frequency;
    qint64 shortest;   // interval band, days
    qint64 longest;
    qint64 minPayments;
    qint64 period;     // days, for the recency rule
    bool monthly;      // one payment a month, each on or near the series' day
};

// Tried in order; the first band holding every interval wins.
constexpr Band bands[] = {
    {"weekly", 6, 8, 3, 7, false},
    {"fortnightly", 12, 16, 3, 14, false},
    {"monthly", 26, 35, 2, 31, true},
    {"quarterly", 84, 98, 2, 92, false},
    {"yearly", 350, 380, 2, 366, false},
};
constexpr const Band &monthlyBand = bands[2];

struct Payment {
    QDate date;
    Pence amount = 0;    // positive; same-date payments summed
    int lastIndex = 0;   // the day's last transaction, for the payment type
    int transactions = 0;
};

// How a series recurs, and the day of the month its candidate is due.
struct Rhythm {
    const Band *band = nullptr;
    int day = 0;
};

struct Group {
    QString key;              // fixes the candidate's id
    QStringList keys;         // every key of its payments, sorted
    bool income = false;
    std::vector<int> indices; // into household.transactions, by (date, id)
    std::vector<Group> parts; // the groups of one key it was joined from, if any
};

QString titleCase(const QString &key)
{
    QStringList words = key.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

int capitals(const QString &text)
{
    return int(std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isUpper(); }));
}

// The payee as the group's descriptions print it: the name most of them
// give (the latest on a tie), in the form with the most capitals, as a
// PDF's "EE Limited" says more than a CSV's "EE LIMITED" read as "Ee
// Limited". Empty when no description names a payee.
using PayeeNames = QHash<QString, QString>; // description -> payee name

QString printedName(const Group &group, const Household &household, PayeeNames &names)
{
    struct Form {
        int count = 0;
        int latest = 0; // place of its latest transaction in the group
        QString shown;
    };
    QHash<QString, Form> forms;
    for (int place = 0; place < int(group.indices.size()); ++place) {
        const QString &description = household.transactions[group.indices[place]].description;
        auto name = names.constFind(description);
        if (name == names.constEnd())
            name = names.insert(description, payeeName(description));
        if (name->isEmpty())
            continue;
        Form &form = forms[name->toLower()];
        ++form.count;
        form.latest = place;
        if (form.shown.isEmpty() || capitals(*name) > capitals(form.shown))
            form.shown = *name;
    }
    const Form *best = nullptr;
    for (const Form &form : std::as_const(forms)) {
        if (!best || form.count > best->count || (form.count == best->count && form.latest > best->latest))
            best = &form;
    }
    return best ? best->shown : QString();
}

// How far apart two days of the month are, counted round the month end:
// the 31st and the 1st are a day apart.
int daysApartInMonth(int a, int b)
{
    const int gap = std::abs(a - b);
    return std::min(gap, 31 - gap);
}

int medianDay(const std::vector<Payment> &payments)
{
    std::vector<int> days;
    days.reserve(payments.size());
    for (const Payment &p : payments)
        days.push_back(p.date.day());
    std::sort(days.begin(), days.end());
    return days[(days.size() - 1) / 2];
}

// The date of `day` (cut to the month's length) nearest to `paid`: in its
// month, the month before or the month after.
QDate nearestDue(const QDate &paid, int day)
{
    QDate nearest;
    for (int offset : {-1, 0, 1}) {
        const QDate month = QDate(paid.year(), paid.month(), 1).addMonths(offset);
        const QDate due(month.year(), month.month(), std::min(day, month.daysInMonth()));
        if (!nearest.isValid() || std::abs(paid.daysTo(due)) < std::abs(paid.daysTo(nearest)))
            nearest = due;
    }
    return nearest;
}

bool bankHolidayBetween(QDate a, QDate b)
{
    if (b < a)
        std::swap(a, b);
    for (QDate day = a; day <= b; day = day.addDays(1)) {
        if (isUkBankHoliday(day))
            return true;
    }
    return false;
}

enum class OnTime { No, Yes, MovedForHoliday };

// A payment within a few days of its due date is on time, as weekends move
// it; one up to a week away is on time when a bank holiday lies between.
OnTime timeliness(const QDate &paid, const QDate &due)
{
    const qint64 off = std::abs(paid.daysTo(due));
    if (off <= monthlyDaySlack)
        return OnTime::Yes;
    if (off <= holidayMoveDays && bankHolidayBetween(paid, due))
        return OnTime::MovedForHoliday;
    return OnTime::No;
}

// The day of the month `day` (cut to its length) in the month of index
// year * 12 + month.
QDate dueInMonth(int monthIndex, int day)
{
    const QDate first((monthIndex - 1) / 12, (monthIndex - 1) % 12 + 1, 1);
    return QDate(first.year(), first.month(), std::min(day, first.daysInMonth()));
}

// How far from its due day a monthly payment may be paid: a few days, a
// week around a bank holiday.
qint64 dueReach(const QDate &due)
{
    return bankHolidayBetween(due.addDays(-holidayMoveDays), due.addDays(holidayMoveDays)) ? holidayMoveDays
                                                                                          : monthlyDaySlack;
}

// Whether no month between two months of a series due on `day` is judged:
// the files leave out a day within each one's reach of its due day (a
// week's around a bank holiday), so its payment may lie in a statement
// that was never imported.
bool monthsUnjudged(int afterMonth, int beforeMonth, int day, const CoveredDays &covered)
{
    for (int month = afterMonth + 1; month < beforeMonth; ++month) {
        const QDate due = dueInMonth(month, day);
        const qint64 reach = dueReach(due);
        if (covered.coversAll(due.addDays(-reach), due.addDays(reach)))
            return false;
    }
    return true;
}

// One payment for each month in turn, each on time for the series' day
// (the median day of the month), but for months the files do not cover;
// two of them at least in months in turn, as a gap shows no rhythm.
// Between payments of months in turn neither moved for a holiday a
// month's gap holds. The day is the latest payment's, or the series' own
// when the latest was moved for a holiday.
std::optional<int> monthlyDay(const std::vector<Payment> &payments, const CoveredDays &covered)
{
    const int day = medianDay(payments);
    int previousMonth = 0;
    bool previousMoved = false;
    bool monthsInTurn = false;
    for (size_t i = 0; i < payments.size(); ++i) {
        const QDate due = nearestDue(payments[i].date, day);
        const OnTime onTime = timeliness(payments[i].date, due);
        if (onTime == OnTime::No)
            return std::nullopt;
        const bool moved = onTime == OnTime::MovedForHoliday;
        const int month = due.year() * 12 + due.month();
        if (i > 0) {
            const qint64 gap = payments[i - 1].date.daysTo(payments[i].date);
            const bool monthGap = gap >= monthlyBand.shortest && gap <= monthlyBand.longest;
            if (month == previousMonth + 1) {
                if (!monthGap && !moved && !previousMoved)
                    return std::nullopt;
                monthsInTurn = true;
            } else if (month < previousMonth + 1 || !monthsUnjudged(previousMonth, month, day, covered)) {
                return std::nullopt;
            }
        }
        previousMonth = month;
        previousMoved = moved;
    }
    if (payments.size() > 1 && !monthsInTurn)
        return std::nullopt;
    return previousMoved ? day : payments.back().date.day();
}

// Whether payments of the band's rhythm may have fallen between `from`
// and `to` on days no file covers: a chain of the band's intervals from
// one to the other, each payment between on such a day.
bool bridged(const QDate &from, const QDate &to, const Band &band, const CoveredDays &covered)
{
    const qint64 gap = from.daysTo(to);
    if (gap < band.shortest || !covered.gapBetween(from, to))
        return false;
    std::vector<bool> reached(size_t(gap) + 1);
    reached[0] = true;
    for (qint64 d = 0; d < gap; ++d) {
        if (!reached[size_t(d)] || (d > 0 && covered.covers(from.addDays(d))))
            continue;
        for (qint64 step = band.shortest; step <= band.longest && d + step <= gap; ++step)
            reached[size_t(d + step)] = true;
    }
    return reached[size_t(gap)];
}

// Whether a series last paid on `latest` goes on, where the files leave
// days out between it and the newest day they hold: none of its payments
// falls due after it on days they cover. A monthly series goes on until a
// month's due day and the days around it are covered without a payment;
// another while the days covered since are no more than half a period
// over one.
bool goesOn(const QDate &latest, const Rhythm &rhythm, const QDate &newest, const CoveredDays &covered)
{
    if (!rhythm.band->monthly)
        return 2 * covered.daysCovered(latest.addDays(1), newest) <= 3 * rhythm.band->period;
    const QDate due = nearestDue(latest, rhythm.day);
    for (int month = due.year() * 12 + due.month() + 1;; ++month) {
        const QDate next = dueInMonth(month, rhythm.day);
        const qint64 reach = dueReach(next);
        if (next.addDays(reach) > newest)
            return true;
        if (covered.coversAll(next.addDays(-reach), next.addDays(reach)))
            return false;
    }
}

Rhythm rhythmOf(const std::vector<Payment> &payments, const CoveredDays &covered)
{
    if (payments.size() < 2)
        return {};
    for (const Band &band : bands) {
        if (band.monthly) {
            if (const std::optional<int> day = monthlyDay(payments, covered))
                return {&band, *day};
            continue;
        }
        // Every interval of the band, or bridged over days no file covers;
        // one of them at least of the band itself.
        bool fits = true;
        bool shown = false;
        for (size_t i = 1; i < payments.size() && fits; ++i) {
            const qint64 gap = payments[i - 1].date.daysTo(payments[i].date);
            const bool inBand = gap >= band.shortest && gap <= band.longest;
            shown = shown || inBand;
            fits = inBand || bridged(payments[i - 1].date, payments[i].date, band, covered);
        }
        if (fits && shown)
            return {&band, payments.back().date.day()};
    }
    return {};
}

// Every amount within the spread of the median; exact in integers (twice the
// median keeps an even count's middle pair whole).
bool amountsSteady(const std::vector<Payment> &payments)
{
    std::vector<Pence> amounts;
    amounts.reserve(payments.size());
    for (const Payment &p : payments)
        amounts.push_back(p.amount);
    std::sort(amounts.begin(), amounts.end());
    const size_t n = amounts.size();
    const Pence twiceMedian = n % 2 ? 2 * amounts[n / 2] : amounts[n / 2 - 1] + amounts[n / 2];
    return std::all_of(amounts.begin(), amounts.end(), [twiceMedian](Pence a) {
        return std::abs(2 * a - twiceMedian) * 100 <= amountSpreadPercent * twiceMedian;
    });
}

bool isCurrentPlanItem(const Item &item)
{
    return item.current() && (item.kind == itemKind::bill || item.kind == itemKind::income);
}

// The current bills and income, and those of them holding each payee key.
struct Coverage {
    QHash<QString, std::vector<const Item *>> billKeys;
    QHash<QString, std::vector<const Item *>> incomeKeys;
    QSet<qint64> planItems;
};

Coverage coverageOf(const Household &household)
{
    Coverage coverage;
    for (const Item &item : household.items) {
        if (!isCurrentPlanItem(item) || !item.id)
            continue;
        coverage.planItems.insert(*item.id);
        if (!item.statement_keys)
            continue;
        auto &keys = item.kind == itemKind::income ? coverage.incomeKeys : coverage.billKeys;
        for (const QString &key : *item.statement_keys)
            keys[key].push_back(&item);
    }
    return coverage;
}

const QHash<QString, std::vector<const Item *>> &heldKeys(const Group &group, const Coverage &coverage)
{
    return group.income ? coverage.incomeKeys : coverage.billKeys;
}

bool mostlyMatched(const Group &group, const Household &household, const Coverage &coverage)
{
    size_t matched = 0;
    for (int index : group.indices) {
        const auto &match = household.transactions[index].match;
        if (match && coverage.planItems.contains(*match))
            ++matched;
    }
    return matched * 2 >= group.indices.size();
}

bool covered(const Group &group, const Household &household, const Coverage &coverage)
{
    const auto &keys = heldKeys(group, coverage);
    if (std::any_of(group.keys.cbegin(), group.keys.cend(), [&keys](const QString &key) { return keys.contains(key); }))
        return true;
    return mostlyMatched(group, household, coverage);
}

std::vector<Payment> paymentsOf(const Group &group, const Household &household)
{
    std::vector<Payment> payments;
    for (int index : group.indices) {
        const Transaction &tx = household.transactions[index];
        const QDate date = QDate::fromString(tx.date, Qt::ISODate);
        const Pence amount = tx.amount < 0 ? -tx.amount : tx.amount;
        if (!payments.empty() && payments.back().date == date) {
            payments.back().amount += amount;
            payments.back().lastIndex = index;
            ++payments.back().transactions;
        } else {
            payments.push_back({date, amount, index, 1});
        }
    }
    return payments;
}

// Whether a payment moves the household's money between the account and
// one of its own pots, spaces or vaults, as app banks call the savings
// they keep inside an account: neither a bill nor income. Their exports
// name the pot and the word ("Gwyliau pot", "Pot transfer"); a space or a
// vault is named in a transfer's words ("Transfer to Holiday Space", "To
// GBP Savings vault"), as a shop of the word ("SPACE NK", "STORAGE SPACE")
// is not.
bool movesOwnMoney(const QString &description)
{
    QStringList tokens = descriptionTokens(description);
    // The code a type column added, a reference number: "Gwyliau pot TFR".
    while (!tokens.isEmpty()
           && (isPaymentTypeCode(tokens.back())
               || std::any_of(tokens.back().cbegin(), tokens.back().cend(), [](QChar c) { return c.isDigit(); })))
        tokens.removeLast();
    if (tokens.isEmpty())
        return false;
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] == QLatin1String("POT") && tokens[i + 1] == QLatin1String("TRANSFER"))
            return true;
    }
    const QString &last = tokens.back();
    if (last == QLatin1String("POT") || last == QLatin1String("POTS"))
        return true;
    if (last != QLatin1String("SPACE") && last != QLatin1String("SPACES") && last != QLatin1String("VAULT")
        && last != QLatin1String("VAULTS"))
        return false;
    const auto transferWords = [&tokens](qsizetype at) {
        return at + 1 < tokens.size()
            && (tokens[at + 1] == QLatin1String("TO") || tokens[at + 1] == QLatin1String("FROM"))
            && (tokens[at] == QLatin1String("TRANSFER") || tokens[at] == QLatin1String("MOVED"));
    };
    if (tokens.front() == QLatin1String("TO") || tokens.front() == QLatin1String("FROM"))
        return true;
    for (qsizetype i = 0; i + 2 < tokens.size(); ++i) {
        if (transferWords(i))
            return true;
    }
    return false;
}

bool isStandingPayment(const QString &type)
{
    return type == methodWord::directDebit || type == methodWord::standingOrder;
}

// The groups of the account's own payments: those of another account's
// file saved to it (the partner's, the savings account's, the card's) are
// no part of its plan, nor are moves to and from its own pots.
std::vector<Group> groupsOf(const Household &household, qint64 account, QDate *newest, QDate *oldest)
{
    const OwnPayments owned(household);
    std::vector<int> own;
    for (int i = 0; i < int(household.transactions.size()); ++i) {
        const Transaction &tx = household.transactions[i];
        if (tx.account == account && owned.own(tx))
            own.push_back(i);
    }
    if (own.empty())
        return {};
    *oldest = QDate::fromString(household.transactions[own.front()].date, Qt::ISODate);
    *newest = QDate::fromString(household.transactions[own.back()].date, Qt::ISODate);
    const QString cutoff = newest->addDays(-historyWindowDays).toString(Qt::ISODate);

    // Statements repeat the same few descriptions many times.
    QHash<QString, QString> keys;
    std::map<std::pair<QString, bool>, std::vector<int>> byKey;
    for (int i : own) {
        const Transaction &tx = household.transactions[i];
        if (tx.amount == 0 || tx.date < cutoff)
            continue;
        auto found = keys.constFind(tx.description);
        if (found == keys.constEnd())
            found = keys.insert(tx.description, movesOwnMoney(tx.description) ? QString() : payeeKey(tx.description));
        if (found->isEmpty())
            continue;
        byKey[{*found, tx.amount > 0}].push_back(i);
    }
    std::vector<Group> groups;
    groups.reserve(byKey.size());
    for (auto &[id, indices] : byKey)
        groups.push_back({id.first, QStringList{id.first}, id.second, std::move(indices), {}});
    return groups;
}

Pence medianAmount(const Group &group, const Household &household)
{
    std::vector<Pence> amounts;
    amounts.reserve(group.indices.size());
    for (int index : group.indices)
        amounts.push_back(std::abs(household.transactions[index].amount));
    std::nth_element(amounts.begin(), amounts.begin() + amounts.size() / 2, amounts.end());
    return amounts[amounts.size() / 2];
}

int medianDayOf(const Group &group, const Household &household)
{
    std::vector<int> days;
    days.reserve(group.indices.size());
    for (int index : group.indices)
        days.push_back(QDate::fromString(household.transactions[index].date, Qt::ISODate).day());
    std::nth_element(days.begin(), days.begin() + days.size() / 2, days.end());
    return days[days.size() / 2];
}

// Whether two amounts lie within the spread of the larger.
bool alikeAmounts(Pence a, Pence b)
{
    return std::abs(a - b) * 100 <= amountSpreadPercent * std::max(a, b);
}

// A council's name as a place and a form of council, so that "WYREDALE DC"
// and "WYREDALE DISTRICT COUNCIL" read alike: `form` is the form's short
// letters ("D" for a district council), empty for "COUNCIL" alone.
struct CouncilName {
    QString place; // its letters alone, in capitals
    QString form;
    qsizetype words = 0; // of the name's tokens, up to the form's end
};

struct CouncilForm {
    std::initializer_list<const char *> words;
    const char *form;
};

// Longest first: "COUNTY BOROUGH COUNCIL" before "BOROUGH COUNCIL".
const CouncilForm councilForms[] = {
    {{"METROPOLITAN", "BOROUGH", "COUNCIL"}, "MB"}, {{"MET", "BOROUGH", "COUNCIL"}, "MB"},
    {{"METROPOLITAN", "DISTRICT", "COUNCIL"}, "MD"}, {{"LONDON", "BOROUGH", "COUNCIL"}, "LB"},
    {{"ROYAL", "BOROUGH", "COUNCIL"}, "RB"},         {{"COUNTY", "BOROUGH", "COUNCIL"}, "CB"},
    {{"DISTRICT", "COUNCIL"}, "D"},                  {{"BOROUGH", "COUNCIL"}, "B"},
    {{"CITY", "COUNCIL"}, "C"},                      {{"COUNTY", "COUNCIL"}, "C"},
    {{"COUNCIL"}, ""},
};

// The short forms councils print ("M.B.C." reads as "MBC"); a city's and a
// county's council are both "CC".
const std::pair<const char *, const char *> councilInitials[] = {
    {"DC", "D"}, {"BC", "B"}, {"CC", "C"}, {"MBC", "MB"}, {"MDC", "MD"}, {"LBC", "LB"}, {"RBC", "RB"}, {"CBC", "CB"},
};

// The form of council that the tokens from `at` print, if any, and the
// number of tokens it takes.
std::optional<std::pair<QString, qsizetype>> councilFormAt(const QStringList &tokens, qsizetype at)
{
    for (const CouncilForm &candidate : councilForms) {
        const qsizetype n = qsizetype(candidate.words.size());
        if (at + n > tokens.size())
            continue;
        qsizetype i = at;
        if (std::all_of(candidate.words.begin(), candidate.words.end(),
                        [&](const char *word) { return tokens[i++] == QLatin1String(word); }))
            return std::pair(QString::fromLatin1(candidate.form), n);
    }
    QString initials = tokens[at];
    for (qsizetype i = at + 1; initials.size() == i - at && i < tokens.size() && tokens[i].size() == 1; ++i)
        initials += tokens[i];
    for (const auto &[letters, form] : councilInitials) {
        if (initials == QLatin1String(letters))
            return std::pair(QString::fromLatin1(form), tokens[at].size() == initials.size() ? 1 : initials.size());
    }
    return std::nullopt;
}

// The council a payee name names, if any: a place of letters, then a form
// of council; what follows (a council tax reference) is no part of it.
std::optional<CouncilName> councilName(const QString &name)
{
    const QStringList tokens = payeeNameTokens(name);
    for (qsizetype at = 1; at < tokens.size(); ++at) {
        const std::optional<std::pair<QString, qsizetype>> form = councilFormAt(tokens, at);
        if (!form)
            continue;
        const QString place = tokens.mid(0, at).join(QString());
        const bool letters = std::all_of(place.cbegin(), place.cend(), [](QChar c) { return c.isLetter(); });
        if (!letters || place.size() < 3)
            return std::nullopt;
        return CouncilName{place, form->first, at + form->second};
    }
    return std::nullopt;
}

bool sameCouncil(const CouncilName &a, const CouncilName &b)
{
    return a.place == b.place && (a.form == b.form || a.form.isEmpty() || b.form.isEmpty());
}

// Whether a word is a payer's short code, as lenders, water companies and
// licensing bodies print after their names ("MTG", "WTR", "MBP TVL"): two
// to four letters and no vowel among them, where a word of a name has one
// ("GYM", "ISA", "POL"). Welsh spells vowels with W after a consonant
// ("CWM", "DWR"); a code's W leads it ("WTR"). Some bodies are known by
// letters alone, and those are their names ("West Herts Hospitals NHS").
bool isShortCode(const QString &word)
{
    static const QSet<QString> nameLetters = {QStringLiteral("NHS"), QStringLiteral("TV"),   QStringLiteral("BT"),
                                              QStringLiteral("BBC"), QStringLiteral("TFL"),  QStringLiteral("GP"),
                                              QStringLiteral("HMRC"), QStringLiteral("DVLA")};
    if (word.size() < 2 || word.size() > 4 || nameLetters.contains(word.toUpper()))
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word[i].toUpper();
        if (c.unicode() < 'A' || c.unicode() > 'Z')
            return false;
        if (QStringLiteral("AEIOUY").contains(c))
            return false;
        if (c == QLatin1Char('W') && i > 0)
            return false;
    }
    return true;
}

// A name without the short codes printed after it, where two words of the
// name are left before them: "Harbwr Home Loans Mtg" is "Harbwr Home
// Loans", as "Now Tv" stays itself.
QString withoutTrailingCodes(const QString &name)
{
    QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype kept = words.size();
    while (kept > 2 && isShortCode(words[kept - 1]))
        --kept;
    if (kept == words.size())
        return name;
    return words.mid(0, kept).join(QLatin1Char(' '));
}

// The key in title case when no description names a payee; a council's
// name ends with its form, as what follows is its reference ("Wyredale
// District Council Ct"); a payer's short code after a name is no part of
// it.
QString groupName(const Group &group, const Household &household, PayeeNames &names)
{
    const QString name = printedName(group, household, names);
    if (name.isEmpty())
        return titleCase(group.key);
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const std::optional<CouncilName> council = councilName(name);
    if (council && descriptionTokens(name).size() == words.size())
        return words.mid(0, council->words).join(QLatin1Char(' '));
    return withoutTrailingCodes(name);
}

// Joins of groups into one payee, as disjoint sets.
class Joins {
public:
    explicit Joins(size_t size) : m_parent(size)
    {
        for (size_t i = 0; i < size; ++i)
            m_parent[i] = i;
    }
    size_t root(size_t i)
    {
        while (m_parent[i] != i)
            i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }
    void join(size_t a, size_t b) { m_parent[root(b)] = root(a); }

private:
    std::vector<size_t> m_parent;
};

// What the payee names of one group's descriptions say.
struct GroupNames {
    QSet<QString> comparable;          // every name, as comparablePayeeName gives it
    std::vector<CouncilName> councils; // every council they name
};

// What a payee name gives for joining, worked out once per name.
struct NameFacts {
    QString comparable;
    std::optional<CouncilName> council;
};
using NameFactsCache = QHash<QString, NameFacts>;

GroupNames groupNames(const Group &group, const Household &household, PayeeNames &names, NameFactsCache &facts)
{
    GroupNames out;
    const QString *previous = nullptr;
    for (int index : group.indices) {
        const QString &description = household.transactions[index].description;
        if (previous && *previous == description)
            continue;
        previous = &description;
        auto name = names.constFind(description);
        if (name == names.constEnd())
            name = names.insert(description, payeeName(description));
        if (name->isEmpty())
            continue;
        auto fact = facts.constFind(*name);
        if (fact == facts.constEnd())
            fact = facts.insert(*name, NameFacts{comparablePayeeName(*name), councilName(*name)});
        out.comparable.insert(fact->comparable);
        if (fact->council && std::none_of(out.councils.begin(), out.councils.end(), [&](const CouncilName &c) {
                return c.place == fact->council->place && c.form == fact->council->form;
            }))
            out.councils.push_back(*fact->council);
    }
    return out;
}

// Whether two groups' payments together are one monthly series: a
// council's short name in an export beside its long name in the
// statements, one month's payment moved for a holiday.
bool oneMonthlySeries(const Group &a, const Group &b, const Household &household, const CoveredDays &covered)
{
    Group both{a.key, {}, a.income, a.indices, {}};
    both.indices.insert(both.indices.end(), b.indices.begin(), b.indices.end());
    std::sort(both.indices.begin(), both.indices.end()); // household.transactions is by (date, id)
    return monthlyDay(paymentsOf(both, household), covered).has_value();
}

// One payee's payments fall into several keys when its files word them
// differently: a PDF's "DIRECT DEBIT TO HOLMEBRIDGE BOROUGH COUNCIL REF CT
// 30561234" beside its CSV's "HOLMEBRIDGE BOROUGH COUNCIL", a month's
// "SALARY NOV" beside the next month's, a standing order's "CAE DU NURSERY
// Standing Order Ref TREHARNE ELI" beside "CAE DU NURSERY". Groups any of
// whose descriptions name the same payee (whatever their punctuation,
// spacing and company form: "E.ON NEXT" in a PDF, "EON NEXT LTD" in a CSV;
// a reference or a holder's name after "Ref" is no part of the name), of
// the same kind and of alike amounts, are one group; two payments to one
// payee of unlike amounts (rent and a loan to one landlord) stay two, and
// payees sharing a word are not one ("SKY", "SKY BET"). A council's short
// and long names ("WYREDALE DC", "WYREDALE DISTRICT COUNCIL", "WYREDALE
// CNCL") are one payee where they are paid one amount on one day of the
// month, or make one monthly series together. The joined group
// keeps every key, and its id is fixed by the shortest (then the first) of
// them, the one of its plainest wording. Where the joined group is no
// regular payment, its parts are still looked at one by one: an extra
// payment of a like amount to a monthly payee must not hide it.
std::vector<Group> joinedByPayee(std::vector<Group> groups, const Household &household, PayeeNames &names,
                                 const CoveredDays &covered)
{
    std::vector<Pence> amounts;
    std::vector<GroupNames> named;
    NameFactsCache facts;
    amounts.reserve(groups.size());
    named.reserve(groups.size());
    for (const Group &group : groups) {
        amounts.push_back(medianAmount(group, household));
        named.push_back(groupNames(group, household, names, facts));
    }
    Joins joins(groups.size());

    std::map<std::pair<bool, QString>, std::vector<size_t>> byName;
    for (size_t i = 0; i < groups.size(); ++i) {
        for (const QString &name : std::as_const(named[i].comparable)) {
            if (!name.isEmpty())
                byName[{groups[i].income, name}].push_back(i);
        }
    }
    for (auto &[name, members] : byName) {
        if (members.size() < 2)
            continue;
        std::vector<std::pair<Pence, size_t>> byAmount;
        for (size_t i : members)
            byAmount.emplace_back(amounts[i], i);
        std::sort(byAmount.begin(), byAmount.end());
        auto [headAmount, head] = byAmount.front();
        for (size_t m = 1; m < byAmount.size(); ++m) {
            const auto [amount, i] = byAmount[m];
            if (alikeAmounts(headAmount, amount)) {
                joins.join(head, i);
            } else {
                head = i;
                headAmount = amount;
            }
        }
    }

    std::map<std::pair<bool, QString>, std::vector<std::pair<size_t, const CouncilName *>>> byPlace;
    for (size_t i = 0; i < groups.size(); ++i) {
        for (const CouncilName &council : named[i].councils)
            byPlace[{groups[i].income, council.place}].emplace_back(i, &council);
    }
    for (auto &[place, members] : byPlace) {
        for (size_t m = 0; m < members.size(); ++m) {
            for (size_t n = m + 1; n < members.size(); ++n) {
                const auto [a, aName] = members[m];
                const auto [b, bName] = members[n];
                if (a == b || joins.root(a) == joins.root(b) || amounts[a] != amounts[b] || !sameCouncil(*aName, *bName))
                    continue;
                const int apart = daysApartInMonth(medianDayOf(groups[a], household), medianDayOf(groups[b], household));
                if (apart <= monthlyDaySlack || oneMonthlySeries(groups[a], groups[b], household, covered))
                    joins.join(a, b);
            }
        }
    }

    std::map<size_t, std::vector<size_t>> members;
    for (size_t i = 0; i < groups.size(); ++i)
        members[joins.root(i)].push_back(i);
    std::vector<Group> joined;
    joined.reserve(members.size());
    for (auto &[root, indices] : members) {
        Group group = groups[indices.front()];
        if (indices.size() > 1) {
            group.parts.push_back(groups[indices.front()]);
            for (size_t m = 1; m < indices.size(); ++m) {
                const Group &from = groups[indices[m]];
                group.parts.push_back(from);
                group.keys += from.keys;
                group.indices.insert(group.indices.end(), from.indices.begin(), from.indices.end());
            }
        }
        std::sort(group.indices.begin(), group.indices.end()); // household.transactions is by (date, id)
        group.keys.sort();
        group.keys.removeDuplicates();
        group.key = *std::min_element(group.keys.cbegin(), group.keys.cend(), [](const QString &a, const QString &b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        joined.push_back(std::move(group));
    }
    // In the order of their keys, as before any join.
    std::sort(joined.begin(), joined.end(), [](const Group &a, const Group &b) {
        return a.key != b.key ? a.key < b.key : a.income < b.income;
    });
    return joined;
}

// One payee's payments as the regular payments they are: by day of the
// month (the 12th and the 19th are two), then by amount (14.00 and 26.50
// on one day are two), each a group of its own under the payee's keys.
std::vector<Group> strandsOf(const Group &group, const Household &household)
{
    std::vector<std::pair<int, int>> byDay; // (day of the month, index)
    byDay.reserve(group.indices.size());
    for (int index : group.indices)
        byDay.emplace_back(QDate::fromString(household.transactions[index].date, Qt::ISODate).day(), index);
    std::sort(byDay.begin(), byDay.end());
    std::vector<std::vector<int>> days;
    for (size_t i = 0; i < byDay.size(); ++i) {
        if (i == 0 || byDay[i].first - byDay[i - 1].first > monthlyDaySlack)
            days.emplace_back();
        days.back().push_back(byDay[i].second);
    }
    // Round the month end: the 31st and the 1st are one day moved.
    if (days.size() > 1 && daysApartInMonth(byDay.front().first, byDay.back().first) <= monthlyDaySlack) {
        days.front().insert(days.front().end(), days.back().begin(), days.back().end());
        days.pop_back();
    }
    std::vector<Group> strands;
    for (std::vector<int> &indices : days) {
        std::sort(indices.begin(), indices.end(), [&household](int a, int b) {
            return std::abs(household.transactions[a].amount) < std::abs(household.transactions[b].amount);
        });
        size_t first = 0;
        for (size_t i = 1; i <= indices.size(); ++i) {
            if (i < indices.size()
                && alikeAmounts(std::abs(household.transactions[indices[i - 1]].amount),
                                std::abs(household.transactions[indices[i]].amount)))
                continue;
            Group strand{group.key, group.keys, group.income, {indices.begin() + first, indices.begin() + i}, {}};
            std::sort(strand.indices.begin(), strand.indices.end());
            strands.push_back(std::move(strand));
            first = i;
        }
    }
    return strands;
}

// Days on which the payee was paid in more than one strand.
int sharedDays(const std::vector<Group> &strands, const Household &household)
{
    QHash<QString, int> strandOfDay;
    QSet<QString> shared;
    for (int s = 0; s < int(strands.size()); ++s) {
        for (int index : strands[s].indices) {
            const QString &date = household.transactions[index].date;
            const auto found = strandOfDay.constFind(date);
            if (found == strandOfDay.constEnd())
                strandOfDay.insert(date, s);
            else if (*found != s)
                shared.insert(date);
        }
    }
    return int(shared.size());
}

// The account's files by how many of its own payments each saved; "" for
// payments of no file.
using FileWeights = QHash<QString, qint64>;

FileWeights fileWeights(const Household &household, qint64 account)
{
    const OwnPayments owned(household);
    FileWeights weights;
    for (const Transaction &tx : household.transactions) {
        if (tx.account == account && owned.own(tx))
            ++weights[tx.file_hash.value_or(QString())];
    }
    return weights;
}

// One account's files never save one payment twice: where two of them
// print it, the commit keeps it once. So a payee paid on one day in
// payments two files saved is paid from two accounts (the joint account
// and the partner's, where her file is not told apart), and the day holds
// the payments of one file alone: the one that saved most of the
// account's payments, else the first by its hash.
void keepOneFileADay(Group &group, const Household &household, const FileWeights &weights)
{
    std::vector<int> kept;
    kept.reserve(group.indices.size());
    for (size_t first = 0; first < group.indices.size();) {
        const QString &date = household.transactions[group.indices[first]].date;
        size_t end = first + 1;
        while (end < group.indices.size() && household.transactions[group.indices[end]].date == date)
            ++end;
        QString chosen = household.transactions[group.indices[first]].file_hash.value_or(QString());
        for (size_t i = first + 1; i < end; ++i) {
            const QString file = household.transactions[group.indices[i]].file_hash.value_or(QString());
            const qint64 weight = weights.value(file);
            const qint64 chosenWeight = weights.value(chosen);
            if (weight > chosenWeight || (weight == chosenWeight && file < chosen))
                chosen = file;
        }
        for (size_t i = first; i < end; ++i) {
            if (household.transactions[group.indices[i]].file_hash.value_or(QString()) == chosen)
                kept.push_back(group.indices[i]);
        }
        first = end;
    }
    group.indices = std::move(kept);
}

// Days between a frequency's payments, for telling which of two fits best.
qint64 periodOf(const QString &frequency)
{
    for (const Band &band : bands) {
        if (frequency == QLatin1String(band.frequency))
            return band.period;
    }
    return 0;
}

// A group's payments and how they recur; `rhythm.band` is null when they
// are no regular payment (too few, or amounts all over the place),
// whether or not they still go on.
struct Series {
    std::vector<Payment> payments;
    Rhythm rhythm;
    bool current = false; // the last payment is recent enough to go on
};

} // namespace

QString candidateId(qint64 account, const QString &kind, const QString &payeeKey)
{
    const QByteArray seed = "tallowmere-candidate-v1\n" + QByteArray::number(account) + '\n'
        + kind.toUtf8() + '\n' + payeeKey.toUtf8();
    const QByteArray hex = QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("c-") + QString::fromLatin1(hex.left(20));
}

std::vector<FoundPayment> discoverRegularPayments(const Household &household, qint64 account,
                                                  const std::vector<DaySpan> &fileDays)
{
    QDate newest;
    QDate oldest;
    PayeeNames names;
    const CoveredDays fileCover(fileDays);
    std::vector<Group> groups =
        joinedByPayee(groupsOf(household, account, &newest, &oldest), household, names, fileCover);
    const FileWeights weights = fileWeights(household, account);
    for (Group &group : groups) {
        keepOneFileADay(group, household, weights);
        for (Group &part : group.parts)
            keepOneFileADay(part, household, weights);
    }
    const Coverage coverage = coverageOf(household);

    auto seriesOf = [&](const Group &group) {
        Series series;
        series.payments = paymentsOf(group, household);
        const Payment &latest = series.payments.back();
        Rhythm rhythm = rhythmOf(series.payments, fileCover);
        if (rhythm.band && qint64(series.payments.size()) < rhythm.band->minPayments)
            rhythm = {};
        if (!rhythm.band && series.payments.size() == 1 && !group.income
            && oldest.daysTo(latest.date) < singlePaymentHistoryDays
            && isStandingPayment(paymentType(household.transactions[latest.lastIndex].description)))
            rhythm = {&monthlyBand, latest.date.day()};
        if (!rhythm.band || !amountsSteady(series.payments))
            return series;
        series.rhythm = rhythm;
        series.current = 2 * latest.date.daysTo(newest) <= 3 * rhythm.band->period
            || (fileCover.gapBetween(latest.date, newest) && goesOn(latest.date, rhythm, newest, fileCover));
        return series;
    };

    std::vector<FoundPayment> found;
    // The candidate of a regular payment; a payee's second and later
    // strands (by amount) take an id of their own.
    auto offer = [&](const Group &group, const Series &series, int strand) {
        const Payment &latest = series.payments.back();
        const bool variable = std::any_of(series.payments.begin(), series.payments.end(),
                                          [&](const Payment &p) { return p.amount != latest.amount; });
        FoundPayment payment;
        RecurringCandidate &c = payment.candidate;
        c.kind = group.income ? QStringLiteral("income") : QStringLiteral("bill");
        c.id = candidateId(account, c.kind, strand == 0 ? group.key : group.key + QStringLiteral("\n%1").arg(strand + 1));
        c.name = groupName(group, household, names);
        c.amount = latest.amount;
        c.day = series.rhythm.day;
        c.frequency = QString::fromLatin1(series.rhythm.band->frequency);
        c.last_date = latest.date.toString(Qt::ISODate);
        c.count = qint64(series.payments.size());
        c.variable = variable;
        payment.key = group.key;
        payment.keys = group.keys;
        payment.firstDate = series.payments.front().date.toString(Qt::ISODate);
        payment.paymentType = paymentType(household.transactions[latest.lastIndex].description);
        payment.transactionIds.reserve(group.indices.size());
        for (int index : group.indices)
            payment.transactionIds.push_back(household.transactions[index].id);
        found.push_back(std::move(payment));
    };

    // A strand shares its payee's keys with the others, so a record
    // holding them covers it only when of its amount and day.
    auto strandCovered = [&](const Group &strand, const Series &series) {
        const auto &keys = heldKeys(strand, coverage);
        for (const QString &key : strand.keys) {
            for (const Item *item : keys.value(key)) {
                const bool amount = !item->amount || alikeAmounts(std::abs(*item->amount), series.payments.back().amount);
                const bool day = !item->day || daysApartInMonth(int(*item->day), series.rhythm.day) <= monthlyDaySlack;
                if (amount && day)
                    return true;
            }
        }
        return mostlyMatched(strand, household, coverage);
    };

    // Two regular payments to one payee of unlike amounts, each steady on
    // its own day, are two: on the 12th and the 19th they are no rhythm
    // together, on one day they add up to one payment that is none of
    // them. Offered as such when at least two strands of several payments
    // recur and none is irregular, as spending at one shop is; and,
    // where the whole is a rhythm, only when the strands share days.
    auto offerStrands = [&](const Group &group, bool wholeRecurs) {
        std::vector<Group> strands = strandsOf(group, household);
        if (strands.size() < 2 || (wholeRecurs && sharedDays(strands, household) < 2))
            return false;
        std::vector<std::pair<Group, Series>> recurring;
        for (Group &strand : strands) {
            Series series = seriesOf(strand);
            // A single payment is no rhythm of its own here: two payments
            // a week apart on a fresh statement are no two monthly bills.
            if (series.payments.size() < 2)
                continue;
            if (!series.rhythm.band)
                return false;
            recurring.emplace_back(std::move(strand), std::move(series));
        }
        if (recurring.size() < 2)
            return false;
        std::sort(recurring.begin(), recurring.end(), [](const auto &a, const auto &b) {
            return a.second.payments.back().amount > b.second.payments.back().amount;
        });
        for (int s = 0; s < int(recurring.size()); ++s) {
            const auto &[strand, series] = recurring[s];
            if (series.current && !strandCovered(strand, series))
                offer(strand, series, s);
        }
        return true;
    };

    auto consider = [&](const Group &group) {
        const Series whole = seriesOf(group);
        const bool severalADay = std::any_of(whole.payments.begin(), whole.payments.end(),
                                             [](const Payment &p) { return p.transactions > 1; });
        const qint64 months = whole.payments.front().date.daysTo(whole.payments.back().date) / 30 + 1;
        const bool fewADay = qint64(whole.payments.size()) <= maxContracts * months;
        if ((!whole.rhythm.band || severalADay) && fewADay) {
            if (offerStrands(group, whole.rhythm.band != nullptr))
                return true;
        }
        if (!whole.rhythm.band)
            return false;
        if (whole.current && !covered(group, household, coverage))
            offer(group, whole, 0);
        return true;
    };

    // One payee's candidates of alike amounts at two rhythms (a cafe's
    // coffees on the 5th of each month and on the 20th of a quarter's) are
    // one regular payment at most: the one of more payments, else the more
    // frequent. Two contracts of one rhythm on two days stay two.
    auto onePayeeOnce = [&found](size_t first) {
        std::vector<bool> dropped(found.size() - first, false);
        for (size_t a = first; a < found.size(); ++a) {
            for (size_t b = a + 1; b < found.size(); ++b) {
                const RecurringCandidate &x = found[a].candidate;
                const RecurringCandidate &y = found[b].candidate;
                if (dropped[a - first] || dropped[b - first] || x.frequency == y.frequency
                    || !alikeAmounts(x.amount, y.amount))
                    continue;
                const bool xFits = x.count != y.count ? x.count > y.count
                                                      : periodOf(x.frequency) < periodOf(y.frequency);
                dropped[(xFits ? b : a) - first] = true;
            }
        }
        for (size_t i = found.size(); i-- > first;) {
            if (dropped[i - first])
                found.erase(found.begin() + std::ptrdiff_t(i));
        }
    };

    for (const Group &group : groups) {
        const size_t first = found.size();
        if (!consider(group) && !covered(group, household, coverage)) {
            for (const Group &part : group.parts) {
                if (!covered(part, household, coverage))
                    consider(part);
            }
        }
        onePayeeOnce(first);
    }

    std::sort(found.begin(), found.end(), [](const FoundPayment &a, const FoundPayment &b) {
        const RecurringCandidate &x = a.candidate;
        const RecurringCandidate &y = b.candidate;
        const bool xIncome = x.kind == itemKind::income;
        const bool yIncome = y.kind == itemKind::income;
        if (xIncome != yIncome)
            return xIncome;
        if (x.amount != y.amount)
            return x.amount > y.amount;
        if (x.name != y.name)
            return x.name < y.name;
        return x.id < y.id;
    });
    if (found.size() > size_t(maxCandidates))
        found.resize(maxCandidates);
    return found;
}

std::vector<PlanAddition> planAdditions(const Household &household, qint64 account, const QStringList &selected,
                                        const std::vector<DaySpan> &fileDays)
{
    const std::vector<FoundPayment> found = discoverRegularPayments(household, account, fileDays);
    QHash<QString, const FoundPayment *> byId;
    for (const FoundPayment &payment : found)
        byId.insert(payment.candidate.id, &payment);
    QHash<qint64, const Transaction *> transactions;
    for (const Transaction &tx : household.transactions)
        transactions.insert(tx.id, &tx);
    const std::optional<std::size_t> primary = primaryAccountIndex(household.items);
    const bool fromPrimary = primary && household.items[*primary].id == account;

    std::vector<PlanAddition> additions;
    QSet<QString> done;
    for (const QString &id : selected) {
        const FoundPayment *payment = byId.value(id);
        if (!payment || done.contains(id))
            continue;
        done.insert(id);
        const RecurringCandidate &c = payment->candidate;
        PlanAddition addition;
        Item &item = addition.item;
        item.kind = c.kind;
        item.name = c.name;
        item.amount = c.amount;
        item.day = c.day;
        item.frequency = c.frequency;
        item.start = payment->firstDate;
        item.active = true;
        item.statement_keys = payment->keys;
        if (c.kind == itemKind::bill) {
            item.payment_account = fromPrimary ? QStringLiteral("Bills account") : QStringLiteral("Other bank");
            item.payment_method = payment->paymentType;
            item.bill_type = QStringLiteral("recurring");
        }
        for (qint64 txId : payment->transactionIds) {
            const Transaction *tx = transactions.value(txId);
            if (tx && !tx->match)
                addition.link.push_back(txId);
        }
        additions.push_back(std::move(addition));
    }
    return additions;
}
