/*
 * Carries a bill through a drag as plain text and works out the order that follows from the drop.
 * The id is written behind a fixed prefix, read back strictly, and then moved within a copy of the
 * order, so the caller's order, plan and snapshot stay unchanged.
 */
#include "bill_move.h"

#include "bill_rules.h"
#include "item_words.h"

#include <QMimeData>

#include <algorithm>

namespace {

const QString payloadPrefix = QStringLiteral("money-bill:");

} // namespace

QString billPayload(qint64 id)
{
    return payloadPrefix + QString::number(id);
}

std::optional<qint64> billIdFromPayload(const QString &text)
{
    if (!text.startsWith(payloadPrefix))
        return std::nullopt;
    const QString rest = text.mid(payloadPrefix.size());
    const qsizetype digitsFrom = rest.startsWith(u'+') || rest.startsWith(u'-') ? 1 : 0;
    if (rest.size() == digitsFrom)
        return std::nullopt;
    // toLongLong would also accept surrounding spaces, so the digits are checked first; its own
    // result then only rules out numbers too large for 64 bits.
    for (qsizetype i = digitsFrom; i < rest.size(); ++i) {
        const char16_t c = rest.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 id = rest.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

bool carriesBillPayload(const QMimeData *data)
{
    return data && data->hasText() && billIdFromPayload(data->text()).has_value();
}

const Item *billRecord(const Snapshot *snapshot, qint64 id)
{
    if (!snapshot)
        return nullptr;
    for (const Item &item : snapshot->items) {
        if (item.id == id && item.kind == itemKind::bill)
            return &item;
    }
    return nullptr;
}

QList<qint64> movedBillOrder(const QList<qint64> &order, const MonthPlan *plan, const Snapshot &snapshot,
                             qint64 dragged, const QString &category, std::optional<qint64> before)
{
    QList<qint64> result = order;
    if (plan) {
        std::vector<const PlanRow *> bills;
        for (const PlanRow &row : plan->rows) {
            if (row.kind == itemKind::bill)
                bills.push_back(&row);
        }
        const auto firstDate = [](const PlanRow *row) {
            // Dates are compared as text, and "9999" puts the undated bills last.
            return row->dates.isEmpty() ? QStringLiteral("9999") : row->dates.first();
        };
        std::stable_sort(bills.begin(), bills.end(),
                         [&](const PlanRow *a, const PlanRow *b) { return firstDate(a) < firstDate(b); });
        for (const PlanRow *row : bills) {
            if (!result.contains(row->id))
                result.append(row->id);
        }
    }
    result.removeAll(dragged);

    // The position is looked up after the removal: moving 1 before 3 in 1, 2, 3 leaves 2, 3, finds
    // position 1 and gives 2, 1, 3. A bill dropped before itself is no longer found and goes by
    // its category.
    qsizetype at = before ? result.indexOf(*before) : -1;
    if (at < 0) {
        for (qsizetype i = result.size() - 1; i >= 0; --i) {
            const Item *record = billRecord(&snapshot, result.at(i));
            if (record && categoryFor(*record) == category) {
                at = i + 1;
                break;
            }
        }
    }
    if (at < 0)
        at = result.size();
    result.insert(at, dragged);
    return result;
}
