#pragma once

// Which earlier record each payment of an account keeps once the account's
// files are paired again, over plain values. The household's transactions
// and matches stay where the payments themselves did, while each payment is
// dated and worded as the first file in the pairing order prints it,
// whatever order the files came in.

#include "records.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A row's key within its file, as bytes: the file, day, text, amount and
// repeat number.
std::string rowKey(std::string_view fileHash, std::string_view date, std::string_view description, Pence amount,
                   qint64 occurrence);

// A payment of the account as stored: its record, and the key of the row
// that saved it.
struct StoredPayment {
    qint64 id = 0;
    std::string date;
    std::string description;
    Pence amount = 0;
    qint64 occurrence = 0;
    std::string fileHash;
    std::string payeeKey;
    std::optional<qint64> match;
    std::string row; // rowKey of the row that saved it
    qint64 rowOccurrence = 0; // that row's repeat number in its file
};

// A row standing for a payment another row saved; `moved` when the row
// saved a payment of its own too.
struct StandingRow {
    std::string date;
    std::string description;
    Pence amount = 0;
    qint64 occurrence = 0;
    std::string fileHash;
    qint64 payment = 0;
    bool moved = false;
    std::string row;
};

struct AccountPayments {
    std::vector<StoredPayment> payments;
    std::vector<StandingRow> standing;
};

// The decision: for each payment now (by its place in `now.payments`), the
// earlier record it keeps, with the indexes the caller writes by.
struct KeptRecords {
    std::vector<qint64> recordOf;                     // the earlier record's id; 0 for none
    std::unordered_map<qint64, std::size_t> takenBy;  // by earlier record: the payment keeping it
    std::unordered_map<qint64, std::size_t> nowById;  // by payment id now: its place
    std::unordered_map<std::string, std::size_t> groupOf; // by row key: the payment it saves or stands for
};

// A payment whose rows hold the row that saved an earlier one (or one
// printed alike) takes that one's record; failing that, one whose rows
// stood for an earlier payment takes its record (as a posting moved to
// another day of use is kept). As many earlier records are kept as can
// be, by augmenting paths. The rest are new payments, and earlier ones none
// stands for now are gone (two orders of the files had stored them twice).
KeptRecords keptRecords(const AccountPayments &now, const AccountPayments &earlier);

// The key each payment now is stored under: the day, text, amount, file and
// payee key of `keyOf` (the payment as the pairing stored it, or the
// earlier record it keeps where that one's row saves it still and prints it
// alike), under the repeat number `occurrenceOf`.
struct StoredKeys {
    std::vector<const StoredPayment *> keyOf;
    std::vector<qint64> occurrenceOf;
};

// Each payment is stored under the day and text of the row that saves it in
// this pairing (the first file in the pairing order to print it), whichever
// file saved it before; where a key is held twice (a row of another
// account's file printed alike, or one of `withoutFile`, the account's
// payments saved without a file), the payment whose earlier record had the
// key keeps it, and the other takes the next repeat number. The pointers
// are into `now` and `earlier`.
StoredKeys storedKeys(const AccountPayments &now, const AccountPayments &earlier, const KeptRecords &kept,
                      const std::vector<StoredPayment> &withoutFile);
