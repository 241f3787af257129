// Which side is damaged when the check on opening finds an index that
// disagrees with its table, judged from the findings and a sound records
// file: the findings are what a damaged file would report.

#include "storage/index_disagreement.h"
#include "storage/storage.h"

#include <QDir>
#include <QTemporaryDir>

#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

namespace {

// Three transactions of one saved statement (hash "aa…a"), the first matched
// to the seeded account's id, and one row whose hash no statement has.
class Records {
public:
    Records()
    {
        QDir(m_dir.path()).mkpath("backups");
        Storage storage(m_dir.filePath("records.sqlite3"), m_dir.filePath("backups"));
        storage.write([](SQLite::Database &db) {
            db.exec("INSERT INTO statements(file_hash, account, name, saved_at) "
                    "VALUES ('" + std::string(64, 'a') + "', 1, 'statement.csv', '2026-01-05T10:00:00Z')");
            db.exec("INSERT INTO statement_files(file_hash) VALUES ('" + std::string(64, 'a') + "'), ('"
                    + std::string(64, 'b') + "')");
            SQLite::Statement row(db, "INSERT INTO transactions(id, account, date, description, amount, occurrence, "
                                      "match, file, payee_key) VALUES (?, 1, '2026-01-05', ?, -1000, 1, ?, "
                                      "(SELECT id FROM statement_files WHERE file_hash = ?), 'x')");
            for (int id = 1; id <= 4; ++id) {
                row.bind(1, id);
                row.bind(2, "CARD PAYMENT " + std::to_string(id));
                if (id == 1)
                    row.bind(3, 1);
                else
                    row.bind(3);
                row.bind(4, std::string(64, id == 4 ? 'b' : 'a'));
                row.exec();
                row.reset();
            }
        });
        m_db = std::make_unique<SQLite::Database>(m_dir.filePath("records.sqlite3").toStdString());
    }
    SQLite::Database &db() { return *m_db; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SQLite::Database> m_db;
};

struct DisagreementCase {
    const char *name;
    QStringList findings;
    // Indexes already unreadable by damage to their own pages.
    QStringList unreadable;
    // The indexes to rebuild, or nothing when the start must be refused.
    std::optional<QStringList> rebuilt;
};

void PrintTo(const DisagreementCase &c, std::ostream *out)
{
    *out << c.name;
}

class IndexDisagreement : public ::testing::TestWithParam<DisagreementCase> {};

TEST_P(IndexDisagreement, IsTakenForIndexDamageOnlyWhereAnotherCopyAgreesWithTheTable)
{
    const DisagreementCase &c = GetParam();
    Records records;
    const IntegrityFindings split = splitIntegrityFindings(c.findings);
    EXPECT_TRUE(split.other.isEmpty()) << split.other.join('\n').toStdString();
    EXPECT_EQ(indexesHoldingDisagreements(records.db(), split, c.unreadable), c.rebuilt);
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, IndexDisagreement,
    ::testing::Values(
        // Account and date are held by the unique row index as well.
        DisagreementCase{"anAccountIndexEntry", {"row 2 missing from index tx_account"}, {}, QStringList{"tx_account"}},
        // The row's file is a saved statement's.
        DisagreementCase{"aFileIndexEntry", {"row 2 missing from index tx_file"}, {}, QStringList{"tx_file"}},
        // Row 4's file names no saved statement: the row may be the damaged one.
        DisagreementCase{"aFileIndexEntryOfAnUnknownFile", {"row 4 missing from index tx_file"}, {}, std::nullopt},
        // The description is held by the table and this index alone.
        DisagreementCase{"aUniqueRowIndexEntry", {"row 2 missing from index sqlite_autoindex_transactions_1"}, {},
                         std::nullopt},
        // The date's other copies disagree as well: the table's row is damaged.
        DisagreementCase{"aRowEveryIndexMisses",
                         {"row 3 missing from index sqlite_autoindex_transactions_1",
                          "row 3 missing from index tx_account"},
                         {},
                         std::nullopt},
        // Row 1 is matched; tx_match's date is also in tx_account, but its
        // match value is held nowhere else.
        DisagreementCase{"aMatchIndexEntry", {"row 1 missing from index tx_match"}, {}, std::nullopt},
        // The witness itself is unreadable, so it cannot vouch for the row.
        DisagreementCase{"anEntryWhoseWitnessIsUnreadable",
                         {"row 2 missing from index tx_account"},
                         {"sqlite_autoindex_transactions_1"},
                         std::nullopt},
        // An index with an entry too many while the others count right.
        DisagreementCase{"oneIndexMiscounted", {"wrong # of entries in index tx_account"}, {},
                         QStringList{"tx_account"}},
        // Every index holding all rows miscounts: the table lost or gained one.
        DisagreementCase{"everyIndexMiscounted",
                         {"wrong # of entries in index tx_account", "wrong # of entries in index tx_file",
                          "wrong # of entries in index sqlite_autoindex_transactions_1"},
                         {},
                         std::nullopt},
        DisagreementCase{"theOnlyIndexOfSavedStatements",
                         {"wrong # of entries in index sqlite_autoindex_statements_1"}, {}, std::nullopt},
        // A name the schema does not have is never put into a query.
        DisagreementCase{"anUnknownIndex", {"row 2 missing from index tx_other\"--"}, {}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IndexDisagreement, FindingsOtherThanDisagreementsAreKeptApart)
{
    const IntegrityFindings split = splitIntegrityFindings(
        {"row 12 missing from index tx_file", "non-unique entry in index tx_account",
         "NULL value in transactions.date", "Page 7 is never used"});
    ASSERT_EQ(split.missingEntries.size(), 1u);
    EXPECT_EQ(split.missingEntries.front().row, 12);
    EXPECT_EQ(split.missingEntries.front().index, "tx_file");
    EXPECT_EQ(split.miscountedIndexes, QStringList{"tx_account"});
    EXPECT_EQ(split.other, (QStringList{"NULL value in transactions.date", "Page 7 is never used"}));
}

} // namespace
