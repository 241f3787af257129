#pragma once

// The texts of an expanded bill or income row: who is paid and how, what
// the saved statements show for the month, whether the payment is evidenced,
// what changed since last month, the dates, documents and notes.

#include "records.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The transactions of the month matched to the record and counted by the
// planner, in snapshot order.
std::vector<Transaction> linkedTransactions(const Item &record, const Snapshot *snapshot, QDate displayedMonth);

struct DetailsLine {
    QString text;
    enum class Tone { Plain, Strong, Warning, StrongWarning, StrongGood } tone = Tone::Plain;
    QString symbol; // empty for none
};

struct BillDetailsLines {
    QStringList supplier; // name, reference, contact
    QStringList plan;     // repeats, due, original total
    QStringList progress; // paid to date, left overall, expected finish
    QStringList recorded; // last month, this year, to date
    QString paymentSource;
    std::optional<QString> activity;
    std::optional<QString> refundWarning;
    std::optional<DetailsLine> change;
    DetailsLine evidence;
    QStringList dates;     // issued, deadline, review, planned change
    QStringList documents; // stored relative paths
    std::optional<QString> notes;
    QStringList alerts;
};

BillDetailsLines billDetailsLines(const Item &record, const PlanRow &row, const Snapshot *snapshot,
                                  QDate displayedMonth);
