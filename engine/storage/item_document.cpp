#include "storage/item_document.h"

#include "records_json.h"

#include <QRegularExpression>

const QSet<QString> &itemFieldNames()
{
    static const QSet<QString> names = {
        "id", "kind", "name", "amount", "day", "active", "essential", "frequency", "total", "paid",
        "balance", "target", "buffer", "start", "end", "date", "balance_date", "subscription",
        "monthly_paid", "monthly_payment_notes", "monthly_amounts", "statement_paid", "paid_through",
        "obligation", "payment_progress", "amount_from", "supplier_reference", "supplier_contact",
        "supplier_notes", "balance_source", "balance_anchor_date", "balance_anchor_amount",
        "balance_transaction_count", "balance_mode", "payment_account", "payment_method", "bill_type",
        "switch_to_primary", "statement_keys", "is_primary", "pot_bank", "checklist_key",
        "home_checklist", "contribution_for", "document_paths", "future_amount", "future_from",
        "review_date", "bill_date", "deadline", "funding_bill", "category",
    };
    return names;
}

const QSet<QString> &engineOwnedFieldNames()
{
    static const QSet<QString> names = {
        "statement_paid", "obligation", "payment_progress", "balance_source", "balance_anchor_date",
        "balance_anchor_amount", "balance_transaction_count", "statement_keys", "date", "amount_from",
    };
    return names;
}

bool isKeepableUnknownKey(const QString &key)
{
    // Anchored whole: "$" alone would let a final newline through.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z0-9_]{0,63}")));
    return pattern.match(key).hasMatch();
}

QJsonObject itemDocument(const Item &item, const QJsonObject &unknownKeys)
{
    QJsonObject document = toJson(item);
    document.remove(QStringLiteral("id"));
    document.remove(QStringLiteral("kind"));
    for (const QString &key : engineOwnedFieldNames())
        document.remove(key);
    for (auto it = unknownKeys.begin(); it != unknownKeys.end(); ++it)
        document.insert(it.key(), it.value());
    return document;
}

QJsonObject unknownKeysOf(const QJsonObject &object)
{
    QJsonObject unknown;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!itemFieldNames().contains(it.key()))
            unknown.insert(it.key(), it.value());
    }
    return unknown;
}
