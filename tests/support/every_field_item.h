/*
 * Builds one fully populated bill in a single designated initialiser, for tests that send a record
 * through storage or conversion and compare it afterwards. The missing-initialiser warning is
 * raised to an error only between the diagnostic push and pop, so headers included above and code
 * that includes this one keep their own settings. The nested Obligation and BillProgress values
 * lie inside that region too, so their members are held to the same rule.
 */
#pragma once

// A bill with every member of Item set to a value of its own that the engine
// accepts. Each member is named below and the compiler refuses a member left
// out, so a field added to Item must be filled here, and the tests that
// round-trip this record then fail if the field table lacks it.

#include "records.h"

#include <QMap>
#include <QString>
#include <QStringList>

#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wmissing-field-initializers"

// Returns a new Item by value on each call, so a test may change its copy without affecting
// another. The function is inline because several sources may include this header.
inline Item everyFieldItem()
{
    // Designated initialisers must follow the order in which Item declares its members, so a new
    // field goes at its declared place, not at the end. Amounts are in pence, months are written
    // yyyy-MM and days yyyy-MM-dd. The figures agree with one another: 120000 total less 30000
    // paid leaves 90000, and at 2450 a payment that takes 37 payments, as 36 would cover only
    // 88200. The later amount, 2600, likewise starts in 2026-04 wherever it appears. Members set
    // to false are still written out, since leaving one out would not compile.
    return Item{
        .id = 41,
        .kind = QStringLiteral("bill"),
        .name = QStringLiteral("Water"),
        .amount = 2450,
        .day = 14,
        .active = true,
        .essential = true,
        .frequency = QStringLiteral("monthly"),
        .total = 120000,
        .paid = 30000,
        .balance = 5000,
        .target = 90000,
        .buffer = 1000,
        .start = QStringLiteral("2026-01-01"),
        .end = QStringLiteral("2027-12-31"),
        .date = QStringLiteral("2026-03-14"),
        .balance_date = QStringLiteral("2026-03-01"),
        .subscription = false,
        .monthly_paid = QMap<QString, Pence>{{QStringLiteral("2026-02"), 2450}},
        .monthly_payment_notes = QMap<QString, QString>{{QStringLiteral("2026-02"), QStringLiteral("Paid by phone")}},
        .monthly_amounts = QMap<QString, Pence>{{QStringLiteral("2026-04"), 2600}},
        .statement_paid = QMap<QString, Pence>{{QStringLiteral("2026-01"), 2450}},
        .paid_through = QStringLiteral("2026-02-28"),
        .obligation = Obligation{.total = 120000,
                                 .recorded_paid = 30000,
                                 .remaining = 90000,
                                 .finished = QStringLiteral("2028-12-14"),
                                 .alerts = {QStringLiteral("Check the balance")},
                                 .payments_left = 37,
                                 .expected_final = QStringLiteral("2028-12-14"),
                                 .needs_baseline_date = true},
        .payment_progress = BillProgress{.paid_to_date = 30000,
                                         .remaining = 90000,
                                         .initial_total = 120000,
                                         .opening_complete = true,
                                         .as_of = QStringLiteral("2026-03-14")},
        .amount_from = QStringLiteral("2026-04"),
        .supplier_reference = QStringLiteral("WA-1234"),
        .supplier_contact = QStringLiteral("0345 000 0000"),
        .supplier_notes = QStringLiteral("Meter under the kitchen sink"),
        .balance_source = QStringLiteral("statements"),
        .balance_anchor_date = QStringLiteral("2026-02-01"),
        .balance_anchor_amount = 4000,
        .balance_transaction_count = 3,
        .balance_mode = QStringLiteral("manual"),
        .payment_account = QStringLiteral("Bills account"),
        .payment_method = QStringLiteral("Direct Debit"),
        .bill_type = QStringLiteral("recurring"),
        .switch_to_primary = true,
        .statement_keys = QStringList{QStringLiteral("WATER CO")},
        .is_primary = false,
        .pot_bank = QStringLiteral("Pot bank"),
        .checklist_key = QStringLiteral("water"),
        .home_checklist = QMap<QString, QString>{{QStringLiteral("meter"), QStringLiteral("check")}},
        .contribution_for = 7,
        .document_paths = QStringList{QStringLiteral("bill-documents/A1-water.pdf")},
        .future_amount = 2600,
        .future_from = QStringLiteral("2026-04-01"),
        .review_date = QStringLiteral("2026-09-01"),
        .bill_date = QStringLiteral("2026-03-10"),
        .deadline = QStringLiteral("2026-12-31"),
        .funding_bill = 9,
        .category = QStringLiteral("Utilities"),
    };
}

#pragma GCC diagnostic pop
