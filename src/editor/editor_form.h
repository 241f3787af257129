#pragma once

// The entry editor's form as plain values, and the two bridges between a
// record and the form: loading a record for one month, and building the
// record the form describes. Nothing here touches a widget or the Store, so
// every rule is tested as a table.
//
// Texts are kept exactly as typed: money as pounds text ("%.2f" when loaded),
// dates as "dd/MM/yyyy". They are read back only when the record is built.

#include "records.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <optional>

struct EditorForm {
    QString paymentNote;
    bool manualBalance = false;
    QString futureAmount;
    QString futureFrom;
    QString reviewDate;
    QString billDate;
    QString deadline;
    // -1 regular income, 0 household costs, else the id of a bill.
    qint64 contributionFor = -1;
    QString name;
    QString amount;
    QString paid;
    QString day;
    QString total;
    QString before;
    QString balance;
    QString target;
    QString date;
    QString start;
    QString end;
    QString paidThrough;
    QString category = QStringLiteral("Other");
    QString supplierReference;
    QString supplierContact;
    QString supplierNotes;
    QString paymentAccount = QStringLiteral("Bills account");
    QString paymentMethod = QStringLiteral("Unknown");
    QString billType = QStringLiteral("recurring");
    QString frequency = QStringLiteral("monthly");
    bool active = true;
    bool essential = true;
    bool subscription = false;
    bool repeatAmount = true;
    bool switchToPrimary = false;
    bool isPrimary = false;

    // Not part of the change signature.
    bool paymentAlreadyRecorded = false;
    QDate paymentDate;
};

// What a load reads besides the record.
struct LoadContext {
    QString month; // "yyyy-MM"
    bool onboarding = false;
    // The engine's today ("yyyy-MM-dd"); empty when there is no snapshot.
    QString serviceToday;
    // The computer's today: the default balance date, and the payment date's
    // fallback when the engine's today is missing or unreadable.
    QDate localToday;
    // The bills account's id; absent when there is no bills account.
    std::optional<qint64> primaryAccountId;
};

EditorForm loadForm(const Item &item, const LoadContext &context);

// One text made of the form's edited values and the record's document paths:
// two forms with the same signature hold the same changes.
QString formSignature(const EditorForm &form, const Item &item);

// The amount still to pay this month as the form stands; absent when the
// amount is blank or unreadable. Never negative.
std::optional<Pence> leftThisMonth(const EditorForm &form, bool onboarding);

// The day of `month` a payment falls on: the record's day (or today's day of
// the month), moved back to the month's last day when the month is shorter.
// An unreadable month key gives a day of today's month.
QDate paymentDateFor(std::optional<qint64> day, const QString &month, QDate today);

// The dates the payment-date list offers: from 31 days before the first of
// `month` to 400 days after it, oldest first (432 days). An unreadable month
// key starts from `today`.
QList<QDate> paymentDateOptions(const QString &month, QDate today);

// A payment date chosen in the list: the day of the month follows it, and a
// record being created starts on it. Choosing the date already picked (a
// day 31 bill shows the 28th in February) changes nothing. Gives whether the
// form changed.
bool pickPaymentDate(EditorForm &form, QDate picked, bool newRecord);

// A record's value in a month-keyed map; absent when the map or the key is.
template <class T>
std::optional<T> monthEntry(const std::optional<QMap<QString, T>> &map, const QString &month)
{
    if (!map || !map->contains(month))
        return std::nullopt;
    return map->value(month);
}

// Whether the name holds nothing but spaces and tabs.
bool nameIsBlank(const QString &name);
