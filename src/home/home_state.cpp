/*
 * Turns stored settings, the snapshot and the plan into the values and choices the home screen
 * works with. For the page choice, gateFacts() condenses the records into flags, the two setup
 * tests read those flags, and chooseHomePage() asks the tests in a fixed order. For the month,
 * displayedMonth() prefers the plan's own month, and periodRelation() places it before, at or
 * after the present one. Nothing is cached: apart from the settings and one look at the disk for
 * the dialog folder, results depend on the arguments alone.
 */
#include "home_state.h"

#include "dates.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <limits>

namespace {

// QSettings answers text from the INI backend and typed values from others.
bool readBool(const QSettings &settings, const QString &key, bool fallback)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return fallback;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text == u"true" || text == u"1")
            return true;
        if (text == u"false" || text == u"0")
            return false;
        // Unknown text such as "yes" gives the fallback. QVariant's own toBool() would take it as
        // true, like any text other than empty, "0" or "false".
        return fallback;
    }
    return value.toBool();
}

// Optional sign and ASCII digits only; Qt's own conversions also accept
// surrounding blanks, which a stored id or a plan month never has.
std::optional<qint64> strictWholeNumber(const QString &text)
{
    qsizetype start = 0;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+'))
        start = 1;
    // Catches both empty text and a lone sign.
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    // Digits alone do not guarantee a fit: 9223372036854775808 is one past the largest qint64, and
    // toLongLong() reports it as failed.
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<qint64> wholeNumberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong number = value.toULongLong();
        // A larger unsigned value would turn negative in the conversion below.
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    case QMetaType::QString:
        return strictWholeNumber(value.toString());
    default:
        return std::nullopt;
    }
}

bool hasCurrent(const Snapshot &snapshot, const QString &kind)
{
    for (const Item &item : snapshot.items) {
        if (item.kind == kind && item.current())
            return true;
    }
    return false;
}

} // namespace

QString HomePreferences::statementFolder() const
{
    return m_settings.value(preference::statementFolder).toString();
}

void HomePreferences::setStatementFolder(const QString &folder)
{
    m_settings.setValue(preference::statementFolder, folder);
}

QString statementDialogFolder(const QString &lastFolder, const QString &homeFolder)
{
    // A folder on a drive since unplugged, or deleted, would leave the dialog
    // somewhere arbitrary; the home folder is the known place to start.
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        return lastFolder;
    return homeFolder;
}

QString chosenStatementFolder(const QList<QUrl> &files)
{
    for (const QUrl &file : files) {
        if (file.isLocalFile())
            return QFileInfo(file.toLocalFile()).absolutePath();
    }
    return QString();
}

bool HomePreferences::ledgerDetailed() const
{
    return readBool(m_settings, preference::ledgerDetailed, false);
}

void HomePreferences::setLedgerDetailed(bool on)
{
    m_settings.setValue(preference::ledgerDetailed, on);
}

QString HomePreferences::billSortMode() const
{
    const QVariant value = m_settings.value(preference::billSortMode);
    // A missing key gives an invalid variant, which is no string either, so it takes the default
    // too. Stored text is returned as it is, without a check that it names a known mode.
    if (value.typeId() != QMetaType::QString)
        return defaultBillSortMode;
    return value.toString();
}

void HomePreferences::setBillSortMode(const QString &mode)
{
    m_settings.setValue(preference::billSortMode, mode);
}

bool HomePreferences::noRegularIncome() const
{
    return readBool(m_settings, preference::noRegularIncome, false);
}

void HomePreferences::setNoRegularIncome(bool on)
{
    m_settings.setValue(preference::noRegularIncome, on);
}

bool HomePreferences::setupComplete() const
{
    return readBool(m_settings, preference::setupComplete, false);
}

void HomePreferences::setSetupComplete(bool on)
{
    m_settings.setValue(preference::setupComplete, on);
}

QList<qint64> HomePreferences::billDisplayOrder() const
{
    return billDisplayOrderFrom(m_settings.value(preference::billDisplayOrder));
}

// Ids go in as a list of numbers; billDisplayOrderFrom() also reads them back when the settings
// return them as text.
void HomePreferences::setBillDisplayOrder(const QList<qint64> &ids)
{
    QVariantList list;
    list.reserve(ids.size());
    for (qint64 id : ids)
        list.append(id);
    m_settings.setValue(preference::billDisplayOrder, list);
}

QList<qint64> billDisplayOrderFrom(const QVariant &stored)
{
    QList<qint64> order;
    if (!stored.isValid())
        return order;
    QVariantList elements;
    // Three shapes are accepted: a list of values, a list of texts, and a bare number, which
    // counts as a list of one. Anything else means no stored order.
    if (stored.typeId() == QMetaType::QVariantList) {
        elements = stored.toList();
    } else if (stored.typeId() == QMetaType::QStringList) {
        for (const QString &text : stored.toStringList())
            elements.append(text);
    } else if (wholeNumberOf(stored)) {
        elements.append(stored);
    } else {
        return order;
    }
    for (const QVariant &element : elements) {
        const std::optional<qint64> number = wholeNumberOf(element);
        // One unreadable element discards the whole order: "4", "x", "7" gives an empty list, not
        // 4 and 7.
        if (!number)
            return {};
        order.append(*number);
    }
    return order;
}

// Splits at the dashes and keeps the pieces that are whole numbers, year first: "2024-03" gives 1
// March 2024. Exactly two numbers must remain, so "2024-03-15" gives nothing.
std::optional<QDate> monthFromPlanText(const QString &text)
{
    QList<qint64> numbers;
    for (const QString &piece : text.split(u'-', Qt::SkipEmptyParts)) {
        if (const std::optional<qint64> number = strictWholeNumber(piece))
            numbers.append(*number);
    }
    if (numbers.size() != 2)
        return std::nullopt;
    const qint64 year = numbers.at(0);
    const qint64 month = numbers.at(1);
    // QDate has no year 0 and would take negative years as BC; neither is a
    // month the planner can show.
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        return std::nullopt;
    const QDate date(int(year), int(month), 1);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The store's month steps in both when there is no plan and when the plan's month text cannot be
// read.
QDate displayedMonth(const std::optional<MonthPlan> &plan, QDate storeMonth)
{
    if (plan) {
        if (const std::optional<QDate> month = monthFromPlanText(plan->month))
            return *month;
    }
    return storeMonth;
}

QDate presentMonth(QDate today)
{
    return QDate(today.year(), today.month(), 1);
}

int periodRelation(QDate displayed, QDate present)
{
    // Comparing text works because the keys are fixed in width with the year first: "2024-09"
    // sorts before "2024-10".
    const int order = QString::compare(monthKey(displayed), monthKey(present));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QString periodDetail(int relation)
{
    if (relation > 0)
        return QStringLiteral("Planned amounts are estimates. Paid figures are recorded entries only.");
    if (relation < 0)
        return QStringLiteral("Paid figures are recorded entries. Due amounts are plans; missing statements may leave gaps.");
    return QStringLiteral("Paid figures are recorded so far. Due and remaining amounts use your plan.");
}

// Counts whole months and ignores the day: November 2023 to February 2024 is 1 * 12 + (2 - 11) =
// 3. The result is negative when the store's month lies ahead, and an invalid date gives 0, so no
// move.
int monthsToPresent(QDate storeMonth, QDate present)
{
    if (!storeMonth.isValid() || !present.isValid())
        return 0;
    return (present.year() - storeMonth.year()) * 12 + (present.month() - storeMonth.month());
}

GateFacts gateFacts(const std::optional<Snapshot> &snapshot, const std::optional<Item> &primary,
                    bool manualStart, bool setupComplete)
{
    GateFacts facts;
    facts.manualStart = manualStart;
    facts.setupComplete = setupComplete;
    // Without a snapshot the three record flags keep the values GateFacts starts with.
    if (snapshot) {
        facts.hasTransactions = !snapshot->transactions.empty();
        facts.hasBill = hasCurrent(*snapshot, QStringLiteral("bill"));
        facts.hasIncome = hasCurrent(*snapshot, QStringLiteral("income"));
    }
    // Asks whether a balance was entered, not how much it is, so a balance of zero counts.
    facts.primaryHasBalance = primary && primary->balance.has_value();
    return facts;
}

// A single bill, income, transaction or flag is enough to end this state. The primary balance is
// not looked at here, which is why chooseHomePage() has to try the manual setup first.
bool needsStatementStart(const GateFacts &facts)
{
    return !facts.manualStart && !facts.setupComplete && !facts.hasTransactions && !facts.hasBill
        && !facts.hasIncome;
}

// Something must have been started by hand while setup is unfinished. Transactions rule this out
// whatever the other facts say.
bool needsManualSetup(const GateFacts &facts)
{
    return !facts.setupComplete && !facts.hasTransactions
        && (facts.manualStart || facts.hasBill || facts.hasIncome || facts.primaryHasBalance);
}

// The facts come by value, so clearing the flag leaves the caller's copy alone. It asks which
// setup page would appear if setup were not complete; once there are transactions both tests fail
// and the answer is no.
bool setupCanReopen(GateFacts facts)
{
    facts.setupComplete = false;
    return needsManualSetup(facts) || needsStatementStart(facts);
}

HomePage chooseHomePage(const GateFacts &facts, bool showingOverview)
{
    // The order decides when both tests hold: with only a primary balance entered, both are true
    // and the manual setup wins. The overview request counts only once neither test holds.
    if (needsManualSetup(facts))
        return HomePage::ManualSetup;
    if (needsStatementStart(facts))
        return HomePage::Welcome;
    return showingOverview ? HomePage::Overview : HomePage::Planner;
}

// Returns a copy, which stays valid when the snapshot is replaced. Items without an id are never
// matched, and the first match wins.
std::optional<Item> recordWithId(const std::optional<Snapshot> &snapshot, qint64 id)
{
    if (!snapshot)
        return std::nullopt;
    for (const Item &item : snapshot->items) {
        if (item.id && *item.id == id)
            return item;
    }
    return std::nullopt;
}
