#pragma once

// What every statement a reader returns must satisfy, whatever it was fed:
// money within the records' limit, the net equal to the rows' sum, and a
// note on every row that lacks its date or amount. A broken rule aborts, so
// the fuzzer keeps the input.

#include "generated_statements.h"
#include "statements/read_result.h"

#include <cstdio>
#include <cstdlib>

inline void fuzzFailure(const char *what)
{
    std::fprintf(stderr, "statement rule broken: %s\n", what);
    std::abort();
}

inline void checkStatement(const ReadResult &result)
{
    constexpr Pence moneyLimit = 1'000'000'000'000LL;
    if (!result.ok()) {
        if (!result.statement.rows.empty())
            fuzzFailure("a refused file returned rows");
        return;
    }
    const ParsedStatement &statement = result.statement;
    if (qsizetype(statement.rows.size()) > StatementLimits::maxRows)
        fuzzFailure("more rows than the limit");
    Pence net = 0;
    for (const ParsedRow &row : statement.rows) {
        if (row.amount) {
            if (*row.amount > moneyLimit || *row.amount < -moneyLimit)
                fuzzFailure("an amount beyond the money limit");
            net += *row.amount;
        }
        if ((!row.amount || !row.date) && row.notes.isEmpty())
            fuzzFailure("an incomplete row without a note");
        if (row.description.size() > 2000)
            fuzzFailure("a description longer than the records accept");
    }
    if (net != statement.net)
        fuzzFailure("net is not the sum of the rows");
    if (statement.reconciled && (!statement.opening || !statement.closing))
        fuzzFailure("reconciled without opening and closing balances");
}

// A statement generated from known values must read back exactly and
// reconcile.
inline void checkReadsBack(const ReadResult &result, const GeneratedStatement &statement, const char *what)
{
    checkStatement(result);
    if (!result.ok() || rowTexts(result.statement.rows) != generatedRowTexts(statement))
        fuzzFailure(what);
    if (!result.statement.reconciled || result.statement.opening != statement.opening)
        fuzzFailure(what);
}

// The fuzzer's input as a seed for a generated statement.
inline quint32 seedOf(const uint8_t *data, size_t size)
{
    quint32 seed = 2166136261u;
    for (size_t i = 0; i < size && i < 64; ++i)
        seed = (seed ^ data[i]) * 16777619u;
    return seed;
}
