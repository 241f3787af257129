#pragma once

// The pairing of one statement file's rows with the payments other files
// saved, as one object over the file's days, payees and saved payments.
// Its steps are defined by what they do: setting up the days and pairing
// within each day (pairing_days.cpp); what the files tell of the account
// (pairing_accounts.cpp); pairing across days, best first
// (pairing_across_days.cpp); and the chains along which rows and earlier
// statements' postings move (pairing_chains.cpp). The small members every
// step reads for each pair stay here, inline. Internal to the pairing:
// statement_pairing.cpp alone uses it.

#include "bank_days.h"
#include "statements/account_evidence.h"
#include "statements/day_of_use.h"
#include "statements/pairing_lists.h"
#include "statements/payee_key.h"
#include "statements/statement_pairing.h"
#include "statements/text_hash.h"

#include <QDate>
#include <QString>

#include <cstddef>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pairing_detail {


// How far apart, in bank working days, one account's two files may date one
// payment. A card payment or a cash withdrawal posts the next working day,
// some merchants' a few days later, and a refund in one to five working
// days; weekends and bank holidays between them add nothing, so a card used
// on Christmas Eve and posted on the Monday after Boxing Day is one working
// day late.
constexpr int maxWorkingDaysApart = 5;
// Where the text prints the other file's date as its day of use, that is
// evidence enough to reach further: a payment held a day beyond the usual
// five working days.
constexpr int maxWorkingDaysApartWithPrintedDay = 6;
// The files' payments tell one account from two only on days at least this
// far inside both files, where every payment of one account has its partner
// in the other file whichever way each dates it.
constexpr int partnerReach = 7;
// Payments on each side, with a partner or without one, before the files'
// payments show one account or two: fewer is too thin to tell from a glitch
// of one file or a coincidence of two.
constexpr int minEvidence = 3;
// Payments one file prints on the days both cover that the other, were it
// the same account's, would have to print and does not, before they show
// two accounts however many both print: one alone may be a glitch of one
// file.
constexpr int minLacking = 2;
// How many payments of each side, on the days well inside both files, and
// how many of them have no partner in the other file.
struct Partners {
    qint64 rows = 0;
    qint64 rowsAlone = 0;
    qint64 payments = 0;
    qint64 paymentsAlone = 0;

    // Most, and enough, on both sides have none: two accounts.
    bool mostlyAlone() const
    {
        return rowsAlone >= minEvidence && paymentsAlone >= minEvidence && 2 * rowsAlone > rows
            && 2 * paymentsAlone > payments;
    }

    // Three in four, and enough, on both sides have one: one account.
    bool mostlyPartnered() const
    {
        return rows - rowsAlone >= minEvidence && payments - paymentsAlone >= minEvidence && 4 * rowsAlone <= rows
            && 4 * paymentsAlone <= payments;
    }
};
// A row of the file paired with a saved payment of its day by a like payee
// (Pairing::m_saved), weighed again once the account is decided.
constexpr char pairedOnItsDay = 2;

// A group that holds no posting of the account's statements, and one whose
// postings are dated apart.
constexpr int noPosting = -1;
constexpr int mixedPostings = -2;

class Pairing {
public:
    // In pairing_days.cpp:
    Pairing(const PairingInput &input, const std::vector<PairingPayment> &payments);
    PairingResult run();

private:
    static FileDays fileDaysOf(const PairingFile &file)
    {
        return {julianDayOf(file.first), julianDayOf(file.last)};
    }

    void numberGroups();
    void placeByDay();
    int dayIndex(qint64 day, int &hint) const;
    int dayIndex(qint64 day) const;

    // Saved payments of an unknown file count as one file of their own.
    std::size_t fileSlot(int saved) const
    {
        const int file = m_payments[std::size_t(saved)].file;
        return file < 0 ? m_input.savedFiles.size() : std::size_t(file);
    }

    // Whether the payment a saved row stands for is taken by a row already.
    char &taken(int saved) { return m_taken[std::size_t(m_group[std::size_t(saved)])]; }

    const Payee &payeeOf(const QString &description);
    const std::vector<PrintedDay> &printedDaysOf(const QString &description);

    // A text looked up lately, by where its characters lie, with what the
    // maps by text gave for it. A large file's hundred thousand rows and
    // payments name a few hundred descriptions, each shared by the rows that
    // print it, and a slot of this small table is found without hashing the
    // text or walking a map's buckets. The maps keep every text it holds.
    struct KnownText {
        const QChar *data = nullptr;
        qsizetype size = -1;
        const Payee *payee = nullptr;
        const std::vector<PrintedDay> *printed = nullptr;
    };
    static constexpr int knownTextBits = 10;

    KnownText &knownText(const QString &text);

    // How alike two payees are, worked out once for each two descriptions:
    // a statement's rows name a few hundred payees, weighed again and again.
    int likenessOf(const Payee &a, const Payee &b)
    {
        if (!LikenessTable::keeps(a.number, b.number))
            return payeeLikeness(a.marks, b.marks);
        quint64 &entry = m_likeness.of(a.number, b.number);
        if (const std::optional<int> kept = LikenessTable::likenessIn(entry))
            return *kept;
        const int likeness = payeeLikeness(a.marks, b.marks);
        m_likeness.keep(entry, a.number, b.number, likeness);
        return likeness;
    }

    // Likeness by the two payees' numbers, in one table probed in place: it
    // is looked up for every pair weighed. An entry is one number holding
    // both payees' numbers and their likeness, so that the table of a large
    // file's pairs takes little memory; payees numbered beyond what it holds,
    // and a likeness beyond it, are worked out each time.
    class LikenessTable {
    public:
        static bool keeps(quint32 a, quint32 b) { return a <= numberBits && b <= numberBits; }

        // The entry for the two, empty (0) until kept.
        quint64 &of(quint32 a, quint32 b)
        {
            if (2 * (m_count + 1) > m_slots.size())
                grow();
            const quint64 pair = pairOf(a, b);
            std::size_t slot = place(pair);
            while (m_slots[slot] != 0 && (m_slots[slot] >> likenessWidth) != pair)
                slot = (slot + 1) & (m_slots.size() - 1);
            return m_slots[slot];
        }

        static std::optional<int> likenessIn(quint64 entry)
        {
            if (entry == 0)
                return std::nullopt;
            return int(entry & likenessBits) - 1;
        }

        void keep(quint64 &entry, quint32 a, quint32 b, int likeness)
        {
            if (likeness < 0 || quint64(likeness) >= likenessBits)
                return;
            entry = pairOf(a, b) << likenessWidth | quint64(likeness + 1);
            ++m_count;
        }

    private:
        static constexpr int likenessWidth = 16;
        static constexpr quint64 likenessBits = (quint64(1) << likenessWidth) - 1;
        static constexpr quint32 numberBits = (1U << 24) - 1;

        static quint64 pairOf(quint32 a, quint32 b) { return quint64(a) << 24 | b; }

        std::size_t place(quint64 pair) const
        {
            return std::size_t((pair * 0x9E3779B97F4A7C15ULL) >> 32) & (m_slots.size() - 1);
        }

        void grow()
        {
            std::vector<quint64> old = std::move(m_slots);
            m_slots.assign(old.empty() ? 1024 : 2 * old.size(), 0);
            for (const quint64 kept : old) {
                if (kept == 0)
                    continue;
                std::size_t slot = place(kept >> likenessWidth);
                while (m_slots[slot] != 0)
                    slot = (slot + 1) & (m_slots.size() - 1);
                m_slots[slot] = kept;
            }
        }

        std::vector<quint64> m_slots; // a power of two of them, at most half taken
        std::size_t m_count = 0;
    };

    // A row's or a saved payment's payee, looked up once: a payment is
    // weighed against every other of its amount within reach. Each is kept
    // as its payee's number, half the memory of a pointer to it.
    const Payee &rowPayee(int r) { return payeeAt(m_rowPayees, m_input.rows, r); }
    const Payee &savedPayee(int s) { return payeeAt(m_savedPayees, m_payments, s); }

    template <typename Described>
    const Payee &payeeAt(std::vector<quint32> &known, const std::vector<Described> &described, int index)
    {
        if (known.empty())
            known.resize(described.size(), 0);
        quint32 &number = known[std::size_t(index)]; // 0 until looked up, else the number + 1
        if (number != 0)
            return *m_payeesByNumber[number - 1];
        const Payee &payee = payeeOf(described[std::size_t(index)].description);
        number = payee.number + 1;
        return payee;
    }

    void take(int row, int saved)
    {
        m_saved[std::size_t(row)] = m_keepSameDay ? pairedOnItsDay : 1;
        m_partner[std::size_t(row)] = saved;
        taken(saved) = 1;
        if (!m_deciding)
            return;
        ++m_pairedOf[fileSlot(saved)];
    }

    void takeOwnRepeats();
    static QString ownKey(const QString &date, const QString &description, Pence amount);
    bool keyOfAnotherAccount(const PairingRow &row) const;
    void takeExactRepeats(const Day &day);
    void pairLikePayees();
    bool datedApart(int s) const;
    bool printsAnotherDay(int row, int saved);
    void releaseDatedApart();

    // In pairing_across_days.cpp:
    static void sortBestFirst(std::vector<AcrossDays> &pairs);

    // In pairing_days.cpp:
    std::vector<std::pair<Pence, int>> byAmount(const Day &day) const;
    static std::span<const std::pair<Pence, int>> ofAmount(const std::vector<std::pair<Pence, int>> &amounts,
                                                           Pence amount);
    std::vector<Pair> likePayees(const Day &day);
    std::vector<Pair> sameAmounts(const Day &day);
    void pairLikestFirst(const Day &day, std::vector<Pair> pairs);

    // In pairing_accounts.cpp:
    void decideAccounts();
    bool balancesChain(std::size_t later, std::size_t earlier);
    bool oneAccount(const PairingFile &saved, std::size_t slot);
    bool payeesAgreeWithinReach(const PairingFile &saved, std::size_t slot);
    bool everyRowNearAPayment(const PairingFile &saved, const std::vector<char> &used) const;

    // Whether payments of two files dated so (Julian days) would be posted
    // before the day of use: a statement of posting days dates a payment on
    // its day of use or after it, never before the day a file of days of
    // use gives it.
    static bool postedBeforeUse(const PairingFile &a, qint64 aDate, const PairingFile &b, qint64 bDate)
    {
        return (a.postingDays && !b.postingDays && aDate < bDate) || (b.postingDays && !a.postingDays && bDate < aDate);
    }

    bool balancesAgree(const PairingFile &saved);
    void judgeTwoAccounts();
    bool paysTheOther(const PairingFile &saved, std::size_t f);
    bool lacksWhatTheOtherMustHold(const PairingFile &saved, std::size_t f);
    void spreadTwoAccounts();
    std::vector<std::vector<qint64>> paymentsByFile() const;

    // A file's rows as their Julian days and amounts, sorted.
    using DaysAndAmounts = std::vector<std::pair<qint64, Pence>>;

    std::vector<DaysAndAmounts> printedByFile() const;
    static bool mostlyShared(const std::vector<qint64> &a, const std::vector<qint64> &b);
    bool savedFilesApart(std::size_t x, std::size_t y, std::optional<std::vector<DaysAndAmounts>> &printed) const;
    bool balancesDisagree(const PairingFile &saved, std::size_t f);
    Pence movableAround(qint64 day, std::size_t f);
    std::optional<Pence> savedBalanceAt(std::size_t f, qint64 day);
    Partners partnersOf(const PairingFile &saved, std::size_t f);
    const std::vector<DatedAmount> &rowDays();
    const std::vector<DatedAmount> &savedDays(std::size_t f);
    const std::vector<DatedAmount> &rowsByAmount();
    const std::vector<DatedAmount> &savedByAmount(std::size_t f);
    static std::span<const DatedAmount> within(const std::vector<DatedAmount> &days, qint64 from, qint64 to);
    const RunningSums &sums();
    bool payeesAgree(std::size_t slot) const;

    // In pairing_across_days.cpp:
    void pairAcrossDays();

    // The file a saved payment of a known file came from.
    const PairingFile &fileOf(int s) const
    {
        return m_input.savedFiles[std::size_t(m_payments[std::size_t(s)].file)];
    }

    // Whether the days of a saved payment's known file are known. A posting
    // another statement joined with an export's row moves among the
    // export's rows: that statement need not be judged with this file.
    bool daysKnown(int s) const
    {
        return !fileOf(s).first.isEmpty() && !fileOf(s).last.isEmpty();
    }

    // Whether a saved payment's file is of this account with its days known.
    bool spanned(int s) const
    {
        const int f = m_payments[std::size_t(s)].file;
        return f >= 0 && m_oneAccount[std::size_t(f)] && daysKnown(s);
    }

    struct Chains {
        std::vector<AcrossDays> &pairs;
        // By row: its pairs, best first. An earlier statement's posting,
        // moving, is row -1 - its group.
        std::unordered_map<int, std::vector<int>> pairsOf;
        std::vector<int> &chosen; // by group
        std::vector<int> seen;    // by group: the last round that met it
    };

    struct Holding {
        Chains &chains;
        std::unordered_map<int, std::vector<int>> pairsOfGroup; // this file's pairs, by group
        std::unordered_map<int, char> rowHeld;   // by row, once weighed
        std::unordered_map<int, char> groupHeld; // by group, once weighed
        std::unordered_map<int, int> seen;       // by row, or -1 - group: the last round that met it
        int round;
    };

    void matchBestFirst(AcrossDaysList &list);
    void keepWhatFilesMustHold(Holding &holding);


    static constexpr int maxSettling = 64;

    bool open(std::size_t group) const;
    bool rowHeld(int row, Holding &holding);
    bool groupHeld(int group, Holding &holding);
    bool met(int key, Holding &holding);
    int heldPair(int row, const AcrossDays &instead, const Chains &chains) const;
    void pairHere(int p, Chains &chains);
    void release(int held, Chains &chains);
    bool settleRow(int row, Holding &holding, int depth);
    bool settleGroup(int group, Holding &holding, int depth);


    // In pairing_chains.cpp:
    qint64 rowDay(int row);
    bool postedOtherwise(std::size_t group, qint64 day);

    // One search for a chain from `start` ending at an open payment, kept on
    // a stack of its own: a run of one price can be long.
    struct Step {
        int row;
        const std::vector<int> *candidates;
        std::size_t next = 0;
        int via = -1; // the pair this row is trying
    };

    void augment(int start, int round, Chains &chains, bool moving);
    void moveAlong(const std::vector<Step> &path, Chains &chains);
    const std::vector<int> &postingPairs(int row, Chains &chains);
    void postings();
    void retakeRidden();
    std::vector<PairingMove> moves() const;

    // One side of a possible pair: a row of the file, or a saved payment.
    struct Side {
        const Payee &payee; // of its description
        qint64 day;              // its date's Julian day
        const PairingFile &file;
        const FileDays &days;            // its file's
        std::optional<QDate> use;        // the day of use its text prints
    };

    Side rowSide(int r)
    {
        return {rowPayee(r), m_rowDay[std::size_t(r)], m_input.file, m_ownDays, rowUse(r)};
    }

    Side savedSide(int s)
    {
        return {savedPayee(s), m_savedDay[std::size_t(s)], fileOf(s), fileDaysOf(s), savedUse(s)};
    }

    // In pairing_across_days.cpp:
    std::optional<AcrossDays> acrossDays(int r, int s);
    std::optional<AcrossDays> pairable(const Side &a, const Side &b);
    bool oneMustHoldTheOther(int r, int s);
    static bool mustHold(const PairingFile &holder, const FileDays &holderDays, const PairingFile &dating, qint64 day,
                         const std::optional<QDate> &use);

    static qint64 workingDaysApart(qint64 from, qint64 to)
    {
        return bankWorkingDaysApart(QDate::fromJulianDay(from), QDate::fromJulianDay(to));
    }

    // The day of use a row's or a saved payment's text prints, read once
    // and kept as the days it lies before the payment's own date (a day of
    // use lies at most maxPairingDaysApart before it): a byte for each, where
    // the day itself would take pages of memory for a large file.
    static constexpr qint8 useUnread = -1;
    static constexpr qint8 noUse = -2;
    static constexpr qint8 useNotKept = -3; // read again each time

    std::optional<QDate> rowUse(int r)
    {
        return dayOfUse(m_rowUse, m_input.rows, r, m_rowDay[std::size_t(r)]);
    }

    std::optional<QDate> savedUse(int s)
    {
        return dayOfUse(m_savedUse, m_payments, s, m_savedDay[std::size_t(s)]);
    }

    template <typename Described>
    std::optional<QDate> dayOfUse(std::vector<qint8> &kept, const std::vector<Described> &described, int index,
                                  qint64 dated)
    {
        if (kept.empty())
            kept.assign(described.size(), useUnread);
        qint8 &before = kept[std::size_t(index)];
        if (before >= 0)
            return QDate::fromJulianDay(dated - before);
        if (before == noUse)
            return std::nullopt;
        const std::vector<PrintedDay> &printed = printedDaysOf(described[std::size_t(index)].description);
        const std::optional<QDate> use = printedDayOfUse(printed, QDate::fromJulianDay(dated), maxPairingDaysApart);
        if (before == useUnread) {
            const qint64 days = use ? dated - use->toJulianDay() : 0;
            before = !use ? noUse : 0 <= days && days <= std::numeric_limits<qint8>::max() ? qint8(days) : useNotKept;
        }
        return use;
    }

    static qint64 dayNumber(const QString &date) { return julianDayOf(date); }

    // The days a saved payment's known file covers.
    const FileDays &fileDaysOf(int s) const
    {
        return m_fileDays[std::size_t(m_payments[std::size_t(s)].file)];
    }

    const PairingInput &m_input;
    const std::vector<PairingPayment> &m_payments; // the saved payments weighed, by their places here
    JulianDays m_rowDay;   // by row: its Julian day
    JulianDays m_savedDay; // by saved payment: its Julian day
    FileDays m_ownDays;             // the file's
    std::vector<FileDays> m_fileDays; // by saved file
    std::vector<std::size_t> m_perFile; // by saved file: its saved payments
    // The lowest and highest of the saved payments' amounts and days.
    std::pair<Pence, Pence> m_savedAmounts{std::numeric_limits<Pence>::max(), std::numeric_limits<Pence>::min()};
    std::pair<qint64, qint64> m_savedDayRange{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    std::vector<qint8> m_rowUse;   // by row, once read (dayOfUse)
    std::vector<qint8> m_savedUse; // by saved payment, once read
    std::vector<Day> m_days; // the rows' days, in order
    std::vector<int> m_dayRows;  // the rows of each day in turn (Day::rows)
    std::vector<int> m_daySaved; // the saved payments of each day in turn (Day::saved)
    qint64 m_rowsFirst = 0;  // the days the rows span, where there are rows
    qint64 m_rowsLast = 0;
    std::vector<quint32> m_rowPayees;   // by row, once looked up (payeeAt)
    std::vector<quint32> m_savedPayees; // by saved payment, once looked up
    std::vector<const Payee *> m_payeesByNumber;
    TextMap<Payee> m_payees;                  // by description
    LikenessTable m_likeness;
    TextMap<std::vector<PrintedDay>> m_printedDays; // by description
    std::vector<KnownText> m_knownTexts;
    // By row: whether it stands for a payment already saved, and
    // pairedOnItsDay for one a like payee paired on its day, until released.
    std::vector<char> m_saved;
    std::vector<int> m_partner;        // by row: what it stands for (pairedPayments)
    std::vector<int> m_group;          // by saved payment: the payment its rows share
    std::vector<char> m_taken;         // by group
    // Where the file is a statement of posting days, by group: the group
    // whose posting it holds (noPosting, mixedPostings), and by that group:
    // its posting's row, the payment it moved to, its postings' rows.
    std::vector<int> m_postingOf;
    std::vector<int> m_postingRow;
    std::vector<int> m_postingMovedTo;
    std::vector<std::vector<int>> m_postingMembers;
    std::vector<std::vector<int>> m_riders; // this file's rows that are the group's posting again
    std::optional<OpenByAmount> m_spannedByAmount; // saved payments of spanned files
    bool m_keepSameDay = false; // rows are paired by a like payee on their day
    std::vector<qint64> m_pairedOf;    // by file slot: payments paired by their payee or exactly
    std::vector<qint64> m_countOf;     // by file slot: payments in the span of the file's rows
    std::vector<char> m_apart;         // by file slot: shown to be another account
    std::vector<char> m_oneAccount;    // by file slot
    std::vector<Partners> m_partners;  // by saved file, where its payments were weighed
    std::optional<std::vector<DatedAmount>> m_rowDays;
    std::optional<std::vector<std::vector<DatedAmount>>> m_savedDays; // by saved file
    std::optional<std::vector<DatedAmount>> m_rowsByAmount;
    std::optional<std::vector<std::vector<DatedAmount>>> m_savedByAmount; // by saved file
    bool m_deciding = true;            // pairs still count as evidence
    std::optional<RunningSums> m_sums; // worked out only when balances are compared
};

} // namespace pairing_detail
