#pragma once

// The action cards of the home guide's Today, Changes & renewals and Shared
// costs tabs, worked out from the published records; and the new records its
// buttons start in the editor. Dates are "yyyy-MM-dd" texts, compared as text.

#include "records.h"

#include <QDate>
#include <QString>

#include <vector>

struct GuideCard {
    Item record;
    QString title;
    QString detail;
    QString symbol;
    bool urgent = false;
};

// The date the guide counts from: the engine's when there is a snapshot,
// else the device's.
QString guideToday(const Snapshot *snapshot, QDate deviceToday);

struct TodayItems {
    // Unpaid bill rows whose date has come. A row whose bill is not among the
    // current bills counts here but has no card.
    int dueRows = 0;
    std::vector<GuideCard> dueCards;
    std::vector<GuideCard> reviewCards;
};

// `deviceToday` sets the 30-day review limit; urgency compares with `today`.
TodayItems todayItems(const std::vector<PlanRow> &rows, const Snapshot *snapshot, const std::vector<Item> &bills,
                      const QString &today, QDate deviceToday);

// The bills whose review date is no later than `limit`, earliest first.
std::vector<Item> reviewBills(const std::vector<Item> &bills, const QString &limit);

struct ChangeCards {
    std::vector<GuideCard> dated;
    std::vector<GuideCard> progress;
};

ChangeCards changeCards(const std::vector<Item> &bills);

// One card per current income that is a household contribution, in snapshot
// order.
std::vector<GuideCard> contributionCards(const std::vector<Item> &incomes, const std::vector<Item> &bills,
                                         const std::vector<PlanRow> &rows);

// Unsaved records the guide opens in the editor: a kind and frequency, an
// empty name (present, not absent) and `active`, nothing else.
Item newUnsavedRecord(const QString &kind, const QString &frequency);
Item newOneOffBill();
Item newExpectedIncome();
Item newHouseholdContribution();
