#include "storage/row_writer.h"

#include "statements/earlier_records.h"
#include "storage/kept_rows.h"

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <cstdint>

namespace commit_detail {

namespace {

std::string insertSql(int rowCount)
{
    return batchInsertSql("INSERT INTO transactions(id, account, date, description, amount, occurrence, match, "
                          "file, payee_key) VALUES ",
                          "(?, ?, ?, ?, ?, ?, ?, ?, ?)", rowCount,
                          " ON CONFLICT(account, date, description, amount, occurrence) DO NOTHING");
}

// Payments dated and worded as rows, `rowCount` of them in one statement:
// each row's values are its payment, text, repeat number, file, payee key
// and day. A statement for each payment cost about a sixth more.
std::string takeKeysSql(int rowCount, bool sameDay)
{
    const std::string head = std::string("UPDATE OR IGNORE transactions SET description = m.column2, "
                                         "occurrence = m.column3, file = m.column4, payee_key = m.column5")
        + (sameDay ? "" : ", date = m.column6") + " FROM (VALUES ";
    return batchInsertSql(head.c_str(), "(?, ?, ?, ?, ?, ?)", rowCount,
                          sameDay ? ") AS m WHERE transactions.id = m.column1 AND transactions.date = m.column6"
                                  : ") AS m WHERE transactions.id = m.column1");
}

} // namespace

RowWriter::RowWriter(RowSaveState &state, QHash<qint64, bool> matchable, EarlierPayments *earlier)
    : m_state(state), m_matchable(std::move(matchable)), m_earlier(earlier),
      m_lastOccurrence(state.db, "SELECT max(occurrence) FROM transactions WHERE account = ? AND date = ? "
                                 "AND description = ? AND amount = ?"),
      m_fullBatch(state.db, insertSql(insertBatchRows)),
      m_movePaired(state.db, "INSERT OR REPLACE INTO paired_rows(account, date, description, amount, occurrence, "
                             "file, payment) VALUES (?, ?, ?, ?, ?, ?, ?)"),
      m_fullPairedBatch(state.db, pairedInsertSql(insertBatchRows)),
      m_takeKey(state.db, "UPDATE OR IGNORE transactions SET description = ?, occurrence = ?, file = ?, "
                          "payee_key = ?, date = ? WHERE id = ?"),
      m_takeKeyOfDay(state.db, "UPDATE OR IGNORE transactions SET description = ?, occurrence = ?, file = ?, "
                               "payee_key = ? WHERE id = ? AND date = ?"),
      m_takeMatch(state.db, "UPDATE transactions SET match = ? WHERE id = ? AND match IS NULL")
{
    m_batch.reserve(insertBatchRows);
}

void RowWriter::insertNewRows(const std::vector<int> &file, const std::string &fileHash)
{
    std::vector<int> renumbered;
    for (int index : file) {
        if (m_state.duplicate[index]) {
            ++m_counts.duplicates;
            continue;
        }
        if (m_state.keyTaken[index]) {
            renumbered.push_back(index);
            continue;
        }
        const CommitRow &row = m_state.rows[index];
        m_batch.push_back({&row, &m_state.textFor(row.date), &m_state.withPayeeKey(row.description), &fileHash});
        if (m_batch.size() == std::size_t(insertBatchRows))
            insertBatch();
    }
    insertBatch();
    for (int index : renumbered)
        insertRenumbered(m_state.rows[index], fileHash);
}

// A payment whose key another account's payment holds (the partner's
// gym and the household's, printed alike on one day) is saved under the
// next free repeat number. Only such payments come here: rarely more
// than a few in a file.
void RowWriter::insertRenumbered(const CommitRow &row, const std::string &fileHash)
{
    DescriptionText &description = m_state.withPayeeKey(row.description);
    const std::string &date = m_state.textFor(row.date);
    m_lastOccurrence.bind(1, static_cast<int64_t>(row.account));
    m_lastOccurrence.bindNoCopy(2, date);
    m_lastOccurrence.bindNoCopy(3, description.utf8);
    m_lastOccurrence.bind(4, static_cast<int64_t>(row.amount));
    qint64 last = 0;
    if (m_lastOccurrence.executeStep() && !m_lastOccurrence.getColumn(0).isNull())
        last = m_lastOccurrence.getColumn(0).getInt64();
    m_lastOccurrence.reset();
    CommitRow renumbered = row;
    renumbered.occurrence = std::max(last, row.occurrence) + 1;
    SQLite::Statement insert(m_state.db, insertSql(1));
    bindNewRow(insert, 1, NewRow{&renumbered, &date, &description, &fileHash});
    const int inserted = insert.exec();
    m_counts.added += inserted;
    m_counts.duplicates += 1 - inserted;
}

// New rows go in by batches: each INSERT statement also ends by saving
// the id sequence and checking its references, which a statement of one
// row would pay 100,000 times over. A key repeated within this same
// commit is the only conflict left: its second row was not stored yet
// when it was looked up.
void RowWriter::insertBatch()
{
    if (m_batch.empty())
        return;
    std::optional<SQLite::Statement> tail;
    SQLite::Statement &insert = m_batch.size() == std::size_t(insertBatchRows)
        ? m_fullBatch
        : tail.emplace(m_state.db, insertSql(int(m_batch.size())));
    int column = 1;
    for (const NewRow &pending : m_batch)
        column = bindNewRow(insert, column, pending);
    const int inserted = insert.exec();
    insert.reset();
    m_counts.added += inserted;
    m_counts.duplicates += qint64(m_batch.size()) - inserted;
    m_batch.clear();
}

// Binds one row's values from `column` on; returns the column after them.
// A payment saved again takes the id and match of the one its row saved
// or stood for before.
int RowWriter::bindNewRow(SQLite::Statement &insert, int column, const NewRow &pending)
{
    const CommitRow &row = *pending.row;
    std::optional<std::pair<qint64, std::optional<qint64>>> earlier;
    if (m_earlier)
        earlier = m_earlier->take(rowKey(*pending.fileHash, *pending.date, pending.description->utf8, row.amount,
                                         row.occurrence));
    if (earlier)
        insert.bind(column++, static_cast<int64_t>(earlier->first));
    else
        insert.bind(column++);
    insert.bind(column++, static_cast<int64_t>(row.account));
    insert.bindNoCopy(column++, *pending.date);
    insert.bindNoCopy(column++, pending.description->utf8);
    insert.bind(column++, static_cast<int64_t>(row.amount));
    insert.bind(column++, static_cast<int64_t>(row.occurrence));
    if (earlier && earlier->second)
        insert.bind(column++, static_cast<int64_t>(*earlier->second));
    else if (!earlier && row.match && m_matchable.value(*row.match))
        insert.bind(column++, static_cast<int64_t>(*row.match));
    else
        insert.bind(column++);
    insert.bind(column++, static_cast<int64_t>(m_state.numbers.numberOf(*pending.fileHash)));
    insert.bindNoCopy(column++, *pending.description->payeeKey);
    return column;
}

// The row stands for `payment`, which another file saved. Kept by
// batches, as new rows are.
void RowWriter::keepPaired(const CommitRow &row, const std::string &fileHash, qint64 payment)
{
    m_pairedBatch.push_back({&row, &m_state.textFor(row.date), &m_state.descriptionFor(row.description).utf8,
                             m_state.numbers.numberOf(fileHash), payment});
    if (m_pairedBatch.size() == std::size_t(insertBatchRows))
        insertPaired();
}

void RowWriter::insertPaired()
{
    if (m_pairedBatch.empty())
        return;
    std::optional<SQLite::Statement> tail;
    SQLite::Statement &insert = m_pairedBatch.size() == std::size_t(insertBatchRows)
        ? m_fullPairedBatch
        : tail.emplace(m_state.db, pairedInsertSql(int(m_pairedBatch.size())));
    int column = 1;
    for (const PairedRow &paired : m_pairedBatch) {
        insert.bind(column++, static_cast<int64_t>(paired.row->account));
        insert.bindNoCopy(column++, *paired.date);
        insert.bindNoCopy(column++, *paired.description);
        insert.bind(column++, static_cast<int64_t>(paired.row->amount));
        insert.bind(column++, static_cast<int64_t>(paired.row->occurrence));
        insert.bind(column++, static_cast<int64_t>(paired.file));
        insert.bind(column++, static_cast<int64_t>(paired.payment));
    }
    insert.exec();
    insert.reset();
    m_pairedBatch.clear();
}

// Rows of the account's statements that stood for one payment stand
// for another now. A row that saved its payment is kept with its repeat
// number negated: the payment keeps its own text and date, and the
// pairing takes the row for the payment it stands for.
void RowWriter::movePaired(qint64 account, const std::vector<PairingPayment> &saved,
                           const std::vector<std::string> &savedHashes, const PairingMove &move)
{
    const qint64 payment = saved[std::size_t(move.to)].payment;
    for (int index : move.saved) {
        const PairingPayment &row = saved[std::size_t(index)];
        m_movePaired.bind(1, static_cast<int64_t>(account));
        m_movePaired.bind(2, utf8(row.date));
        m_movePaired.bind(3, utf8(row.description));
        m_movePaired.bind(4, static_cast<int64_t>(row.amount));
        m_movePaired.bind(5, static_cast<int64_t>(row.savedIt ? -row.occurrence : row.occurrence));
        m_movePaired.bind(6, static_cast<int64_t>(m_state.numbers.numberOf(savedHashes[std::size_t(row.file)])));
        m_movePaired.bind(7, static_cast<int64_t>(payment));
        m_movePaired.exec();
        m_movePaired.reset();
    }
}

// The payment is dated and worded as the row, under its repeat number
// and file: a file earlier in the pairing order prints it. It keeps its
// id and the household's match; one without a match takes the row's.
// False, changing nothing, where another payment holds the row's key.
// `sameDay` where the payment is stored on the row's day already: its
// day, and the index of days, are then left alone.
bool RowWriter::takeKey(const CommitRow &row, qint64 payment, bool sameDay)
{
    const DescriptionText &description = m_state.withPayeeKey(row.description);
    SQLite::Statement &take = sameDay ? m_takeKeyOfDay : m_takeKey;
    take.bindNoCopy(1, description.utf8);
    take.bind(2, static_cast<int64_t>(row.occurrence));
    take.bind(3, static_cast<int64_t>(m_state.numbers.numberOf(m_state.textFor(row.fileHash))));
    take.bindNoCopy(4, *description.payeeKey);
    if (sameDay) {
        take.bind(5, static_cast<int64_t>(payment));
        take.bindNoCopy(6, m_state.textFor(row.date));
    } else {
        take.bindNoCopy(5, m_state.textFor(row.date));
        take.bind(6, static_cast<int64_t>(payment));
    }
    const bool taken = take.exec() > 0;
    take.reset();
    if (taken)
        giveMatch(row, payment);
    return taken;
}

// A payment without a match takes the row's. Set only where there is one
// to give: a write to a column that refers to another table costs a check
// of it.
void RowWriter::giveMatch(const CommitRow &row, qint64 payment)
{
    if (!row.match || !m_matchable.value(*row.match))
        return;
    m_takeMatch.bind(1, static_cast<int64_t>(*row.match));
    m_takeMatch.bind(2, static_cast<int64_t>(payment));
    m_takeMatch.exec();
    m_takeMatch.reset();
}

bool RowWriter::takeKeys(const std::vector<KeyTaken> &moves)
{
    // In their order, by runs of payments that keep their day or move to
    // another (two statements). A key another payment holds when it is
    // met stops the write, as one by one: the caller gives it up.
    for (std::size_t start = 0; start < moves.size();) {
        const bool sameDay = moves[start].sameDay;
        std::size_t end = start + 1;
        while (end < moves.size() && end - start < std::size_t(insertBatchRows) && moves[end].sameDay == sameDay)
            ++end;
        if (!takeKeyBatch(moves.data() + start, end - start, sameDay))
            return false;
        start = end;
    }
    for (const KeyTaken &move : moves)
        giveMatch(*move.row, move.payment);
    return true;
}

bool RowWriter::takeKeyBatch(const KeyTaken *moves, std::size_t count, bool sameDay)
{
    // Only a file paired beside its twin takes keys by batches: the full
    // batch's statements are prepared when first needed, not for every
    // commit.
    std::optional<SQLite::Statement> tail;
    std::optional<SQLite::Statement> &full = sameDay ? m_takeKeysOfDay : m_takeKeysAndDay;
    if (count == std::size_t(insertBatchRows) && !full)
        full.emplace(m_state.db, takeKeysSql(insertBatchRows, sameDay));
    SQLite::Statement &take =
        count == std::size_t(insertBatchRows) ? *full : tail.emplace(m_state.db, takeKeysSql(int(count), sameDay));
    int column = 1;
    for (std::size_t m = 0; m < count; ++m) {
        const CommitRow &row = *moves[m].row;
        const DescriptionText &description = m_state.withPayeeKey(row.description);
        take.bind(column++, static_cast<int64_t>(moves[m].payment));
        take.bindNoCopy(column++, description.utf8);
        take.bind(column++, static_cast<int64_t>(row.occurrence));
        take.bind(column++, static_cast<int64_t>(m_state.numbers.numberOf(m_state.textFor(row.fileHash))));
        take.bindNoCopy(column++, *description.payeeKey);
        take.bindNoCopy(column++, m_state.textFor(row.date));
    }
    const bool taken = take.exec() == int(count);
    take.reset();
    return taken;
}

// The row saves `payment` in place of the row that saved it, where that
// row's file comes after the row's in the pairing order (`after`, by
// index among `savedHashes`), the payment holds that row's own key and
// is dated or worded otherwise; that row then stands for it.
bool RowWriter::saveInPlaceOfLater(qint64 account, const CommitRow &row, qint64 payment,
                                   const std::vector<std::string> &savedHashes, const std::vector<char> &after)
{
    if (m_state.kept)
        m_state.kept->keepNow();
    SQLite::Statement saved(m_state.db, "SELECT t.date, t.description, t.amount, t.occurrence, t.file "
                                        "FROM transactions t JOIN statement_rows r ON r.file = t.file "
                                        "AND r.account = t.account AND r.date = t.date "
                                        "AND r.description = t.description "
                                        "AND r.amount = t.amount AND r.occurrence = t.occurrence WHERE t.id = ?");
    saved.bind(1, static_cast<int64_t>(payment));
    if (!saved.executeStep())
        return false;
    const qint64 savedNumber = saved.getColumn(4).getInt64();
    const std::string savedHash = m_state.numbers.hashOf(savedNumber);
    const auto file = std::find(savedHashes.begin(), savedHashes.end(), savedHash);
    if (file == savedHashes.end() || !after[std::size_t(file - savedHashes.begin())])
        return false;
    const std::string date = saved.getColumn(0).getString();
    const std::string description = saved.getColumn(1).getString();
    const Pence amount = saved.getColumn(2).getInt64();
    const qint64 occurrence = saved.getColumn(3).getInt64();
    const bool sameDay = m_state.textFor(row.date) == date;
    // Dated and worded alike, the payment keeps its key.
    if ((sameDay && m_state.descriptionFor(row.description).utf8 == description) || !takeKey(row, payment, sameDay))
        return false;
    m_movePaired.bind(1, static_cast<int64_t>(account));
    m_movePaired.bind(2, date);
    m_movePaired.bind(3, description);
    m_movePaired.bind(4, static_cast<int64_t>(amount));
    m_movePaired.bind(5, static_cast<int64_t>(occurrence));
    m_movePaired.bind(6, static_cast<int64_t>(savedNumber));
    m_movePaired.bind(7, static_cast<int64_t>(payment));
    m_movePaired.exec();
    m_movePaired.reset();
    return true;
}

namespace {

template <typename Batch>
void inBatches(std::size_t count, std::size_t size, Batch batch)
{
    for (std::size_t first = 0; first < count; first += size)
        batch(first, std::min(size, count - first));
}

void forgetStandingRows(SQLite::Database &db, qint64 account)
{
    SQLite::Statement unpair(db, "DELETE FROM paired_rows WHERE account = ?");
    unpair.bind(1, static_cast<int64_t>(account));
    unpair.exec();
}

} // namespace

void forgetAccountFilePayments(SQLite::Database &db, qint64 account)
{
    forgetStandingRows(db, account);
    SQLite::Statement unsave(db, "DELETE FROM transactions WHERE account = ? AND file IS NOT NULL");
    unsave.bind(1, static_cast<int64_t>(account));
    unsave.exec();
}

void writeAccountAgain(SQLite::Database &db, qint64 account, const std::vector<PaymentWrittenAgain> &payments,
                       const std::vector<RowStandingAgain> &standing)
{
    // A payment's id moves from one row to another: the rows that point at
    // it are checked once all are written.
    db.exec("PRAGMA defer_foreign_keys = ON");
    forgetStandingRows(db, account);
    inBatches(payments.size(), 500, [&](std::size_t first, std::size_t n) {
        std::string sql = "DELETE FROM transactions WHERE id IN (?";
        for (std::size_t j = 1; j < n; ++j)
            sql += ", ?";
        SQLite::Statement unsave(db, sql + ")");
        for (std::size_t j = 0; j < n; ++j)
            unsave.bind(int(j + 1), static_cast<int64_t>(payments[first + j].previousId));
        unsave.exec();
    });
    inBatches(payments.size(), insertBatchRows, [&](std::size_t first, std::size_t n) {
        SQLite::Statement save(db, batchInsertSql("INSERT INTO transactions(id, account, date, description, amount, "
                                                  "occurrence, match, file, payee_key) VALUES ",
                                                  "(?, ?, ?, ?, ?, ?, ?, ?, ?)", int(n), ""));
        int column = 1;
        for (std::size_t j = 0; j < n; ++j) {
            const PaymentWrittenAgain &p = payments[first + j];
            save.bind(column++, static_cast<int64_t>(p.id));
            save.bind(column++, static_cast<int64_t>(account));
            save.bindNoCopy(column++, *p.date);
            save.bindNoCopy(column++, *p.description);
            save.bind(column++, static_cast<int64_t>(p.amount));
            save.bind(column++, static_cast<int64_t>(p.occurrence));
            if (p.match)
                save.bind(column++, static_cast<int64_t>(*p.match));
            else
                save.bind(column++);
            save.bind(column++, static_cast<int64_t>(p.file));
            save.bindNoCopy(column++, *p.payeeKey);
        }
        save.exec();
    });
    inBatches(standing.size(), insertBatchRows, [&](std::size_t first, std::size_t n) {
        SQLite::Statement stand(db, pairedInsertSql(int(n)));
        int column = 1;
        for (std::size_t j = 0; j < n; ++j) {
            const RowStandingAgain &r = standing[first + j];
            stand.bind(column++, static_cast<int64_t>(account));
            stand.bindNoCopy(column++, *r.date);
            stand.bindNoCopy(column++, *r.description);
            stand.bind(column++, static_cast<int64_t>(r.amount));
            stand.bind(column++, static_cast<int64_t>(r.occurrence));
            stand.bind(column++, static_cast<int64_t>(r.file));
            stand.bind(column++, static_cast<int64_t>(r.payment));
        }
        stand.exec();
    });
}

} // namespace commit_detail
