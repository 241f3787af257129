// Parsing the two largest JSON texts the engine and the application handle:
// the state snapshot of the design household (about 9.6 MB) and a
// 100,000-row statement-commit body (about 32 MB). Ours (a tree with exact
// integers; the strict check alone; reading every value one by one under the
// strict rules, as the statement routes do) beside simdjson's DOM and on-demand
// parsers. Each figure also comes as a ratio to a floor measured in the same
// run: one pass over the bytes counting quotes.

#include "bench_household.h"
#include "json_text.h"
#include "records_json.h"

#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <QByteArray>

#include <algorithm>
#include <chrono>

namespace {

constexpr JsonTextRules strictRules{32, true, true};

const QByteArray &snapshotText()
{
    static const QByteArray text = [] {
        const Household household = benchHousehold();
        Snapshot snapshot;
        snapshot.items = household.items;
        snapshot.transactions = household.transactions;
        snapshot.today = QStringLiteral("2026-03-18");
        snapshot.api_version = 8;
        snapshot.product = QStringLiteral("tallowmere");
        return toJsonBytes(toJson(snapshot));
    }();
    return text;
}

// Rows as the application writes them: newest day first, two payees
// with text that needs escapes.
const QByteArray &commitText()
{
    static const QByteArray text = [] {
        const QByteArray hash(64, 'c');
        QByteArray body = "{\"rows\":[";
        const QDate last(2026, 11, 30);
        for (int i = 0; i < 100'000; ++i) {
            if (i > 0)
                body += ',';
            body += "{\"account\":1,\"date\":\"" + last.addDays(-(i / 30)).toString(Qt::ISODate).toLatin1()
                + "\",\"description\":\"" + (i % 2 ? "CARD PAYMENT TO GROCER & SONS \\u00a3 STORE 0001 LONDON DEB"
                                                   : "CAF\\u00c9 ROMA CONTACTLESS 0099 STATION APPROACH DEB")
                + "\",\"amount\":-" + QByteArray::number(1234 + i % 997) + ",\"occurrence\":1,\"file_hash\":\"" + hash
                + "\",\"file_name\":\"statement.csv\",\"original_path\":\"/home/user/statement.csv\"}";
        }
        body += "]}";
        return body;
    }();
    return text;
}

const QByteArray &textOf(int input)
{
    return input == 0 ? snapshotText() : commitText();
}

double floorSeconds(const QByteArray &text)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(std::count(text.cbegin(), text.cend(), '"'));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Runs `parse` over the chosen text, timing each run against the floor.
template <class Parse>
void measure(benchmark::State &state, Parse parse)
{
    const QByteArray &text = textOf(int(state.range(0)));
    const double floor = floorSeconds(text);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!parse(text))
            state.SkipWithError("the text did not parse");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetLabel(state.range(0) == 0 ? "snapshot" : "commit body");
    state.counters["MB"] = double(text.size()) / 1e6;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["floor_ratio"] = total / double(state.iterations()) / floor;
}

// Every value of the open object or array, read one by one.
bool pullAll(JsonPullReader &reader, std::size_t &values)
{
    QByteArrayView key;
    if (reader.beginObject()) {
        while (reader.nextKey(key)) {
            if (!pullAll(reader, values))
                return false;
        }
    } else if (reader.beginArray()) {
        while (reader.nextElement()) {
            if (!pullAll(reader, values))
                return false;
        }
    } else {
        benchmark::DoNotOptimize(reader.readValue());
        ++values;
    }
    return !reader.failed();
}

bool walk(simdjson::ondemand::value value, std::size_t &values)
{
    simdjson::ondemand::json_type type;
    if (value.type().get(type))
        return false;
    switch (type) {
    case simdjson::ondemand::json_type::object: {
        simdjson::ondemand::object object;
        if (value.get_object().get(object))
            return false;
        for (auto field : object) {
            std::string_view key;
            if (field.unescaped_key().get(key) || !walk(field.value(), values))
                return false;
        }
        return true;
    }
    case simdjson::ondemand::json_type::array: {
        simdjson::ondemand::array array;
        if (value.get_array().get(array))
            return false;
        for (auto element : array) {
            simdjson::ondemand::value inner;
            if (element.get(inner) || !walk(inner, values))
                return false;
        }
        return true;
    }
    case simdjson::ondemand::json_type::string: {
        std::string_view text;
        ++values;
        return !value.get_string().get(text);
    }
    case simdjson::ondemand::json_type::number: {
        simdjson::ondemand::number number;
        ++values;
        return !value.get_number().get(number);
    }
    case simdjson::ondemand::json_type::boolean: {
        bool flag;
        ++values;
        return !value.get_bool().get(flag);
    }
    case simdjson::ondemand::json_type::null:
        ++values;
        return value.is_null();
    }
    return false;
}

void BM_OursTree(benchmark::State &state)
{
    measure(state, [](const QByteArray &text) { return parseJsonText(text, nullptr, strictRules).isObject(); });
}

void BM_OursCheck(benchmark::State &state)
{
    measure(state, [](const QByteArray &text) { return isValidJsonText(text, strictRules); });
}

void BM_OursStrictPull(benchmark::State &state)
{
    measure(state, [](const QByteArray &text) {
        std::size_t values = 0;
        JsonPullReader reader(text, strictRules);
        pullAll(reader, values);
        return reader.finished();
    });
}

void BM_SimdjsonDom(benchmark::State &state)
{
    simdjson::dom::parser parser;
    measure(state, [&parser](const QByteArray &text) {
        // The copy gives simdjson the padding it reads past the end.
        const simdjson::padded_string padded(text.constData(), std::size_t(text.size()));
        simdjson::dom::element root;
        return !parser.parse(padded).get(root) && root.is_object();
    });
}

void BM_SimdjsonOnDemand(benchmark::State &state)
{
    simdjson::ondemand::parser parser;
    measure(state, [&parser](const QByteArray &text) {
        const simdjson::padded_string padded(text.constData(), std::size_t(text.size()));
        simdjson::ondemand::document document;
        simdjson::ondemand::value root;
        std::size_t values = 0;
        return !parser.iterate(padded).get(document) && !document.get_value().get(root) && walk(root, values);
    });
}

} // namespace

BENCHMARK(BM_OursTree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursStrictPull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonOnDemand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
