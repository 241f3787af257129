#include "statements/statement_pairing.h"

#include "statements/account_identity.h"
#include "statements/pairing_steps.h"

#include <QDate>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <tuple>

using pairing_detail::Pairing;

namespace {

// The places of the saved payments in the order they are weighed: as they
// come, but where one file prints several alike (a day's two coffees of
// one price), those take their places in their repeat numbers' order.
// Where every other choice is equal, the pairing takes the payments in the
// order they come, and their order in the list is that of their records,
// which pairing the account's files again gives otherwise than saving them
// one by one did: in their repeat numbers' order the one rule holds both
// ways, the first of a file's rows alike (as its rows come) standing beside
// the same payment of the other file as the first of its payments alike.
// Empty where they come so already. The payments come by day, and alike
// ones lie among those of one day.
std::vector<int> inRepeatOrder(const std::vector<PairingPayment> &saved)
{
    std::vector<int> order;
    // A day's payments by amount and file first, in a small list of their
    // own: a day holds few of one amount, and their texts are compared
    // only there.
    struct Place {
        Pence amount;
        int file;
        int saved;
    };
    std::vector<Place> day;
    std::vector<int> alike;
    const auto byRepeat = [&](int a, int b) {
        return saved[std::size_t(a)].occurrence < saved[std::size_t(b)].occurrence;
    };
    for (std::size_t first = 0; first < saved.size();) {
        std::size_t last = first + 1;
        while (last < saved.size() && saved[last].date == saved[first].date)
            ++last;
        // Payments alike come out of order only where one of a later
        // repeat number comes first: most days hold none.
        if (std::none_of(saved.begin() + std::ptrdiff_t(first), saved.begin() + std::ptrdiff_t(last),
                         [](const PairingPayment &p) { return p.occurrence > 1; })) {
            first = last;
            continue;
        }
        day.clear();
        for (std::size_t s = first; s < last; ++s)
            day.push_back({saved[s].amount, saved[s].file, int(s)});
        std::sort(day.begin(), day.end(), [](const Place &a, const Place &b) {
            return std::tie(a.amount, a.file, a.saved) < std::tie(b.amount, b.file, b.saved);
        });
        for (auto from = day.begin(); from != day.end();) {
            auto to = std::next(from);
            while (to != day.end() && to->amount == from->amount && to->file == from->file)
                ++to;
            // Of one amount and file: those of one text too, each such
            // group's places (ascending) taking its payments by repeat
            // number.
            for (auto text = from; std::distance(from, to) > 1 && text != to; ++text) {
                const QString &description = saved[std::size_t(text->saved)].description;
                const auto sameText = [&](const Place &p) {
                    return saved[std::size_t(p.saved)].description == description;
                };
                if (std::any_of(from, text, sameText))
                    continue; // its group is done
                alike.clear();
                for (auto other = text; other != to; ++other) {
                    if (sameText(*other))
                        alike.push_back(other->saved);
                }
                if (alike.size() < 2 || std::is_sorted(alike.begin(), alike.end(), byRepeat))
                    continue;
                if (order.empty()) {
                    order.resize(saved.size());
                    std::iota(order.begin(), order.end(), 0);
                }
                std::vector<int> payments = alike;
                std::stable_sort(payments.begin(), payments.end(), byRepeat);
                for (std::size_t k = 0; k < alike.size(); ++k)
                    order[std::size_t(alike[k])] = payments[k];
            }
            from = to;
        }
        first = last;
    }
    return order;
}

} // namespace

bool filesOfTwoAccounts(const PairingFile &a, const PairingFile &b)
{
    if (a.accountEnding && b.accountEnding && *a.accountEnding != *b.accountEnding)
        return true;
    return kindsTellAccountsApart(a.kind, a.accountEnding.has_value(), b.kind, b.accountEnding.has_value());
}

PairingResult pairFile(const PairingInput &input)
{
    if (input.saved.empty() && input.ownSaved.empty()) {
        std::vector<int> partners(input.rows.size(), newPayment);
        for (std::size_t r = 0; r < input.rows.size(); ++r) {
            if (input.rows[r].exact)
                partners[r] = savedWithoutPartner;
        }
        return {std::move(partners), {}};
    }
    const std::vector<int> order = inRepeatOrder(input.saved);
    if (order.empty())
        return Pairing(input, input.saved).run();
    std::vector<PairingPayment> payments;
    payments.reserve(input.saved.size());
    for (const int s : order)
        payments.push_back(input.saved[std::size_t(s)]);
    PairingResult result = Pairing(input, payments).run();
    for (int &partner : result.partners) {
        if (partner >= 0)
            partner = order[std::size_t(partner)];
    }
    for (PairingMove &move : result.moves) {
        for (int &s : move.saved)
            s = order[std::size_t(s)];
        move.to = order[std::size_t(move.to)];
    }
    return result;
}

std::vector<int> pairedPayments(const PairingInput &input)
{
    return pairFile(input).partners;
}

std::vector<char> alreadySavedRows(const PairingInput &input)
{
    const std::vector<int> partners = pairedPayments(input);
    std::vector<char> saved(partners.size(), 0);
    for (std::size_t r = 0; r < partners.size(); ++r)
        saved[r] = partners[r] != newPayment;
    return saved;
}
