#include "records/record_snapshot.h"

#include "records_json.h"

#include <QJsonDocument>

#include <future>

namespace {

constexpr qint64 apiVersion = 8;

// Below this many transactions a snapshot is written on one thread.
constexpr std::size_t splitTransactionsFrom = 10'000;

// Transactions [from, to) as JSON objects joined by commas.
void appendTransactions(QByteArray &out, const std::vector<Transaction> &transactions, std::size_t from,
                        std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        if (i > from)
            out += ',';
        appendJsonText(out, transactions[i]);
    }
}

} // namespace

// A snapshot of tens of thousands of transactions is written straight to
// text, record by record, never through a QJsonObject tree.
QByteArray buildSnapshot(const StoredRecords &records, const PlanBook &book, const QDate &today)
{
    const std::vector<Transaction> &transactions = book.transactions();
    QByteArray out;
    out.reserve(qsizetype(transactions.size()) * 200 + 64 * 1024);
    out += "{\"api_version\":";
    out += QByteArray::number(apiVersion);
    out += ",\"product\":\"tallowmere\",\"today\":\"";
    out += today.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    out += "\",\"items\":[";
    bool first = true;
    for (const Item &item : book.items()) {
        if (!first)
            out += ',';
        first = false;
        appendJsonText(out, item);
        const auto extra = item.id ? records.extraKeys.constFind(*item.id) : records.extraKeys.constEnd();
        if (extra != records.extraKeys.constEnd() && !extra->isEmpty()) {
            // Kept unknown keys never share a name with a field: they join
            // the item's own object.
            const QByteArray kept = QJsonDocument(*extra).toJson(QJsonDocument::Compact);
            out.chop(1);
            out += ',';
            out.append(kept.constData() + 1, kept.size() - 1);
        }
    }
    out += "],\"statements\":[";
    first = true;
    for (const SavedStatement &statement : records.statements) {
        if (!first)
            out += ',';
        first = false;
        appendJsonText(out, statement);
    }
    out += "],\"transactions\":[";
    // The transactions are nearly all of a large snapshot, and it is awaited
    // (the first reply after a start, the refresh after a write): the second
    // half is written on a thread of its own meanwhile.
    const std::size_t half = transactions.size() >= splitTransactionsFrom ? transactions.size() / 2 : transactions.size();
    std::future<QByteArray> secondHalf;
    if (half < transactions.size()) {
        secondHalf = std::async(std::launch::async, [&transactions, half] {
            QByteArray part;
            part.reserve(qsizetype(transactions.size() - half) * 200);
            appendTransactions(part, transactions, half, transactions.size());
            return part;
        });
    }
    appendTransactions(out, transactions, 0, half);
    if (secondHalf.valid()) {
        out += ',';
        out += secondHalf.get();
    }
    out += "]}";
    return out;
}

QByteArray snapshotJson(const StoredRecords &records, const QDate &today)
{
    const PlanBook book(records.household, today);
    return buildSnapshot(records, book, today);
}

