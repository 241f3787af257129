#pragma once

// Telling which side is damaged when PRAGMA integrity_check finds an index
// that disagrees with its table. A flipped byte inside a row (an amount, a
// date, a statement's hash) leaves the page well formed, so only the
// comparison of every index with its table shows it; but the same finding
// comes from a flipped byte in the index entry instead. Rebuilding the
// indexes from the tables mends the second and would make the first
// permanent, serving the damaged value as the user's own. So a table row
// counts as sound only where another copy of each disputed value agrees
// with it.

#include <QString>
#include <QStringList>

#include <SQLiteCpp/Database.h>

#include <optional>

// The findings of an integrity check split into those that say an index
// disagrees with its table and everything else (damaged pages, values of the
// wrong type, failed constraints).
struct IntegrityFindings {
    // "row N missing from index X": the entry that row N of the table should
    // have in X is not there.
    struct MissingEntry {
        qint64 row = 0;
        QString index;
    };
    std::vector<MissingEntry> missingEntries;
    // "wrong # of entries in index X", "non-unique entry in index X".
    QStringList miscountedIndexes;
    QStringList other;
};

IntegrityFindings splitIntegrityFindings(const QStringList &findings);

// The indexes of this schema that disagree with their tables, when every
// disagreement lies in an index: each disputed value of a table row is held
// the same by another index (or, for a transaction's statement, by the saved
// statements), and no table seems to have lost or gained rows. Nothing when
// any disagreement may be the table's (the rows are then not to be trusted),
// or names an index this schema does not have. Indexes in `unreadable`
// (damaged pages of their own) are rebuilt whatever they hold, so they are
// neither judged nor taken as witnesses. Reads the tables only, never
// through an index.
std::optional<QStringList> indexesHoldingDisagreements(SQLite::Database &db, const IntegrityFindings &findings,
                                                       const QStringList &unreadable);

// A table holding fewer rows than one of its indexes that holds every row
// has entries for (the indexes in `unreadable` aside), named with both
// counts: then the table lost rows, and rebuilding the indexes from it would
// serve fewer records than the file held. Nothing when none does.
std::optional<QString> tableShortOfItsIndexes(SQLite::Database &db, const QStringList &unreadable);
