// A large commit keeps its files' rows while its first file is paired: what
// is read of them meanwhile comes from the rows in hand and must be what
// keeping them stores, and rows kept in a savepoint that is given up are
// kept again, once.

#include "statements/pairing_order.h"
#include "storage/kept_rows.h"
#include "storage/storage.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

using namespace commit_detail;

namespace {

constexpr qint64 bills = 1; // the seeded account

struct Records {
    QTemporaryDir dir;
    std::unique_ptr<Storage> storage;

    Records()
    {
        QDir(dir.path()).mkpath(QStringLiteral("backups"));
        storage = std::make_unique<Storage>(dir.filePath(QStringLiteral("records.sqlite3")),
                                            dir.filePath(QStringLiteral("backups")));
    }
};

// Two new files of a month, rows of each drawn on a few days and texts so
// that repeats of a day, text and amount are common, and one row sent twice
// word for word (kept once).
std::vector<CommitRow> drawnRows(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<CommitRow> rows;
    const QDate first(2026, 10, 1);
    for (const QString &hash : {QString(64, QLatin1Char('a')), QString(64, QLatin1Char('b'))}) {
        std::map<std::tuple<QString, QString, Pence>, qint64> repeats;
        for (int r = 0; r < 60; ++r) {
            const QString day = first.addDays(qint64(random() % 31)).toString(Qt::ISODate);
            const QString text = QStringLiteral("SHOP %1").arg(random() % 4);
            const Pence amount = -Pence(100 * (1 + random() % 3));
            rows.push_back({bills, day, text, amount, ++repeats[{day, text, amount}], hash, QStringLiteral("a.csv"),
                            QString(), std::nullopt});
        }
        rows.push_back(rows.back());
    }
    return rows;
}

// The files as a commit finds them when none was saved before: each keeps
// its rows.
FilesOfCommit newFiles(const std::vector<CommitRow> &rows)
{
    FilesOfCommit files = filesOfCommit(rows, {});
    for (auto &[hash, file] : files.byHash)
        file.rowsKept = true;
    return files;
}

Pence keptSum(SQLite::Database &db, const QString &hash, const QString &day)
{
    SQLite::Statement sum(db, "SELECT coalesce(sum(r.amount), 0) FROM statement_rows r JOIN statement_files f "
                              "ON f.id = r.file WHERE f.file_hash = ? AND r.account = ? AND r.date <= ?");
    sum.bind(1, hash.toStdString());
    sum.bind(2, static_cast<int64_t>(bills));
    sum.bind(3, day.toStdString());
    sum.executeStep();
    return sum.getColumn(0).getInt64();
}

qint64 keptCount(SQLite::Database &db)
{
    return db.execAndGet("SELECT count(*) FROM statement_rows").getInt64();
}

} // namespace

// The sum of a waiting file's rows up to a day, read from the rows in hand,
// is the sum of the rows keeping them stores: on every day of the month and
// either side of it, for either file.
TEST(RowsKeptBesidePairing, WhatTheRowsInHandAddUpToIsWhatKeepingThemStores)
{
    for (unsigned seed = 0; seed < 5; ++seed) {
        const std::vector<CommitRow> rows = drawnRows(seed);
        const FilesOfCommit files = newFiles(rows);
        Records records;
        records.storage->write([&](SQLite::Database &db) {
            RowsKeptBesidePairing kept(db, rows, files);
            ASSERT_TRUE(kept.pending());
            std::map<std::pair<QString, QString>, Pence> inHand;
            for (const QString &hash : files.inOrder) {
                for (QDate day(2026, 9, 30); day <= QDate(2026, 11, 1); day = day.addDays(1)) {
                    const QString text = day.toString(Qt::ISODate);
                    const std::optional<Pence> sum = kept.pendingUpTo(hash, bills, text);
                    ASSERT_TRUE(sum.has_value());
                    inHand[{hash, text}] = *sum;
                }
            }
            kept.keepNow();
            EXPECT_FALSE(kept.pendingUpTo(files.inOrder.front(), bills, QStringLiteral("2026-11-01")).has_value());
            for (const auto &[where, sum] : inHand)
                EXPECT_EQ(keptSum(db, where.first, where.second), sum)
                    << "seed " << seed << ", " << where.second.toStdString();
        });
    }
}

// Rows kept beside a pairing inside a savepoint that is then given up go
// with it; told so, the commit keeps them again, each once. Work that fails
// beside a pairing fails the commit only once the pairing has finished.
TEST(RowsKeptBesidePairing, RowsGoneWithAGivenUpSavepointAreKeptAgainOnce)
{
    const std::vector<CommitRow> rows = drawnRows(7);
    const FilesOfCommit files = newFiles(rows);
    Records records;
    records.storage->write([&](SQLite::Database &db) {
        RowsKeptBesidePairing kept(db, rows, files);
        db.exec("SAVEPOINT trial");
        EXPECT_EQ(kept.whilePairing([] { return 42; }), 42);
        EXPECT_EQ(keptCount(db), qint64(rows.size()) - 2);
        db.exec("ROLLBACK TO trial");
        db.exec("RELEASE trial");
        EXPECT_EQ(keptCount(db), 0);
        kept.forgetKept();
        kept.doNow();
        kept.doNow();
        EXPECT_EQ(keptCount(db), qint64(rows.size()) - 2);

        bool paired = false;
        kept.besideNextPairing([] { throw std::runtime_error("the disk is full"); });
        EXPECT_THROW(kept.whilePairing([&paired] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            paired = true;
            return 0;
        }),
                     std::runtime_error);
        EXPECT_TRUE(paired);
    });
}
