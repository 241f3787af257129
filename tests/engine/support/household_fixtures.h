#pragma once

// Small builders for test households: each returns a record with only the
// fields a case names, so every other field stays absent as in real data.

#include "plans/calendar.h"
#include "plans/household.h"

#include "item_of.h"
#include "qt_print.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline QDate day(const char *text) { return *parseRecordDate(QString::fromLatin1(text)); }
inline MonthKey month(const char *text) { return *MonthKey::parse(QString::fromLatin1(text)); }

inline Item account(qint64 id, const QString &name, std::optional<Pence> balance = std::nullopt,
                    std::optional<QString> balanceDate = std::nullopt, bool primary = false)
{
    Item item = itemOf(QStringLiteral("account"), id, name);
    item.balance = balance;
    item.balance_date = balanceDate;
    if (primary)
        item.is_primary = true;
    return item;
}

inline Item bill(qint64 id, const QString &name, std::optional<Pence> amount, std::optional<qint64> dayOfMonth,
                 std::optional<QString> frequency = std::nullopt, std::optional<QString> start = std::nullopt)
{
    Item item = itemOf(QStringLiteral("bill"), id, name);
    item.amount = amount;
    item.day = dayOfMonth;
    item.frequency = frequency;
    item.start = start;
    item.payment_account = QStringLiteral("Bills account");
    return item;
}

inline Item income(qint64 id, const QString &name, std::optional<Pence> amount, std::optional<qint64> dayOfMonth,
                   std::optional<QString> frequency = std::nullopt, std::optional<QString> start = std::nullopt)
{
    Item item = bill(id, name, amount, dayOfMonth, frequency, start);
    item.kind = QStringLiteral("income");
    item.payment_account.reset();
    return item;
}

inline Transaction payment(qint64 id, const QString &date, Pence amount, qint64 accountId,
                           std::optional<qint64> match = std::nullopt)
{
    Transaction transaction;
    transaction.id = id;
    transaction.date = date;
    transaction.description = QStringLiteral("PAYMENT %1").arg(id);
    transaction.amount = amount;
    transaction.account = accountId;
    transaction.match = match;
    return transaction;
}

inline QStringList dateTexts(std::initializer_list<const char *> dates)
{
    QStringList list;
    for (const char *date : dates)
        list << QString::fromLatin1(date);
    return list;
}
