#pragma once

// Which files of a commit are paired how, over plain values. Which of two
// files' rows pair, and which row saves a payment both print, depends on
// which file was saved first. So that what is stored is the same whatever
// order the files came in, an account's files are always paired in one
// order: statements of posting days by their first day, then exports by
// day of use by theirs (a statement's posting and its printed day of use
// are the firmer evidence, and an export's rows are paired with them). A
// file that comes before a saved one in that order has the account's files
// paired again, from the rows each kept, or by a shortcut that stores the
// same: directly, where no saved file after it lies near it, or beside the
// one saved file (its twin) that does.

#include "statements/commit_rows.h"
#include "statements/statement_periods.h"

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <vector>

// The day `days` days after (before, when negative) an ISO day.
QString dayApart(const QString &day, int days);

// Where a file comes in the order an account's files are paired. A payment
// is dated and worded as the first file in this order prints it.
struct FileOrder {
    bool byDayOfUse = false;
    QString first;
    QString last;
    QString hash;

    bool operator<(const FileOrder &other) const;
};

// A file's place in the order, from the day it dates its payments by (a
// file of posting days before one by day of use) and the days it covers.
FileOrder fileOrder(const QString &hash, FileDating dating, const QString &first, const QString &last);

// A file of the commit, and the accounts it holds rows of.
struct CommitFile {
    FileOrder order;
    bool saved = false;    // saved by an earlier commit
    bool rowsKept = false; // its rows are kept (every file saved for the first time since they are)
    std::set<qint64> accounts;
};

struct FilesOfCommit {
    std::map<QString, CommitFile> byHash;
    std::vector<QString> inOrder; // as the commit sends them
};

// The commit's files and the days each covers, as its statement will keep
// them: its rows' days, or the period it prints (`periods`, by file hash)
// where that holds every row. Whether each is saved already is for the
// caller to fill in.
FilesOfCommit filesOfCommit(const std::vector<CommitRow> &rows, const std::map<QString, StatementPeriod> &periods);

// An account's files, where this commit pairs them again: those saved
// before, in their order, and the commit's.
struct AccountFiles {
    std::vector<FileOrder> saved;
    std::vector<FileOrder> sent; // new files
    bool sentAgain = false;      // the commit sends a saved file too
};

// The commit's files by account: new ones in the order the commit sends
// them, and whether a saved one is sent again. `saved` is left empty.
std::map<qint64, AccountFiles> commitFilesByAccount(const FilesOfCommit &files);

// Whether new files beside an account's saved ones (each in pairing order)
// have the account's files paired again: a new file comes before a saved
// one, or before another new one, where the order tells.
bool pairsAgain(const std::vector<FileOrder> &saved, const std::vector<FileOrder> &sent);

// Pairing files in order gives the same as any order for files that lie
// apart: so a new file needs the account's files paired again only where a
// saved file that comes after it lies near it. Where exactly one does (its
// twin), and nothing else of the account lies on their days or near them,
// pairing again comes down to pairing the twin's rows with the new file's.
// These shortcuts are taken unless refused (`PairingShortcuts::Refused`:
// every account whose order tells is paired again, as the tests that hold
// the shortcuts to it do).
enum class PairingShortcuts { Taken, Refused };

// The one saved file that comes after an account's one new file in the
// order and lies near it, where no other saved file lies near either, and
// the days around both (`quietFrom` to `quietTo`) on which nothing but the
// twin's payments may be stored for the shortcut to hold.
struct NearTwin {
    FileOrder file;
    FileOrder twin;
    QString quietFrom;
    QString quietTo;
};

std::optional<NearTwin> nearTwin(const AccountFiles &files);

// What a commit's write reads of one account before its new files are
// paired: its files, whether every saved one kept its rows (without them
// they cannot be paired again), and, where the new file has a near twin,
// whether anything else of the account is stored on their quiet days.
struct AccountPairingFacts {
    AccountFiles files;
    bool savedRowsKept = true;
    bool storedBesideTwin = false;
};

// How an account's new files are paired.
struct PairingChoice {
    enum Way {
        InOrder, // with the rest of the commit, as though the files came in order
        Beside,  // the new file with its near twin's rows (`twin`)
        Again,   // every file of the account again, from the rows each kept
    } way = InOrder;
    NearTwin twin;
};

// The one decision of how an account's files are paired, over what was
// read of them.
PairingChoice choosePairing(const AccountPairingFacts &facts, PairingShortcuts shortcuts);
