#pragma once

// The fixed word lists of Item's text fields and of a saved statement's
// account kind, each written once: the word as it is stored and sent, and
// how it is shown where that is not the word itself. The editor's choices,
// the engine's checks of a saved record and every comparison in the code
// take the words from here. The members of Item stay text, so a record is
// stored and sent exactly as it always was.

#include "records.h"

#include <QString>

#include <array>
#include <optional>

struct ItemWord {
    QLatin1String word;
    // Empty when the word is shown as it is.
    QLatin1String label{};
};

namespace itemKind {
inline constexpr QLatin1String account{"account"};
inline constexpr QLatin1String bill{"bill"};
inline constexpr QLatin1String income{"income"};
inline constexpr QLatin1String goal{"goal"};
inline constexpr QLatin1String allocation{"allocation"};
inline constexpr QLatin1String settings{"settings"};
inline constexpr std::array<ItemWord, 6> words{{{account}, {bill}, {income}, {goal}, {allocation}, {settings}}};
} // namespace itemKind

namespace frequencyWord {
inline constexpr QLatin1String monthly{"monthly"};
inline constexpr QLatin1String weekly{"weekly"};
inline constexpr QLatin1String fortnightly{"fortnightly"};
inline constexpr QLatin1String quarterly{"quarterly"};
inline constexpr QLatin1String yearly{"yearly"};
inline constexpr QLatin1String once{"once"};
inline constexpr std::array<ItemWord, 6> words{
    {{monthly}, {weekly}, {fortnightly}, {quarterly}, {yearly}, {once}}};
} // namespace frequencyWord

namespace accountWord {
inline constexpr QLatin1String billsAccount{"Bills account"};
inline constexpr QLatin1String otherBank{"Other bank"};
inline constexpr QLatin1String other{"Other"};
inline constexpr QLatin1String unknown{"Unknown"};
inline constexpr std::array<ItemWord, 4> words{{{billsAccount}, {otherBank}, {other}, {unknown}}};
} // namespace accountWord

namespace methodWord {
inline constexpr QLatin1String directDebit{"Direct Debit"};
inline constexpr QLatin1String card{"Card"};
inline constexpr QLatin1String payPal{"PayPal"};
inline constexpr QLatin1String bankTransfer{"Bank transfer"};
inline constexpr QLatin1String standingOrder{"Standing order"};
inline constexpr QLatin1String unknown{"Unknown"};
inline constexpr std::array<ItemWord, 6> words{{{directDebit},
                                                {card},
                                                {payPal},
                                                {bankTransfer},
                                                {standingOrder},
                                                {unknown, QLatin1String("Not confirmed")}}};
} // namespace methodWord

namespace billTypeWord {
inline constexpr QLatin1String recurring{"recurring"};
inline constexpr QLatin1String instalments{"instalments"};
inline constexpr QLatin1String debt{"debt"};
inline constexpr std::array<ItemWord, 3> words{{{recurring, QLatin1String("Ongoing bill")},
                                                {instalments, QLatin1String("Annual bill in instalments")},
                                                {debt, QLatin1String("Old balance repayments")}}};
} // namespace billTypeWord

// The kind of account a saved statement is of, where its file says so.
namespace accountKindWord {
inline constexpr QLatin1String current{"current"};
inline constexpr QLatin1String card{"card"};
inline constexpr QLatin1String savings{"savings"};
inline constexpr std::array<ItemWord, 3> words{{{current}, {card}, {savings}}};
} // namespace accountKindWord

// Whether `value` is one of `words`.
template <std::size_t N>
bool isListed(const QString &value, const std::array<ItemWord, N> &words)
{
    for (const ItemWord &listed : words) {
        if (value == listed.word)
            return true;
    }
    return false;
}

// The stored words of a list, in its order, as the editor offers them.
template <std::size_t N>
QStringList listedWords(const std::array<ItemWord, N> &words)
{
    QStringList list;
    for (const ItemWord &listed : words)
        list.append(listed.word);
    return list;
}

// The label of `value` in `words`, if the list gives it one.
template <std::size_t N>
std::optional<QString> wordLabel(const QString &value, const std::array<ItemWord, N> &words)
{
    for (const ItemWord &listed : words) {
        if (value == listed.word && !listed.label.isEmpty())
            return QString(listed.label);
    }
    return std::nullopt;
}
