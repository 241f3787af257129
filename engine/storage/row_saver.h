#pragma once

// Saving one commit's rows file by file: each row looked up by its key,
// paired with what other files saved for its account, and saved, stood
// beside a payment or left as a duplicate. Internal to the storage folder.

#include "statements/account_identity.h"
#include "statements/commit_rows.h"
#include "statements/statement_pairing.h"
#include "statements/statement_periods.h"
#include "statements/text_hash.h"
#include "storage/statement_sql.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <SQLiteCpp/Statement.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace commit_detail {

// A distinct description of the commit, converted once; its payee key is
// worked out the first time a row of it is new.
struct DescriptionText {
    QString text;
    std::string utf8;
    std::optional<std::string> payeeKey;
};

// A row of a file standing for a payment another file saved, waiting in its
// batch, with the texts bound for it.
struct PairedRow {
    const CommitRow *row;
    const std::string *date;
    const std::string *description;
    qint64 file; // its number
    qint64 payment;
};

// A row waiting in the batch, with the texts bound for it.
struct NewRow {
    const CommitRow *row;
    const std::string *date;
    const DescriptionText *description;
    const std::string *fileHash;
};

// The rows of one account in one file, and the days they span.
struct AccountRows {
    std::vector<int> rows;
    QString first;
    QString last;
    bool open = false;     // some row is not an exact repeat
    bool keyTaken = false; // some row's key is held by another account's payment
    // Some row's key is held by another file's payment, of an account the
    // pairing judges: its payments may show it to be another account's.
    bool keyElsewhere = false;
};

// The payments an account's files saved before the files are paired again,
// by the row that saved each: where that row saves a payment again, the
// payment keeps its id and the match the household gave it.
class EarlierPayments {
public:
    // The id and match of the payment the row saved before, once.
    std::optional<std::pair<qint64, std::optional<qint64>>> take(const std::string &key)
    {
        const auto found = m_saved.find(key);
        if (found == m_saved.end())
            return std::nullopt;
        const std::pair<qint64, std::optional<qint64>> payment = found->second;
        m_saved.erase(found);
        return payment;
    }

    void saved(std::string key, qint64 payment, std::optional<qint64> match)
    {
        m_saved.emplace(std::move(key), std::pair{payment, match});
    }

private:
    std::unordered_map<std::string, std::pair<qint64, std::optional<qint64>>> m_saved;
};

// What a saved file says of its account, as far as it tells one account from
// another: its ending and its kind.
struct FileAccount {
    std::optional<QString> ending;
    AccountKind kind = AccountKind::Unknown;
};

// Saves a commit's rows file by file, keeping what the files share: the
// prepared statements and the converted texts.
//
// The unique key (account, date, description, amount, occurrence) decides
// what is already stored. Each row is looked up through that key first, so
// a duplicate (a whole re-import is nothing else) costs one index probe and
// never reads what other files saved.
//
// The same payment read from a PDF and from a CSV export prints two
// descriptions, so the exact key misses it. A file's other rows are
// therefore paired with what other files saved for the account on the days
// the file spans (alreadySavedRows), told what each file says of its
// account: the account ending it prints and the closing balances it gave.
class RowSaver {
public:
    // Whether a row's key is stored: the file that saved it, or none for a
    // payment saved without a file.
    using Holder = std::optional<std::optional<QString>>;

    RowSaver(SQLite::Database &db, const std::vector<CommitRow> &rows, const std::vector<CommitAnchor> &anchors,
             std::optional<QString> accountEnding, AccountKind kind, QHash<qint64, bool> matchable,
             const std::map<QString, StatementPeriod> &periods, EarlierPayments *earlier = nullptr);

    void saveFile(const std::vector<int> &file);

    // The file's statement, as saving its rows would keep it, and nothing
    // saved; the period it prints, where that holds its rows.
    std::optional<StatementPeriod> spanFile(const std::vector<int> &file);

    // Each row (by index) stands for a saved payment: (row, payment).
    void standBeside(const std::vector<std::pair<int, qint64>> &pairs);

    // Each row (by index) saves a payment in place of the row that saved it,
    // of a file later in the pairing order: (row, payment). False where a
    // row's key is another payment's; the rows before it have taken theirs.
    // `days` gives the day each payment is stored on now.
    bool saveInPlaceOf(const std::vector<std::pair<int, qint64>> &pairs, const std::vector<const QString *> &days);

    // Saves the rows as new payments of their file.
    void saveAsNew(const std::vector<int> &rows);

    // How the file's rows, none of them saved, would pair with a file's
    // rows saved just before it (`earlier`, of file `earlierHash`, each its
    // own payment and nothing else saved on their days), worked out without
    // writing anything: by row of the file, the index among `earlier` of
    // the row it stands beside, or newPayment. None when the pairing would
    // move what other rows stand for.
    std::optional<std::vector<int>> pairBeside(const std::vector<int> &file, const std::vector<CommitRow> &earlier,
                                               const std::vector<int> &earlierRows, const QString &earlierHash);

    const std::map<QString, StatementSpan> &spans() const { return m_spans; }
    CommitCounts counts() const { return m_counts; }

private:
    const std::string &textFor(const QString &text);
    DescriptionText &descriptionFor(const QString &description);
    DescriptionText &withPayeeKey(const QString &text);
    bool takeKey(const CommitRow &row, qint64 payment, bool sameDay);
    std::map<qint64, AccountRows> lookUpRows(const std::vector<int> &file);
    std::vector<Holder> holdersOf(const std::vector<int> &file);
    static constexpr std::size_t keysReadTogether = 256;
    void storedTogether(qint64 account, const std::vector<int> &file, const std::vector<std::size_t> &places,
                        std::vector<Holder> &holders);
    Holder holderOf(qint64 id, const CommitRow &row);
    Holder holderIn(const SQLite::Column &file, const CommitRow &row);
    Holder storedBy(const CommitRow &row, const std::string &date, const DescriptionText &description);
    bool pairedBefore(const CommitRow &row, const std::string &date, const DescriptionText &description);
    const FileAccount &accountOf(const QString &hash);
    void widenSpan(const CommitRow &row);
    std::optional<StatementPeriod> printedPeriod(const QString &hash);
    void pairAccount(qint64 account, const AccountRows &rows, const QString &hash,
                     const std::optional<StatementPeriod> &period);
    std::vector<char> filesAfter(const PairingInput &input, const QString &hash);
    bool rowsKept(const std::string &hash);
    bool saveInPlaceOfLater(qint64 account, const CommitRow &row, qint64 payment, const std::vector<char> &after);
    PairingResult pairInput(PairingInput &input, qint64 account, const AccountRows &rows, const QString &hash,
                            const std::optional<StatementPeriod> &period);
    void addPairedRows(PairingInput &input, qint64 account, const AccountRows &rows, const std::string &ownHash);
    void movePaired(qint64 account, const PairingInput &input, const PairingMove &move);
    static void dropMovedRows(PairingInput &input, const std::vector<PairingPayment> &paired);
    void keepPaired(const CommitRow &row, const std::string &fileHash, qint64 payment);
    void insertPaired();
    int keyFile(int index) const;
    int fileIndex(PairingInput &input, qint64 account, const QString &hash);
    PairingFile fileFacts(qint64 account, const QString &hash);
    void addOpening(PairingFile &facts, qint64 account, const QString &hash);
    void fileDays(PairingFile &facts, const QString &hash, const std::string &file);
    void insertNewRows(const std::vector<int> &file, const std::string &fileHash);
    void insertRenumbered(const CommitRow &row, const std::string &fileHash);
    void insertBatch();
    int bindNewRow(SQLite::Statement &insert, int column, const NewRow &pending);

    SQLite::Database &m_db;
    const std::vector<CommitRow> &m_rows;
    const std::vector<CommitAnchor> &m_anchors;
    const std::optional<QString> m_accountEnding; // of every file of the commit
    const AccountKind m_kind;                     // of every file of the commit
    const QHash<qint64, bool> m_matchable;
    const std::map<QString, StatementPeriod> &m_periods; // by file hash
    EarlierPayments *m_earlier;                          // when the account's files are paired again
    SQLite::Statement m_stored;
    SQLite::Statement m_fileOfPayment;
    SQLite::Statement m_lastOccurrence;
    SQLite::Statement m_fullBatch;
    SQLite::Statement m_span;
    SQLite::Statement m_pairedSpan;
    SQLite::Statement m_movePaired;
    SQLite::Statement m_pairedBefore;
    SQLite::Statement m_fullPairedBatch;
    SQLite::Statement m_takeKey;
    SQLite::Statement m_takeKeyOfDay;
    SQLite::Statement m_takeMatch;
    SQLite::Statement m_ending;
    SQLite::Statement m_balances;
    SQLite::Statement m_statementDays;
    // Whether a file's rows are kept (a file of this commit has no
    // statement yet, and its rows were kept before it is paired), and the
    // sum of those it printed up to a day.
    SQLite::Statement m_rowsUpTo;
    FileNumbers m_numbers;
    QSet<QString> m_committedFiles;
    std::unordered_map<QString, FileAccount, QStringHasher> m_accounts; // by file hash
    std::unordered_map<QString, bool, QStringHasher> m_filesSavedBefore; // by file hash
    std::unordered_map<QString, int, QStringHasher> m_fileIndexes; // of the account being paired
    std::vector<std::string> m_savedHashes;                         // by index among its saved files
    // Texts are bound without SQLite copying them, so each must stay where
    // it is until its batch is inserted: node-based maps keep their entries
    // in place as they grow. Descriptions repeat within a statement: each
    // distinct one is converted once.
    TextMap<DescriptionText> m_descriptions;
    TextMap<std::string> m_texts; // days and file hashes
    ReadTexts m_read; // descriptions read back from the records
    std::vector<NewRow> m_batch;
    std::vector<PairedRow> m_pairedBatch;
    std::map<QString, StatementSpan> m_spans;
    CommitCounts m_counts;
    std::vector<char> m_duplicate; // by row index: already saved, exactly or as a pair
    std::vector<char> m_keyTaken;  // by row index: its key is another account's payment
    std::unordered_map<int, QString> m_keyHolders; // by row index: the other file holding its key
};

} // namespace commit_detail
