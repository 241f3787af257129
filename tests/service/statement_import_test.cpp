/*
 * Checks the steps that take a parsed bank statement to the text sent to the engine and the notice
 * shown afterwards. Parsed rows go through commitRows, which either refuses the file with a
 * failure text or returns numbered rows; commitBodyText then writes these, with an optional
 * balance anchor, as JSON. Most checks read that text back through the JSON parser, so they see
 * what is really sent. The rest cover the choice of endpoint by file name and the wording of
 * notices about counts, failures and account endings.
 */
#include "statement_import.h"

#include "json_text.h"
#include "records_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A date or amount of nullopt stands for a value the parser could not read, which is how the
// incomplete cases are made.
ParsedRow row(std::optional<QString> date, QString description, std::optional<Pence> amount,
              std::optional<qint64> match = std::nullopt)
{
    ParsedRow result;
    result.date = std::move(date);
    result.description = std::move(description);
    result.amount = amount;
    result.match = match;
    result.source = QStringLiteral("csv");
    return result;
}

ParsedStatement statementOf(std::vector<ParsedRow> rows)
{
    ParsedStatement statement;
    statement.rows = std::move(rows);
    statement.file_hash = QStringLiteral("ab12");
    return statement;
}

// Account 4, march.csv and the hash "ab12" are the fixed values that later tests look for in the
// body.
CommitRows commit(std::vector<ParsedRow> rows)
{
    return commitRows(statementOf(std::move(rows)), 4, QStringLiteral("march.csv"), QStringLiteral("/home/a/march.csv"));
}

// The row objects of the body the rows are committed with.
QJsonArray bodyRows(const CommitRows &rows)
{
    // Goes by way of the written text, so the checks cover commitRows and commitBodyText together.
    return parseJsonText(commitBodyText(rows, std::nullopt), nullptr).toObject().value("rows").toArray();
}

// The same text is expected whatever is wrong with the row; the user is not told which field
// failed.
const QString unreliable = QStringLiteral("A transaction could not be read reliably; nothing from this file was saved.");

} // namespace

TEST(StatementEndpoint, ChoosesByExtensionInAnyLetterCase)
{
    EXPECT_EQ(statementEndpoint(QStringLiteral("STATEMENT.CSV")), QStringLiteral("csv"));
    EXPECT_EQ(statementEndpoint(QStringLiteral("statement.PDF")), QStringLiteral("pdf"));
    EXPECT_EQ(statementEndpoint(QStringLiteral("scan.pdf")), QStringLiteral("pdf"));
    EXPECT_EQ(statementEndpoint(QStringLiteral("notes.txt")), std::nullopt);
    // A name without a dot has no extension, so "csv" alone is not taken for a CSV file.
    EXPECT_EQ(statementEndpoint(QStringLiteral("csv")), std::nullopt);
}

// A row with one thing wrong, to be placed among good ones.
struct IncompleteCase {
    const char *name;
    ParsedRow bad;
};

// Rows print by name in test output.
void PrintTo(const IncompleteCase &row, std::ostream *out) { *out << row.name; }

class IncompleteRow : public testing::TestWithParam<IncompleteCase> {};

// One bad row refuses the whole file wherever it stands, even before 2000.
TEST_P(IncompleteRow, RefusesTheWholeFile)
{
    const ParsedRow good = row(QStringLiteral("2025-01-02"), QStringLiteral("TESCO"), -1250);
    // The bad row is tried first and last. Placed last, it comes after a good row has been
    // accepted, so this also checks that rows already collected are given up.
    for (const std::vector<ParsedRow> &rows : {std::vector<ParsedRow>{GetParam().bad, good},
                                               std::vector<ParsedRow>{good, GetParam().bad}}) {
        const CommitRows result = commit(rows);
        EXPECT_EQ(result.failure, unreliable);
        EXPECT_TRUE(result.rows.empty());
        // The latest date must be empty as well, or a refused file could still look as if it had
        // brought transactions up to 2025-01-02.
        EXPECT_TRUE(result.latestDate.isEmpty());
    }
}

// February 2024 has 29 days, so the 30th looks well formed but does not exist. Dates need two
// digits for month and day. The blank description holds a space, a tab and a no-break space, so
// all three have to count as blank.
INSTANTIATE_TEST_SUITE_P(
    StatementImport, IncompleteRow,
    testing::Values(IncompleteCase{"ImpossibleDate", row(QStringLiteral("2024-02-30"), QStringLiteral("A"), 1)},
                    IncompleteCase{"DateWithoutLeadingZeros", row(QStringLiteral("2024-2-3"), QStringLiteral("A"), 1)},
                    IncompleteCase{"EmptyDate", row(QString(), QStringLiteral("A"), 1)},
                    IncompleteCase{"NoDate", row(std::nullopt, QStringLiteral("A"), 1)},
                    IncompleteCase{"NoAmount", row(QStringLiteral("2024-02-03"), QStringLiteral("A"), std::nullopt)},
                    IncompleteCase{"BlankDescription", row(QStringLiteral("2024-02-03"), QStringLiteral(" \t\u00A0"), 1)},
                    IncompleteCase{"IncompleteBefore2000", row(QStringLiteral("1999-12-31"), QStringLiteral(""), 1)}),
    [](const testing::TestParamInfo<IncompleteCase> &info) { return info.param.name; });

// The limit lies between the two dates: 1999-12-31 is dropped without failing the file, and
// 2000-01-01 is the first day kept.
TEST(StatementImport, SkipsRowsBefore2000AndCommitsTheRest)
{
    const CommitRows result = commit({row(QStringLiteral("1999-12-31"), QStringLiteral("OLD"), -100),
                                      row(QStringLiteral("2000-01-01"), QStringLiteral("NEW"), -200)});
    ASSERT_FALSE(result.failure);
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(bodyRows(result).at(0).toObject().value("date").toString(), QStringLiteral("2000-01-01"));

    // A file whose rows are all too old fails with another text than a file with no rows, since in
    // the first case transactions were recognised.
    const CommitRows allOld = commit({row(QStringLiteral("1999-12-31"), QStringLiteral("OLD"), -100)});
    EXPECT_EQ(allOld.failure, QStringLiteral("No supported transactions found."));
    EXPECT_EQ(commit({}).failure, QStringLiteral("No transactions recognised; nothing saved."));
}

// The number lets equal transactions on one day be told apart. The three equal COFFEE rows get 1,
// 2 and 3 even with the -350 row between them, which starts its own count at 1, as does the row of
// the next day.
TEST(StatementImport, NumbersRepeatsOfTheSameDateDescriptionAndAmount)
{
    const CommitRows result = commit({
        row(QStringLiteral("2025-01-02"), QStringLiteral("COFFEE"), -300),
        row(QStringLiteral("2025-01-02"), QStringLiteral("COFFEE"), -300),
        row(QStringLiteral("2025-01-02"), QStringLiteral("COFFEE"), -350), // differs only in amount
        row(QStringLiteral("2025-01-02"), QStringLiteral("COFFEE"), -300),
        row(QStringLiteral("2025-01-03"), QStringLiteral("COFFEE"), -300),
    });
    std::vector<qint64> occurrences;
    // Array order is kept, so each number stands at the place of its input row.
    for (const QJsonValue &value : bodyRows(result))
        occurrences.push_back(value.toObject().value("occurrence").toInteger());
    EXPECT_EQ(occurrences, (std::vector<qint64>{1, 2, 1, 3, 1}));
    EXPECT_EQ(result.latestDate, QStringLiteral("2025-01-03"));
}

// Three rows differ in match: 12, 0 and none. The account, hash, file name and path belong to the
// file but are repeated in each row object.
TEST(StatementImport, RowObjectCarriesTheFileAndKeepsTheDescriptionAsRead)
{
    const CommitRows result = commit({row(QStringLiteral("2025-01-02"), QStringLiteral("  RENT  "), -90000, 12),
                                      row(QStringLiteral("2025-01-02"), QStringLiteral("CARD"), -100, 0),
                                      row(QStringLiteral("2025-01-02"), QStringLiteral("CASH"), -100)});
    const QJsonArray rows = bodyRows(result);
    ASSERT_EQ(rows.size(), 3);
    const QJsonObject first = rows.at(0).toObject();
    EXPECT_EQ(first.value("account").toInteger(), 4);
    // The spaces around RENT must survive: blankness is only tested, and the text itself is sent
    // as the statement had it.
    EXPECT_EQ(first.value("description").toString(), QStringLiteral("  RENT  "));
    EXPECT_EQ(first.value("amount").toInteger(), -90000);
    EXPECT_EQ(first.value("file_hash").toString(), QStringLiteral("ab12"));
    EXPECT_EQ(first.value("file_name").toString(), QStringLiteral("march.csv"));
    EXPECT_EQ(first.value("original_path").toString(), QStringLiteral("/home/a/march.csv"));
    EXPECT_EQ(first.value("match").toInteger(), 12);
    // A match of 0 is sent; only no match leaves the key out.
    EXPECT_EQ(rows.at(1).toObject().value("match"), QJsonValue(0));
    EXPECT_FALSE(rows.at(2).toObject().contains("match"));
}

// Starts from a statement that gives an anchor, then takes away one condition at a time, so each
// refusal has a single cause.
TEST(StatementImport, AnchorsOnlyAReconciledStatementWithAClosingDate)
{
    ParsedStatement statement = statementOf({});
    statement.reconciled = true;
    statement.closing = 150000;
    statement.closing_date = QStringLiteral("2025-01-31");
    const std::optional<CommitAnchor> anchor = balanceAnchor(statement, 4);
    EXPECT_EQ(anchor, (CommitAnchor{4, 150000, QStringLiteral("2025-01-31"), QStringLiteral("ab12")}));
    // An anchor can be sent without any rows.
    const QJsonObject body = parseJsonText(commitBodyText(CommitRows{}, anchor), nullptr).toObject();
    EXPECT_EQ(body.value("balance_anchors").toArray(),
              (QJsonArray{QJsonObject{{"account", 4}, {"amount", 150000}, {"date", "2025-01-31"}, {"file_hash", "ab12"}}}));

    // A copy, so that the statement itself stays complete for the next variation.
    ParsedStatement noDate = statement;
    noDate.closing_date.reset();
    EXPECT_FALSE(balanceAnchor(noDate, 4));
    ParsedStatement unreconciled = statement;
    unreconciled.reconciled = false;
    EXPECT_FALSE(balanceAnchor(unreconciled, 4));
    // Without an anchor the key is absent, not an empty array.
    EXPECT_FALSE(parseJsonText(commitBodyText(CommitRows{}, std::nullopt), nullptr).toObject().contains("balance_anchors"));
}

// The body as the engine has always been sent it: a QJsonObject per row,
// written by QJsonDocument.
QJsonObject objectBody(const CommitRows &rows, const std::optional<CommitAnchor> &anchor)
{
    // This reference knows rows and anchors but neither account_kind nor account_ending, so a
    // statement compared with it must leave those two unset.
    QJsonArray array;
    for (const CommitRow &row : rows.rows) {
        // QJsonObject keeps its keys sorted, so the order in which they are listed here does not
        // affect the bytes. A writer that builds the text by hand has to put them in sorted order
        // itself to match.
        QJsonObject object{
            {"account", rows.account},       {"date", row.date},          {"description", row.description},
            {"amount", row.amount},          {"occurrence", row.occurrence}, {"file_hash", rows.fileHash},
            {"file_name", rows.fileName},    {"original_path", rows.path},
        };
        // Tests whether there is a match, not its value, because 0 is a match that must be sent.
        if (row.match)
            object.insert("match", *row.match);
        array.append(object);
    }
    QJsonObject body{{"rows", array}};
    if (anchor) {
        body.insert("balance_anchors", QJsonArray{QJsonObject{{"account", anchor->account},
                                                              {"amount", anchor->amount},
                                                              {"date", anchor->date},
                                                              {"file_hash", anchor->fileHash}}});
    }
    return body;
}

// One group of characters that a JSON writer could get wrong.
struct BodyTextCase {
    const char *name;
    QString text;
};

void PrintTo(const BodyTextCase &row, std::ostream *out) { *out << row.name; }

class CommitBodyText : public testing::TestWithParam<BodyTextCase> {};

// The text carries the case's characters in a description, the file name, the
// path and the file hash, in rows that repeat (numbered 1, 2), with and
// without a match, beside the balance anchor.
TEST_P(CommitBodyText, ReadsAsTheBodyQJsonDocumentWrote)
{
    const QString text = GetParam().text;
    // The first two rows differ only in match, which is not part of what makes a repeat, so the
    // second still becomes occurrence 2. The third has a match of 0 and a positive amount.
    ParsedStatement statement = statementOf({row(QStringLiteral("2025-01-02"), text, -300),
                                             row(QStringLiteral("2025-01-02"), text, -300, 7),
                                             row(QStringLiteral("2025-01-03"), QStringLiteral("PAY ") + text, 250000, 0)});
    statement.file_hash = QStringLiteral("h") + text;
    statement.reconciled = true;
    // A closing balance below zero, so the sign is covered in the anchor too.
    statement.closing = -1;
    statement.closing_date = QStringLiteral("2025-01-31");
    const CommitRows rows = commitRows(statement, 4, text + QStringLiteral(".csv"), QStringLiteral("/home/a/") + text);
    // Stops here if the file was refused; otherwise the comparisons below would run on a body
    // without rows.
    ASSERT_FALSE(rows.failure);
    const std::optional<CommitAnchor> anchor = balanceAnchor(statement, 4);

    const QByteArray written = commitBodyText(rows, anchor);
    QString problem;
    const QJsonValue parsed = parseJsonText(written, &problem);
    // The problem text stays empty only if the written bytes are valid JSON, which is checked
    // before their content.
    EXPECT_EQ(problem, QString());
    const QJsonObject expected = objectBody(rows, anchor);
    // Equal values are checked first because they show a wrong field more clearly. The byte
    // comparison further down is stricter: two texts can escape a character differently and still
    // read the same.
    EXPECT_EQ(parsed, QJsonValue(expected));
    EXPECT_EQ(parsed.toObject().value("rows").toArray().at(1).toObject().value("occurrence"), QJsonValue(2));
    // Byte for byte what the engine was sent before.
    EXPECT_EQ(written, toJsonBytes(expected));
    // Without the anchor the key is left out.
    EXPECT_EQ(parseJsonText(commitBodyText(rows, std::nullopt), nullptr),
              QJsonValue(objectBody(rows, std::nullopt)));
}

// The cases cover characters that must be escaped, such as quotes, backslashes and controls below
// 0x20, and others that take several bytes in UTF-8. Emoji need two UTF-16 units each. The lone
// surrogate is added as a QChar because a C++ string literal may not name one.
INSTANTIATE_TEST_SUITE_P(
    StatementImport, CommitBodyText,
    testing::Values(BodyTextCase{"PlainAscii", QStringLiteral("TESCO STORES 2041")},
                    BodyTextCase{"QuotesAndBackslashes", QStringLiteral(R"(SAY "HI" \ C:\PAY\ "")")},
                    BodyTextCase{"ControlCharacters",
                                 QStringLiteral("A\tB\nC\rD\bE\fF") + QChar(0x01) + QChar(0x1f) + QChar(0x7f)},
                    BodyTextCase{"NonAscii", QStringLiteral("CAF\u00C9 \u00A35 \u2013 na\u00EFve \u0085 \u65E5\u672C")},
                    BodyTextCase{"Emoji", QStringLiteral("PIZZA \U0001F355 \U0001F600")},
                    BodyTextCase{"ByteOrderMarkFirst", QStringLiteral("\uFEFFTESCO")},
                    BodyTextCase{"LoneSurrogate", QStringLiteral("BAD ") + QChar(0xD800) + QStringLiteral(" END")}),
    [](const testing::TestParamInfo<BodyTextCase> &info) { return info.param.name; });

// The arguments are added, skipped, candidates and failures. One transaction takes the singular,
// zero candidates leave their sentence out, and failures follow after a blank line.
TEST(StatementImport, NoticeCountsCandidatesAndListsFailures)
{
    EXPECT_EQ(importNotice(7, 3, 0, {}), QStringLiteral("7 transactions added \u00B7 3 already saved and skipped."));
    EXPECT_EQ(importNotice(1, 0, 0, {}), QStringLiteral("1 transaction added \u00B7 0 already saved and skipped."));
    EXPECT_EQ(importNotice(2, 0, 4, {QStringLiteral("notes.txt: Use a PDF or CSV statement.")}),
              QStringLiteral("2 transactions added \u00B7 0 already saved and skipped.\n"
                             "4 possible regular bills and income found. Review them next.\n\n"
                             "notes.txt: Use a PDF or CSV statement."));
}

namespace {

// The ending is what the new file prints, earlier holds the endings of statements already saved,
// and a note of nullopt means there is nothing to tell the user.
struct AccountNoteCase {
    const char *name;
    std::optional<QString> ending;
    QStringList earlier;
    std::optional<QString> note;
};

class AccountNote : public testing::TestWithParam<AccountNoteCase> {};

TEST_P(AccountNote, NamesOnlyAnEndingNotSeenBefore)
{
    const AccountNoteCase &c = GetParam();
    // The whole optional is compared, so an empty note in place of none would fail as well.
    EXPECT_EQ(otherAccountNote(QStringLiteral("October.pdf"), c.ending, c.earlier), c.note);
}

// A note needs an ending in the file and at least one earlier ending, none of them the same. One
// earlier ending reads "account ending 4321"; three read "accounts ending 4321, 1111 and 2222", in
// the order given.
INSTANTIATE_TEST_SUITE_P(
    StatementImport, AccountNote,
    testing::Values(
        AccountNoteCase{"AnotherAccount", QStringLiteral("8765"), {QStringLiteral("4321")},
                        QStringLiteral("October.pdf is from the account ending 8765; your earlier statements are "
                                       "from the account ending 4321.")},
        AccountNoteCase{"SeveralEarlier", QStringLiteral("8765"),
                        {QStringLiteral("4321"), QStringLiteral("1111"), QStringLiteral("2222")},
                        QStringLiteral("October.pdf is from the account ending 8765; your earlier statements are "
                                       "from the accounts ending 4321, 1111 and 2222.")},
        AccountNoteCase{"SameAccount", QStringLiteral("4321"), {QStringLiteral("4321")}, std::nullopt},
        AccountNoteCase{"FilePrintsNone", std::nullopt, {QStringLiteral("4321")}, std::nullopt},
        AccountNoteCase{"NothingEarlierPrintedOne", QStringLiteral("8765"), {}, std::nullopt}),
    [](const testing::TestParamInfo<AccountNoteCase> &info) { return info.param.name; });

} // namespace

// The kind of account the read gave goes back with the commit, so the
// engine keeps it even when it restarted in between; none is sent where the
// read gave none.
TEST(StatementImport, TheFilesKindOfAccountTravelsWithTheCommit)
{
    // Built by hand and not with statementOf, as this test sets fields of the statement that the
    // helper leaves alone.
    ParsedStatement statement;
    statement.file_hash = QString(64, QLatin1Char('b'));
    statement.account_kind = QStringLiteral("card");
    ParsedRow row;
    row.date = QStringLiteral("2025-09-14");
    row.description = QStringLiteral("TESCO STORES 3297");
    row.amount = -2340;
    statement.rows = {row};
    // commitRows has to carry the kind over from the statement, since commitBodyText is given only
    // its result and the anchor.
    const CommitRows rows = commitRows(statement, 1, QStringLiteral("card.pdf"), QStringLiteral("/tmp/card.pdf"));
    EXPECT_EQ(parseJsonText(commitBodyText(rows, std::nullopt), nullptr).toObject().value("account_kind").toString(),
              QStringLiteral("card"));
    // The same statement without a kind: the key must then be missing from the body, not null.
    statement.account_kind.reset();
    const CommitRows plain = commitRows(statement, 1, QStringLiteral("card.pdf"), QStringLiteral("/tmp/card.pdf"));
    EXPECT_FALSE(parseJsonText(commitBodyText(plain, std::nullopt), nullptr).toObject().contains("account_kind"));
}

// Follows the ending through three places: the commit body, the import notice, and the list of
// endings taken from saved statements.
TEST(StatementImport, TheFilesAccountEndingTravelsWithTheCommitAndTheNoticeNamesIt)
{
    ParsedStatement statement;
    statement.file_hash = QString(64, QLatin1Char('a'));
    statement.account_ending = QStringLiteral("8765");
    ParsedRow row;
    row.date = QStringLiteral("2026-10-01");
    row.description = QStringLiteral("HOMELET RENT");
    row.amount = -95000;
    statement.rows = {row};
    const CommitRows rows = commitRows(statement, 1, QStringLiteral("October.pdf"), QStringLiteral("/tmp/October.pdf"));
    const QJsonObject body = parseJsonText(commitBodyText(rows, std::nullopt), nullptr).toObject();
    EXPECT_EQ(body.value("account_ending").toString(), QStringLiteral("8765"));
    // As with the kind of account, no ending means no key.
    statement.account_ending.reset();
    const CommitRows plain = commitRows(statement, 1, QStringLiteral("October.pdf"), QStringLiteral("/tmp/October.pdf"));
    EXPECT_FALSE(parseJsonText(commitBodyText(plain, std::nullopt), nullptr).toObject().contains("account_ending"));

    // The fifth argument holds the account notes. They stand after the counts and before the
    // candidates, each on its own line.
    EXPECT_EQ(importNotice(1, 0, 2, {}, {QStringLiteral("October.pdf is from the account ending 8765.")}),
              QStringLiteral("1 transaction added \u00B7 0 already saved and skipped.\n"
                             "October.pdf is from the account ending 8765.\n"
                             "2 possible regular bills and income found. Review them next."));

    // Three statements of account 1: two with the same ending and one with none.
    std::vector<SavedStatement> saved(3);
    saved[0].account = 1;
    saved[0].account_ending = QStringLiteral("4321");
    saved[1].account = 1; // saved before endings were kept
    saved[2].account = 1;
    saved[2].account_ending = QStringLiteral("4321");
    // The repeated 4321 is listed once and the statement without an ending adds nothing. Account 2
    // has no statements, so its list is empty.
    EXPECT_EQ(savedAccountEndings(saved, 1), QStringList{QStringLiteral("4321")});
    EXPECT_TRUE(savedAccountEndings(saved, 2).isEmpty());
}
