#include "statements/earlier_records.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

StoredPayment payment(qint64 id, const char *date, const char *description, qint64 occurrence, const char *file)
{
    StoredPayment p;
    p.id = id;
    p.date = date;
    p.description = description;
    p.amount = -1250;
    p.occurrence = occurrence;
    p.fileHash = file;
    p.row = rowKey(p.fileHash, p.date, p.description, p.amount, p.occurrence);
    p.rowOccurrence = occurrence;
    return p;
}

StandingRow standing(const char *date, const char *description, qint64 occurrence, const char *file, qint64 forPayment)
{
    StandingRow r;
    r.date = date;
    r.description = description;
    r.amount = -1250;
    r.occurrence = occurrence;
    r.fileHash = file;
    r.payment = forPayment;
    r.row = rowKey(r.fileHash, r.date, r.description, r.amount, r.occurrence);
    return r;
}

struct KeptCase {
    const char *name;
    AccountPayments earlier;
    AccountPayments now;
    std::map<qint64, qint64> kept; // by payment id now: the earlier record it keeps
};

// Earlier records have ids below 100, payments now ids from 100.
const KeptCase keptCases[] = {
    {"TheRowThatSavedItSavesItAgain",
     {{payment(1, "2026-03-02", "TESCO", 1, "pdf")}, {}},
     {{payment(100, "2026-03-02", "TESCO", 1, "pdf")}, {}},
     {{100, 1}}},
    // A day's two payments alike are told apart by nothing: either may keep
    // either record, and both are kept.
    {"RowsAlikeButForTheirRepeatNumber",
     {{payment(1, "2026-03-02", "TESCO", 1, "pdf"), payment(2, "2026-03-02", "TESCO", 2, "pdf")}, {}},
     {{payment(100, "2026-03-02", "TESCO", 2, "pdf"), payment(101, "2026-03-02", "TESCO", 3, "pdf")}, {}},
     {{100, 2}, {101, 1}}},
    // The export's row saved the payment first; now the statement's row,
    // first in the order, saves it and the export's row stands beside it.
    {"ThePaymentARowNowStandsFor",
     {{payment(1, "2026-03-01", "TESCO STORES 3297", 1, "csv")}, {}},
     {{payment(100, "2026-03-01", "CARD PAYMENT TO TESCO", 1, "pdf")},
      {standing("2026-03-01", "TESCO STORES 3297", 1, "csv", 100)}},
     {{100, 1}}},
    // A row that stood beside an earlier record (the export's, beside the
    // statement's row that saved it) claims it for the payment it stands
    // for now, whatever day either is stored on: a record moves to the day
    // of the file first in the order, so its day tells nothing of whose it
    // was.
    {"StoodBesideAndDatedAlike",
     {{payment(1, "2026-03-01", "CARD PAYMENT TO TESCO", 1, "pdf")},
      {standing("2026-03-01", "TESCO STORES 3297", 1, "csv", 1)}},
     {{payment(100, "2026-03-04", "CARD PAYMENT TO TESCO 2", 1, "pdf")},
      {standing("2026-03-01", "TESCO STORES 3297", 1, "csv", 100)}},
     {{100, 1}}},
    {"StoodBesideButNowDatedOtherwise",
     {{payment(1, "2026-03-01", "CARD PAYMENT TO TESCO", 1, "pdf")},
      {standing("2026-03-02", "TESCO STORES 3297", 1, "csv", 1)}},
     {{payment(100, "2026-03-04", "CARD PAYMENT TO TESCO 2", 1, "pdf")},
      {standing("2026-03-02", "TESCO STORES 3297", 1, "csv", 100)}},
     {{100, 1}}},
    // The two files share no payment now: the pairing has shown them to be
    // two accounts' files, and the export's row no longer claims the
    // statement's record.
    {"StoodBesideAFileOfAnotherAccount",
     {{payment(1, "2026-03-01", "CARD PAYMENT TO TESCO", 1, "pdf")},
      {standing("2026-03-01", "TESCO STORES 3297", 1, "csv", 1)}},
     {{payment(100, "2026-03-20", "CARD PAYMENT TO BOOTS", 1, "pdf"),
       payment(101, "2026-03-01", "TESCO STORES 3297", 1, "csv")},
      {}},
     {}},
    // Record 1 is claimed through the row that saved it by the payment now
    // saved by that row, and through a row alike by another; record 2 only
    // by the second. Augmenting keeps both.
    {"AsManyRecordsAsCanBeKept",
     {{payment(1, "2026-03-02", "TESCO", 1, "pdf"), payment(2, "2026-03-02", "TESCO", 1, "csv")}, {}},
     {{payment(100, "2026-03-02", "TESCO", 1, "csv"), payment(101, "2026-03-02", "TESCO", 2, "pdf")},
      {standing("2026-03-02", "TESCO", 1, "pdf", 100)}},
     {{100, 2}, {101, 1}}},
    // A record goes to a payment through a row that stood beside it only
    // where that keeps one more record: the payment its saving row saves
    // takes it first, whichever comes first.
    {"TheRowThatSavedItBeforeOneThatStoodBeside",
     {{payment(1, "2026-03-01", "CARD PAYMENT TO TESCO", 1, "pdf")},
      {standing("2026-03-01", "TESCO STORES 3297", 1, "csv", 1)}},
     {{payment(101, "2026-03-04", "CARD PAYMENT TO SAINSBURY", 1, "pdf"),
       payment(100, "2026-03-01", "CARD PAYMENT TO TESCO", 1, "pdf")},
      {standing("2026-03-01", "TESCO STORES 3297", 1, "csv", 101)}},
     {{100, 1}}},
};

class KeptEarlierRecords : public testing::TestWithParam<KeptCase> {};

TEST_P(KeptEarlierRecords, EachPaymentKeepsTheRecordItsRowsHeld)
{
    const KeptCase &c = GetParam();
    const KeptRecords kept = keptRecords(c.now, c.earlier);
    std::map<qint64, qint64> actual;
    for (std::size_t i = 0; i < c.now.payments.size(); ++i) {
        if (kept.recordOf[i] != 0)
            actual.emplace(c.now.payments[i].id, kept.recordOf[i]);
    }
    EXPECT_EQ(actual, c.kept);
}

INSTANTIATE_TEST_SUITE_P(Payments, KeptEarlierRecords, testing::ValuesIn(keptCases),
                         [](const testing::TestParamInfo<KeptCase> &info) { return info.param.name; });

} // namespace
