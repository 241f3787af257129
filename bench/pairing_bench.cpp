// The pairing of one large statement with the payments the account's other
// files saved, alone: the inputs commit_bench's commits hand it (100,000
// rows over three years beside the 100,000 payments the account's other
// format saved, then a third file beside both), with the engine's malloc
// settings and its trim after each large request. Each figure also comes as
// a ratio to a floor measured in the same run, so it means the same on a
// slower machine: sorting the file's rows by amount and day, as the pairing
// does among its first steps.

#include "process/bounded_memory.h"
#include "statements/statement_pairing.h"

#include <QDate>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <numeric>
#include <random>
#include <tuple>
#include <utility>

#include <malloc.h>

namespace {

using Clock = std::chrono::steady_clock;

// The engine's malloc settings, made before main as the engine makes them
// before any thread.
[[maybe_unused]] const bool memoryBounded = (boundMemory(), true);

constexpr int rowCount = 100'000;
constexpr int shops = 400;

// One payment of the benchmark statement: its day, shop and amount, and its
// repeat number within a file.
struct Payment {
    int day = 0; // from the statement's first
    int shop = 0;
    Pence amount = 0;
    qint64 occurrence = 0;
};

// As commit_bench draws its statement: 100,000 card payments over three
// years at 400 shops.
const std::vector<Payment> &payments()
{
    static const std::vector<Payment> drawn = [] {
        std::mt19937 random(7);
        std::vector<Payment> list;
        list.reserve(rowCount);
        std::map<std::tuple<int, int, Pence>, qint64> occurrences;
        for (int i = 0; i < rowCount; ++i) {
            const int day = int(i * 1096LL / rowCount);
            const int shop = int(random() % shops);
            const Pence amount = -Pence(100 + random() % 20'000);
            list.push_back({day, shop, amount, ++occurrences[{day, shop, amount}]});
        }
        return list;
    }();
    return drawn;
}

const QDate firstDay(2023, 12, 1);

// Each day's and each shop's text once, shared by every row that prints it,
// as the engine hands them to the pairing.
struct Texts {
    std::vector<QString> days;
    std::vector<QString> csv;    // "CPT SHOP 17 LONDON GB"
    std::vector<QString> pdf;    // "Card Payment to SHOP 17 LONDON On 01 Dec"
    std::vector<QString> exported; // "SHOP 17 LONDON"
};

const Texts &texts()
{
    static const Texts made = [] {
        Texts t;
        for (int d = 0; d <= 1096; ++d)
            t.days.push_back(firstDay.addDays(d).toString(Qt::ISODate));
        for (int shop = 0; shop < shops; ++shop) {
            t.csv.push_back(QStringLiteral("CPT SHOP %1 LONDON GB").arg(shop));
            t.pdf.push_back(QStringLiteral("Card Payment to SHOP %1 LONDON On 01 Dec").arg(shop));
            t.exported.push_back(QStringLiteral("SHOP %1 LONDON").arg(shop));
        }
        return t;
    }();
    return made;
}

PairingFile fileOfDays(bool postingDays)
{
    PairingFile file;
    file.first = texts().days.front();
    file.last = texts().days[std::size_t(payments().back().day)];
    file.postingDays = postingDays;
    return file;
}

std::vector<PairingRow> rowsWorded(const std::vector<QString> &wording)
{
    std::vector<PairingRow> rows;
    rows.reserve(payments().size());
    for (const Payment &payment : payments())
        rows.push_back({texts().days[std::size_t(payment.day)], wording[std::size_t(payment.shop)], payment.amount});
    return rows;
}

// The statement's payments as the PDF statement saved them (the first file in
// the pairing order: it dates by posting day), each its own.
PairingPayment savedFromPdf(std::size_t index)
{
    const Payment &payment = payments()[index];
    return {texts().days[std::size_t(payment.day)], texts().pdf[std::size_t(payment.shop)], payment.amount, 0,
            qint64(index) + 1, payment.occurrence, true};
}

// The CSV statement's rows once paired beside the PDF's: the other format.
PairingInput otherFormatInput()
{
    PairingInput input;
    input.rows = rowsWorded(texts().csv);
    input.file = fileOfDays(false);
    input.savedFiles = {fileOfDays(true)};
    input.saved.reserve(payments().size());
    for (std::size_t p = 0; p < payments().size(); ++p)
        input.saved.push_back(savedFromPdf(p));
    return input;
}

// An export of days of use after both: each payment comes twice, as the PDF
// saved it and as the CSV row standing beside it, each day's in that order,
// the rows standing beside by description, amount and repeat number, as the
// records give them.
PairingInput thirdFileInput()
{
    PairingInput input;
    input.rows = rowsWorded(texts().exported);
    input.file = fileOfDays(false);
    input.savedFiles = {fileOfDays(true), fileOfDays(false)};
    input.saved.reserve(2 * payments().size());
    for (std::size_t first = 0; first < payments().size();) {
        std::size_t end = first;
        while (end < payments().size() && payments()[end].day == payments()[first].day)
            ++end;
        for (std::size_t p = first; p < end; ++p)
            input.saved.push_back(savedFromPdf(p));
        std::vector<std::size_t> beside(end - first);
        std::iota(beside.begin(), beside.end(), first);
        std::sort(beside.begin(), beside.end(), [](std::size_t a, std::size_t b) {
            const Payment &x = payments()[a];
            const Payment &y = payments()[b];
            return std::make_tuple(texts().csv[std::size_t(x.shop)], x.amount, x.occurrence)
                < std::make_tuple(texts().csv[std::size_t(y.shop)], y.amount, y.occurrence);
        });
        for (const std::size_t p : beside) {
            const Payment &payment = payments()[p];
            input.saved.push_back({texts().days[std::size_t(payment.day)], texts().csv[std::size_t(payment.shop)],
                                   payment.amount, 1, qint64(p) + 1, payment.occurrence, false});
        }
        first = end;
    }
    return input;
}

// The floor: the file's rows sorted by amount, then day.
double sortSeconds(const PairingInput &input)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        std::vector<std::pair<Pence, qint64>> byAmount;
        byAmount.reserve(input.rows.size());
        for (const PairingRow &row : input.rows)
            byAmount.emplace_back(row.amount, QDate::fromString(row.date, Qt::ISODate).toJulianDay());
        std::sort(byAmount.begin(), byAmount.end());
        benchmark::DoNotOptimize(byAmount.data());
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        malloc_trim(0);
    }
    return best;
}

void pairAlone(benchmark::State &state, const PairingInput &input)
{
    const double floor = sortSeconds(input);
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const PairingResult result = pairFile(input);
        total += std::chrono::duration<double>(Clock::now() - start).count();
        if (std::count(result.partners.begin(), result.partners.end(), newPayment) != 0)
            state.SkipWithError("a row of the benchmark file did not pair with a saved payment");
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["floor_ratio"] = total / double(state.iterations()) / floor;
}

void BM_PairFileOtherFormat(benchmark::State &state)
{
    pairAlone(state, otherFormatInput());
}

void BM_PairFileThirdFile(benchmark::State &state)
{
    pairAlone(state, thirdFileInput());
}

} // namespace

BENCHMARK(BM_PairFileOtherFormat)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PairFileThirdFile)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
