/*
 * Fills one Household in memory by drawing from a single random stream: first the records, then
 * the transactions that point at them by id, then the monthly balance anchors. Ids count up from 1
 * in the order records are added, and later steps lean on that order. The transactions match only
 * ids gathered while bills and income were added, and end_to_end_bench.cpp takes id 1 as the bills
 * account and items[5] as a bill.
 */
#pragma once

// The household the performance targets are set for: 60 records (35 bills,
// 8 income, 2 bank accounts, 3 pots, 7 goals, 4 allocations, settings),
// 50,000 transactions over ten years of which 70 % are matched, 40
// statements' worth of file hashes and a balance anchor every month. Built
// from a fixed seed, so every run measures the same records.

#include "plans/calendar.h"
#include "plans/household.h"

#include <QDate>

#include <random>

inline const QDate benchToday(2026, 3, 18);

inline Household benchHousehold()
{
    std::mt19937 random(20260318);
    // Every draw advances the same generator, so adding, removing or reordering a pick changes all
    // values drawn after it.
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Household household;
    qint64 nextId = 1;
    // The returned reference points into household.items, and a later push_back may move the
    // records. Finish filling one in before the next add.
    const auto add = [&](const char *kind, const QString &name) -> Item & {
        Item item;
        item.id = nextId++;
        item.kind = QString::fromLatin1(kind);
        item.name = name;
        household.items.push_back(item);
        return household.items.back();
    };

    Item &bills = add("account", QStringLiteral("Bills account"));
    bills.is_primary = true;
    bills.balance = 250000;
    bills.balance_date = QStringLiteral("2026-03-10");
    Item &savings = add("account", QStringLiteral("Savings"));
    savings.balance = 1200000;
    savings.balance_date = QStringLiteral("2026-03-01");
    for (int i = 0; i < 3; ++i)
        add("account", QStringLiteral("Pot %1").arg(i)).funding_bill = 0;

    static const char *const frequencies[] = {"monthly", "monthly", "monthly", "monthly", "weekly",
                                              "fortnightly", "quarterly", "yearly"};
    // Bills go in first (ids 6 to 40, positions 0 to 34), then income (ids 41 to 48). The sign of
    // a matched transaction depends on this order.
    std::vector<qint64> planIds;
    for (int i = 0; i < 35; ++i) {
        Item &bill = add("bill", QStringLiteral("Bill %1").arg(i));
        bill.amount = pick(500, 120000);
        bill.day = pick(1, 31);
        bill.frequency = QString::fromLatin1(frequencies[i % 8]);
        bill.start = recordDateText(QDate(2016, 1, 1).addDays(pick(0, 3000)));
        bill.payment_account = i % 5 == 4 ? QStringLiteral("Other bank") : QStringLiteral("Bills account");
        if (i % 7 == 0) {
            bill.total = 2400000;
            bill.paid = 100000;
            bill.paid_through = QStringLiteral("2018-01-31");
        }
        if (i % 6 == 0) {
            bill.future_amount = *bill.amount + 500;
            bill.future_from = QStringLiteral("2026-06-01");
        }
        bill.monthly_paid = QMap<QString, Pence>{{QStringLiteral("2026-02"), *bill.amount}};
        planIds.push_back(*bill.id);
    }
    for (int i = 0; i < 8; ++i) {
        Item &income = add("income", QStringLiteral("Income %1").arg(i));
        income.amount = pick(20000, 350000);
        // Stops at 28, a day every month has, while bills go up to 31 and so also cover days that
        // short months lack.
        income.day = pick(1, 28);
        income.frequency = QString::fromLatin1(i < 6 ? "monthly" : "fortnightly");
        income.start = QStringLiteral("2016-01-15");
        planIds.push_back(*income.id);
    }
    for (int i = 0; i < 7; ++i)
        add("goal", QStringLiteral("Goal %1").arg(i)).target = 500000;
    for (int i = 0; i < 4; ++i)
        add("allocation", QStringLiteral("Kept back %1").arg(i)).amount = 10000;
    household.items.push_back(Item{});
    household.items.back().id = nextId++;
    household.items.back().kind = QStringLiteral("settings");
    household.items.back().buffer = 50000;

    constexpr int transactionCount = 50'000;
    constexpr int statementCount = 40;
    const QDate first = benchToday.addYears(-10);
    const qint64 span = first.daysTo(benchToday);
    std::vector<QDate> dates;
    // Spreads the rows evenly, oldest first: 3652 days over 50,000 rows is about 13 or 14 a day,
    // and the last row falls on the day before benchToday.
    for (int i = 0; i < transactionCount; ++i)
        dates.push_back(first.addDays(qint64(i) * span / transactionCount));
    for (int i = 0; i < transactionCount; ++i) {
        Transaction transaction;
        transaction.id = i + 1;
        transaction.date = recordDateText(dates[std::size_t(i)]);
        transaction.description = QStringLiteral("CARD PAYMENT %1").arg(i % 900);
        transaction.account = i % 10 == 9 ? 2 : 1;
        transaction.amount = -pick(100, 20000);
        if (pick(1, 100) <= 70) {
            transaction.match = planIds[std::size_t(pick(0, int(planIds.size()) - 1))];
            // planIds[34] is the last bill, id 40, so a match of 41 or more is income and -1500
            // becomes 1500.
            if (*transaction.match > planIds[34])
                transaction.amount = -transaction.amount; // income comes in
        }
        // Gives 40 runs of 1,250 consecutive rows, numbered 0 to 39. The zero padding makes text
        // order equal number order, so a map keyed by hash walks the files by date.
        transaction.file_hash = QStringLiteral("%1").arg(i * statementCount / transactionCount, 64, 10,
                                                         QLatin1Char('0'));
        household.transactions.push_back(transaction);
    }
    qint64 anchorId = 1;
    // Both end months count, which makes 121 anchors, all on account 1.
    for (MonthKey month = MonthKey::of(first); month <= MonthKey::of(benchToday); month = month.plus(1))
        household.anchors.push_back({anchorId++, 1, recordDateText(month.firstDay()), 100000, QString()});
    return household;
}
