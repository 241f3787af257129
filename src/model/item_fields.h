#pragma once

// Item's fields, each named once: its JSON key, the member that keeps it,
// what kind of value it holds and who fills it. The record's JSON codec, the
// keys the engine knows and keeps, and the engine's checks of a saved
// record's texts, dates and money all walk this table, so a new field of a
// record is one line here and cannot be left out of any of them.

#include "records.h"

#include <string_view>
#include <tuple>
#include <type_traits>

// Who fills a field.
enum class FieldOwner {
    // Sent by the application and kept as sent (the id and kind too, which
    // the engine keeps in columns of their own).
    User,
    // Computed by the engine on every read; never taken from what is sent.
    Engine,
};

// What a field holds, as far as the checks on a saved record care.
enum class FieldKind {
    Id,            // a record's id, or another record's it refers to
    Text,          // free text, or one word of a fixed list
    Date,          // a "yyyy-MM-dd" record date
    Flag,
    Count,         // a whole number that is not money: a day, a count
    Money,         // pence
    MoneyByMonth,  // pence by "yyyy-MM" month key
    TextByMonth,   // text by "yyyy-MM" month key
    TextByName,    // text by a name of the application's own
    TextList,
    Record,        // a record of its own, computed by the engine
};

template <class M>
struct ItemField {
    const char *key;
    M Item::*member;
    FieldKind kind;
    FieldOwner owner;
};

// Spelled out because clang 14, which the fuzz build uses, does not deduce an
// aggregate's template arguments from its initialiser on its own.
template <class M>
ItemField(const char *, M Item::*, FieldKind, FieldOwner) -> ItemField<M>;

// In the record's declaration order, which is also the order of the JSON
// keys written.
inline constexpr std::tuple itemFields{
    ItemField{"id", &Item::id, FieldKind::Id, FieldOwner::User},
    ItemField{"kind", &Item::kind, FieldKind::Text, FieldOwner::User},
    ItemField{"name", &Item::name, FieldKind::Text, FieldOwner::User},
    ItemField{"amount", &Item::amount, FieldKind::Money, FieldOwner::User},
    ItemField{"day", &Item::day, FieldKind::Count, FieldOwner::User},
    ItemField{"active", &Item::active, FieldKind::Flag, FieldOwner::User},
    ItemField{"essential", &Item::essential, FieldKind::Flag, FieldOwner::User},
    ItemField{"frequency", &Item::frequency, FieldKind::Text, FieldOwner::User},
    ItemField{"total", &Item::total, FieldKind::Money, FieldOwner::User},
    ItemField{"paid", &Item::paid, FieldKind::Money, FieldOwner::User},
    ItemField{"balance", &Item::balance, FieldKind::Money, FieldOwner::User},
    ItemField{"target", &Item::target, FieldKind::Money, FieldOwner::User},
    ItemField{"buffer", &Item::buffer, FieldKind::Money, FieldOwner::User},
    ItemField{"start", &Item::start, FieldKind::Date, FieldOwner::User},
    ItemField{"end", &Item::end, FieldKind::Date, FieldOwner::User},
    ItemField{"date", &Item::date, FieldKind::Date, FieldOwner::Engine},
    ItemField{"balance_date", &Item::balance_date, FieldKind::Date, FieldOwner::User},
    ItemField{"subscription", &Item::subscription, FieldKind::Flag, FieldOwner::User},
    ItemField{"monthly_paid", &Item::monthly_paid, FieldKind::MoneyByMonth, FieldOwner::User},
    ItemField{"monthly_payment_notes", &Item::monthly_payment_notes, FieldKind::TextByMonth, FieldOwner::User},
    ItemField{"monthly_amounts", &Item::monthly_amounts, FieldKind::MoneyByMonth, FieldOwner::User},
    ItemField{"statement_paid", &Item::statement_paid, FieldKind::MoneyByMonth, FieldOwner::Engine},
    ItemField{"paid_through", &Item::paid_through, FieldKind::Date, FieldOwner::User},
    ItemField{"obligation", &Item::obligation, FieldKind::Record, FieldOwner::Engine},
    ItemField{"payment_progress", &Item::payment_progress, FieldKind::Record, FieldOwner::Engine},
    ItemField{"amount_from", &Item::amount_from, FieldKind::Text, FieldOwner::Engine},
    ItemField{"supplier_reference", &Item::supplier_reference, FieldKind::Text, FieldOwner::User},
    ItemField{"supplier_contact", &Item::supplier_contact, FieldKind::Text, FieldOwner::User},
    ItemField{"supplier_notes", &Item::supplier_notes, FieldKind::Text, FieldOwner::User},
    ItemField{"balance_source", &Item::balance_source, FieldKind::Text, FieldOwner::Engine},
    ItemField{"balance_anchor_date", &Item::balance_anchor_date, FieldKind::Date, FieldOwner::Engine},
    ItemField{"balance_anchor_amount", &Item::balance_anchor_amount, FieldKind::Money, FieldOwner::Engine},
    ItemField{"balance_transaction_count", &Item::balance_transaction_count, FieldKind::Count, FieldOwner::Engine},
    ItemField{"balance_mode", &Item::balance_mode, FieldKind::Text, FieldOwner::User},
    ItemField{"payment_account", &Item::payment_account, FieldKind::Text, FieldOwner::User},
    ItemField{"payment_method", &Item::payment_method, FieldKind::Text, FieldOwner::User},
    ItemField{"bill_type", &Item::bill_type, FieldKind::Text, FieldOwner::User},
    ItemField{"switch_to_primary", &Item::switch_to_primary, FieldKind::Flag, FieldOwner::User},
    ItemField{"statement_keys", &Item::statement_keys, FieldKind::TextList, FieldOwner::Engine},
    ItemField{"is_primary", &Item::is_primary, FieldKind::Flag, FieldOwner::User},
    ItemField{"pot_bank", &Item::pot_bank, FieldKind::Text, FieldOwner::User},
    ItemField{"checklist_key", &Item::checklist_key, FieldKind::Text, FieldOwner::User},
    ItemField{"home_checklist", &Item::home_checklist, FieldKind::TextByName, FieldOwner::User},
    ItemField{"contribution_for", &Item::contribution_for, FieldKind::Id, FieldOwner::User},
    ItemField{"document_paths", &Item::document_paths, FieldKind::TextList, FieldOwner::User},
    ItemField{"future_amount", &Item::future_amount, FieldKind::Money, FieldOwner::User},
    ItemField{"future_from", &Item::future_from, FieldKind::Date, FieldOwner::User},
    ItemField{"review_date", &Item::review_date, FieldKind::Date, FieldOwner::User},
    ItemField{"bill_date", &Item::bill_date, FieldKind::Date, FieldOwner::User},
    ItemField{"deadline", &Item::deadline, FieldKind::Date, FieldOwner::User},
    ItemField{"funding_bill", &Item::funding_bill, FieldKind::Id, FieldOwner::User},
    ItemField{"category", &Item::category, FieldKind::Text, FieldOwner::User},
};

// Calls `visit` with each entry of itemFields, in order.
template <class Visit>
constexpr void forEachItemField(Visit &&visit)
{
    std::apply([&visit](const auto &...field) { (visit(field), ...); }, itemFields);
}

inline constexpr std::size_t itemFieldCount = std::tuple_size_v<decltype(itemFields)>;

namespace item_fields_detail {

// Whether a member of type M can hold what `kind` says.
template <class M>
constexpr bool holds(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Id:
    case FieldKind::Count:
    case FieldKind::Money:
        return std::is_same_v<M, std::optional<qint64>>;
    case FieldKind::Text:
        return std::is_same_v<M, std::optional<QString>> || std::is_same_v<M, QString>;
    case FieldKind::Date:
        return std::is_same_v<M, std::optional<QString>>;
    case FieldKind::Flag:
        return std::is_same_v<M, std::optional<bool>>;
    case FieldKind::MoneyByMonth:
        return std::is_same_v<M, std::optional<QMap<QString, Pence>>>;
    case FieldKind::TextByMonth:
    case FieldKind::TextByName:
        return std::is_same_v<M, std::optional<QMap<QString, QString>>>;
    case FieldKind::TextList:
        return std::is_same_v<M, std::optional<QStringList>>;
    case FieldKind::Record:
        return std::is_same_v<M, std::optional<Obligation>> || std::is_same_v<M, std::optional<BillProgress>>;
    }
    return false;
}

template <class M>
constexpr bool fits(const ItemField<M> &field)
{
    return holds<M>(field.kind);
}

constexpr bool kindsFitMembers()
{
    bool fit = true;
    forEachItemField([&fit](const auto &field) { fit = fit && fits(field); });
    return fit;
}

constexpr bool keysUnique()
{
    std::string_view keys[itemFieldCount];
    std::size_t count = 0;
    forEachItemField([&](const auto &field) { keys[count++] = field.key; });
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            if (keys[i] == keys[j])
                return false;
        }
    }
    return true;
}

} // namespace item_fields_detail

static_assert(item_fields_detail::kindsFitMembers(), "an entry of itemFields has a kind its member cannot hold");
static_assert(item_fields_detail::keysUnique(), "two entries of itemFields share a key");
