#pragma once

// The seeds a generated property runs on. Each property has fixed seeds,
// which ctest runs; TALLOWMERE_SEEDS=FIRST:COUNT in the environment runs it
// on COUNT seeds from FIRST instead, one test a seed, so that a seed that
// fails is named by its test (scripts/properties runs every property so on
// fresh seeds).

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// Seeds [first, first + count), run as one test.
struct SeedRange {
    std::string name;
    unsigned first = 0;
    unsigned count = 0;
};

inline void PrintTo(const SeedRange &range, std::ostream *out)
{
    *out << range.name;
}

// Whether a range holds seeds enough for a property's check that its
// draws meet what it exercises (a shortcut taken, a pending row printed):
// ten seeds meet each, a seed alone may meet none.
inline bool meetsWhatItExercises(const SeedRange &range)
{
    return range.count >= 10;
}

inline std::string seedRangeName(const testing::TestParamInfo<SeedRange> &info)
{
    return info.param.name;
}

inline std::string seedName(const testing::TestParamInfo<quint32> &info)
{
    return "Seed" + std::to_string(info.param);
}

// The seeds the environment asks for (TALLOWMERE_SEEDS=FIRST:COUNT), if
// any. A value that does not read so stops the test binary: a property
// quietly run on its fixed seeds would pass for fresh seeds that never ran.
inline std::optional<std::pair<unsigned, unsigned>> seedsFromEnvironment()
{
    const char *value = std::getenv("TALLOWMERE_SEEDS");
    if (!value || !*value)
        return std::nullopt;
    const QStringList parts = QString::fromLocal8Bit(value).split(QLatin1Char(':'));
    bool firstRead = false;
    bool countRead = false;
    const unsigned first = parts.size() == 2 ? parts[0].toUInt(&firstRead) : 0;
    const unsigned count = parts.size() == 2 ? parts[1].toUInt(&countRead) : 0;
    if (!firstRead || !countRead || count == 0 || first + count < first) {
        std::fprintf(stderr, "TALLOWMERE_SEEDS is \"%s\"; it takes FIRST:COUNT, two whole numbers, COUNT above 0\n",
                     value);
        std::exit(2);
    }
    return std::pair(first, count);
}

// Each seed of the environment's as a range of its own.
inline std::vector<SeedRange> environmentRanges(std::pair<unsigned, unsigned> seeds)
{
    std::vector<SeedRange> ranges;
    for (unsigned seed = seeds.first; seed - seeds.first < seeds.second; ++seed)
        ranges.push_back({"Seed" + std::to_string(seed), seed, 1});
    return ranges;
}

// The seeds [first, first + count) in ranges of `size` (a test each, so
// that ctest spreads them over the cores), then each of `more` (seeds that
// once failed) alone; or the environment's seeds.
inline std::vector<SeedRange> seedRanges(unsigned first, unsigned count, unsigned size,
                                         const std::vector<unsigned> &more = {})
{
    if (const auto seeds = seedsFromEnvironment())
        return environmentRanges(*seeds);
    std::vector<SeedRange> ranges;
    for (unsigned from = first; from < first + count; from += size) {
        const unsigned n = std::min(size, first + count - from);
        ranges.push_back({"Seeds" + std::to_string(from) + "To" + std::to_string(from + n - 1), from, n});
    }
    for (const unsigned seed : more)
        ranges.push_back({"Seed" + std::to_string(seed), seed, 1});
    return ranges;
}

// The seeds [first, first + count), then `more`, one test each; or the
// environment's seeds.
inline std::vector<quint32> propertySeeds(quint32 first, quint32 count, const std::vector<quint32> &more = {})
{
    std::vector<quint32> seeds;
    if (const auto drawn = seedsFromEnvironment()) {
        for (unsigned seed = drawn->first; seed - drawn->first < drawn->second; ++seed)
            seeds.push_back(seed);
        return seeds;
    }
    for (quint32 seed = first; seed - first < count; ++seed)
        seeds.push_back(seed);
    seeds.insert(seeds.end(), more.begin(), more.end());
    return seeds;
}
