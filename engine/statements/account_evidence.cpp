#include "statements/account_evidence.h"

#include <QDate>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The sum of the file's amounts up to the end of each day it has rows on.
class DaySums {
public:
    explicit DaySums(const std::vector<PairingRow> &rows)
    {
        std::map<QString, Pence> byDay;
        for (const PairingRow &row : rows)
            byDay[row.date] += row.amount;
        Pence sum = 0;
        m_days.reserve(byDay.size());
        for (const auto &[date, amount] : byDay) {
            sum += amount;
            m_days.emplace_back(date, sum);
        }
    }

    Pence upTo(const QString &date) const
    {
        const auto after = std::upper_bound(m_days.begin(), m_days.end(), date,
                                            [](const QString &d, const auto &day) { return d < day.first; });
        return after == m_days.begin() ? 0 : std::prev(after)->second;
    }

    const QString &firstDay() const { return m_days.front().first; }
    bool empty() const { return m_days.empty(); }

private:
    std::vector<std::pair<QString, Pence>> m_days;
};

QString dayBefore(const QString &date)
{
    return QDate::fromString(date, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
}

// The file's balance at the end of `date`, from a closing balance it gave:
// known from the end of the day before the first day it covers to the
// closing's day, as it holds every payment posted between.
std::optional<Pence> balanceAt(const DaySums &sums, const QString &first, const QString &date,
                               const DayBalance &closing)
{
    if (date < dayBefore(first) || closing.date < date)
        return std::nullopt;
    return closing.balance - (sums.upTo(closing.date) - sums.upTo(date));
}

bool balancesDiffer(const PairingInput &input, const PairingFile &saved)
{
    const PairingFile &file = input.file;
    if (file.balances.empty() || saved.balances.empty())
        return false;
    const DaySums sums(input.rows);
    if (sums.empty())
        return false;
    const QString first = file.first.isEmpty() ? sums.firstDay() : std::min(file.first, sums.firstDay());
    for (const DayBalance &savedBalance : saved.balances) {
        for (const DayBalance &closing : file.balances) {
            const std::optional<Pence> balance = balanceAt(sums, first, savedBalance.date, closing);
            if (balance && *balance != savedBalance.balance)
                return true;
        }
    }
    return false;
}

// Every payment the saved file saved on a day both files cover is one of
// the file's rows of that day. The saved file's rows another file of its
// account saved first are not kept under it, so only what it kept is held
// to the file, never the other way round.
bool paymentMissing(const PairingInput &input, std::size_t savedFile)
{
    const PairingFile &file = input.file;
    const PairingFile &saved = input.savedFiles[savedFile];
    if (file.first.isEmpty() || file.last.isEmpty() || saved.first.isEmpty() || saved.last.isEmpty())
        return false;
    const QString &from = std::max(file.first, saved.first);
    const QString &to = std::min(file.last, saved.last);
    if (to < from)
        return false;
    std::map<std::pair<QString, Pence>, qint64> open;
    for (const PairingRow &row : input.rows) {
        if (from <= row.date && row.date <= to)
            ++open[{row.date, row.amount}];
    }
    for (const PairingPayment &payment : input.saved) {
        if (payment.file != int(savedFile) || payment.date < from || to < payment.date)
            continue;
        const auto found = open.find({payment.date, payment.amount});
        if (found == open.end() || found->second == 0)
            return true;
        --found->second;
    }
    return false;
}

} // namespace

bool statementDatesByPostingDay(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

bool alikeDatedFilesShowTwoAccounts(const PairingInput &input, std::size_t savedFile)
{
    const PairingFile &saved = input.savedFiles[savedFile];
    if (!input.file.postingDays || !saved.postingDays)
        return false;
    return balancesDiffer(input, saved) || paymentMissing(input, savedFile);
}
