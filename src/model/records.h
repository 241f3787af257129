#pragma once

// The records exchanged with the records engine, as plain values. Field names
// are the JSON keys. An optional field that holds nothing is "absent", which is
// kept apart from false, 0 and empty text.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

using Pence = qint64;

struct Obligation {
    Pence total = 0;
    Pence recorded_paid = 0;
    std::optional<Pence> remaining;
    std::optional<QString> finished;
    QStringList alerts;
    std::optional<qint64> payments_left;
    std::optional<QString> expected_final;
    bool needs_baseline_date = false;

    friend bool operator==(const Obligation &, const Obligation &) = default;
};

struct BillProgress {
    std::optional<Pence> paid_to_date;
    std::optional<Pence> remaining;
    std::optional<Pence> initial_total;
    bool opening_complete = false;
    QString as_of;

    friend bool operator==(const BillProgress &, const BillProgress &) = default;
};

// One household record of any kind: "account", "bill", "income", "goal",
// "allocation" or "settings". Fields are in the wire declaration order; each
// has its line in the field table (item_fields.h), from which the JSON codec
// and the engine's lists of keys are derived.
struct Item {
    std::optional<qint64> id;
    QString kind;
    std::optional<QString> name;
    std::optional<Pence> amount;
    std::optional<qint64> day;
    std::optional<bool> active;
    std::optional<bool> essential;
    std::optional<QString> frequency;
    std::optional<Pence> total;
    std::optional<Pence> paid;
    std::optional<Pence> balance;
    std::optional<Pence> target;
    std::optional<Pence> buffer;
    std::optional<QString> start;
    std::optional<QString> end;
    std::optional<QString> date;
    std::optional<QString> balance_date;
    std::optional<bool> subscription;
    std::optional<QMap<QString, Pence>> monthly_paid;
    std::optional<QMap<QString, QString>> monthly_payment_notes;
    std::optional<QMap<QString, Pence>> monthly_amounts;
    std::optional<QMap<QString, Pence>> statement_paid;
    std::optional<QString> paid_through;
    std::optional<Obligation> obligation;
    std::optional<BillProgress> payment_progress;
    std::optional<QString> amount_from;
    std::optional<QString> supplier_reference;
    std::optional<QString> supplier_contact;
    std::optional<QString> supplier_notes;
    std::optional<QString> balance_source;
    std::optional<QString> balance_anchor_date;
    std::optional<Pence> balance_anchor_amount;
    std::optional<qint64> balance_transaction_count;
    std::optional<QString> balance_mode;
    std::optional<QString> payment_account;
    std::optional<QString> payment_method;
    std::optional<QString> bill_type;
    std::optional<bool> switch_to_primary;
    std::optional<QStringList> statement_keys;
    std::optional<bool> is_primary;
    std::optional<QString> pot_bank;
    std::optional<QString> checklist_key;
    std::optional<QMap<QString, QString>> home_checklist;
    std::optional<qint64> contribution_for;
    std::optional<QStringList> document_paths;
    std::optional<Pence> future_amount;
    std::optional<QString> future_from;
    std::optional<QString> review_date;
    std::optional<QString> bill_date;
    std::optional<QString> deadline;
    std::optional<qint64> funding_bill;
    std::optional<QString> category;

    // `name` when present, even when empty; else "Untitled".
    QString title() const { return name ? *name : QStringLiteral("Untitled"); }
    // `active` when present; else true.
    bool current() const { return active.value_or(true); }

    // Member by member, so it sees every field whether or not the field
    // table names it.
    friend bool operator==(const Item &, const Item &) = default;
};

struct Transaction {
    qint64 id = 0;
    QString date;
    QString description;
    Pence amount = 0;
    qint64 account = 0;
    std::optional<qint64> match;
    std::optional<bool> planner;
    std::optional<QString> file_hash;
};

struct SavedStatement {
    QString id;
    QString file_hash;
    QString name;
    qint64 account = 0;
    qint64 transaction_count = 0;
    std::optional<QString> start;
    std::optional<QString> end;
    std::optional<QString> saved_at;
    std::optional<QString> original_path;
    // The last four digits of the account number the file prints; absent
    // when it prints none (and for statements saved before it was kept).
    std::optional<QString> account_ending;
    // "current", "card" or "savings" where the file said so for certain;
    // absent when it did not (and for statements saved before it was kept).
    std::optional<QString> account_kind;
    // "posting" where the file dates its payments by the day the bank
    // posted them, "use" where by the day they were made.
    std::optional<QString> dates;
};

// Reply of "state" and "item".
struct Snapshot {
    std::vector<Item> items;
    std::vector<Transaction> transactions;
    std::optional<std::vector<SavedStatement>> statements;
    QString today;
    std::optional<qint64> api_version;
    std::optional<QString> product;
};

struct PlanRow {
    qint64 id = 0;
    QString kind;
    QString name;
    std::optional<Pence> planned;
    std::optional<Pence> paid;
    std::optional<Pence> left;
    std::optional<qint64> day;
    QStringList dates;
    std::optional<QString> status;
    std::optional<std::vector<Pence>> scheduled;
    std::optional<std::vector<Pence>> unpaid;
};

struct Totals {
    Pence known = 0;
    qint64 missing = 0;
    Pence paid = 0;
    Pence left = 0;
};

struct HouseholdSummary {
    bool ready = false;
    std::optional<Pence> opening;
    Pence income = 0;
    Pence bills = 0;
    std::optional<Pence> closing;
    std::optional<Pence> top_up;
    std::optional<QString> by;
    bool incomplete = false;
    QString account;
};

// Reply of "month".
struct MonthPlan {
    std::optional<HouseholdSummary> household;
    QString month;
    std::vector<PlanRow> rows;
    Totals income;
    Totals bills;
    std::optional<Pence> remaining;
};

struct Point {
    QString date;
    Pence balance = 0;
};

// Reply of "forecast".
struct Forecast {
    Pence closing = 0;
    std::optional<Pence> safe;
    Pence opening = 0;
    QStringList warnings;
    std::vector<Point> points;
    std::optional<QString> shortfall;
    QMap<QString, Pence> spending;
};

struct RecurringCandidate {
    QString id;
    QString kind;
    QString name;
    Pence amount = 0;
    qint64 day = 0;
    QString frequency;
    QString last_date;
    qint64 count = 0;
    bool variable = false;
};

// Reply of "discover-plan".
struct DiscoveredPlan {
    std::vector<RecurringCandidate> candidates;
};

// Reply of "backup", "test-restore", "statement-commit", "transaction-match"
// and "build-plan". Every field is optional.
struct Response {
    std::optional<qint64> created;
    std::optional<qint64> linked;
    std::optional<QString> file;
    std::optional<QString> result;
    std::optional<QString> text;
    std::optional<QString> warning;
    std::optional<qint64> added;
    std::optional<qint64> duplicates;
};

struct ParsedRow {
    std::optional<QString> date;
    QString description;
    std::optional<Pence> amount;
    std::optional<qint64> match;
    QString source;
    QStringList notes;
};

// Reply of "pdf" and "csv".
struct ParsedStatement {
    std::vector<ParsedRow> rows;
    QString text;
    std::optional<Pence> opening;
    std::optional<Pence> closing;
    Pence net = 0;
    bool reconciled = false;
    QStringList notes;
    QString file_hash;
    std::optional<QString> closing_date;
    // The last four digits of the account number the file prints.
    std::optional<QString> account_ending;
    // "current", "card" or "savings" where the file says for certain what
    // kind of account it is of; absent otherwise.
    std::optional<QString> account_kind;
    // "posting" where the file dates its payments by the day the bank
    // posted them, "use" where by the day they were made (its headings say
    // which: "Transaction date", "Date posted"); absent where it cannot
    // tell.
    std::optional<QString> dates;
    // How many lines with amounts the reader could not place in any
    // transaction; absent when every amount was read.
    std::optional<qint64> unread_amounts;
};

// Reply of "before-payday"; the whole reply may also be JSON null (no answer).
struct BeforePaydayResult {
    bool ready = false;
    std::optional<Pence> safe;
    std::optional<Pence> shortfall;
    std::optional<QString> next_date;
    std::optional<QString> payer;
    std::optional<Pence> balance;
    Pence reserved = 0;
    Pence buffer = 0;
    QStringList reasons;
};
