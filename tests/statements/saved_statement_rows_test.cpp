// What a saved statement's row shows: the upload date in London time, the
// account line and span, and when its original PDF may be opened.

#include "saved_statement_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// Checks the texts of a saved statement's row and the rule for offering its PDF, by calling the
// functions directly without a widget. A table feeds saved instants to uploadDate, which must give
// a day or fall back to "Not recorded" for text that is absent, empty, malformed or without a
// zone. Plain tests then cover the account name lookup, the span line and the PDF check, the last
// against real files in a temporary folder.
struct UploadCase {
    const char *name;
    std::optional<QString> savedAt;
    const char *shown;
};

class UploadDate : public testing::TestWithParam<UploadCase> {};

TEST_P(UploadDate, ShowsTheLondonDayOfTheInstant)
{
    EXPECT_EQ(uploadDate(GetParam().savedAt).toStdString(), GetParam().shown);
}

// 23:30 at -05:00 on 5 January is 04:30 UTC on the 6th, and London keeps UTC in winter, so the 6th
// is shown. 23:30 UTC on 24 October is 00:30 summer time on the 25th; a day later the clocks have
// gone back and 23:30 UTC is still the 25th. Text without a zone is refused, not taken as UTC.
INSTANTIATE_TEST_SUITE_P(
    Cases, UploadDate,
    testing::Values(UploadCase{"Absent", std::nullopt, "Not recorded"},
                    UploadCase{"Empty", QString(), "Not recorded"},
                    UploadCase{"FractionAndZ", QStringLiteral("2026-01-05T10:00:00.123Z"), "Mon 5 Jan 26"},
                    UploadCase{"LongFraction", QStringLiteral("2026-01-05T10:00:00.123456Z"), "Mon 5 Jan 26"},
                    UploadCase{"NoFractionWithOffset", QStringLiteral("2026-03-05T14:20:07+00:00"), "Thu 5 Mar 26"},
                    // In summer London is an hour ahead: late evening UTC is the next day.
                    UploadCase{"SummerEveningIsNextDay", QStringLiteral("2026-07-01T23:30:00Z"), "Thu 2 Jul 26"},
                    // The clocks went back at 01:00 UTC on 25 October 2026.
                    UploadCase{"JustBeforeClockChange", QStringLiteral("2026-10-24T23:30:00Z"), "Sun 25 Oct 26"},
                    UploadCase{"WinterEveningSameDay", QStringLiteral("2026-10-25T23:30:00Z"), "Sun 25 Oct 26"},
                    UploadCase{"OffsetMovesTheDay", QStringLiteral("2026-01-05T23:30:00-05:00"), "Tue 6 Jan 26"},
                    UploadCase{"NoZone", QStringLiteral("2026-01-05T10:00:00"), "Not recorded"},
                    UploadCase{"DateOnly", QStringLiteral("2026-01-05"), "Not recorded"},
                    UploadCase{"Words", QStringLiteral("yesterday"), "Not recorded"},
                    UploadCase{"ImpossibleDay", QStringLiteral("2026-02-30T10:00:00Z"), "Not recorded"}),
    [](const testing::TestParamInfo<UploadCase> &info) { return std::string(info.param.name); });

TEST(StatementRow, AccountNameComesFromAnyItemWithThatIdDeletedIncluded)
{
    Snapshot snapshot;
    Item deleted;
    deleted.id = 3;
    deleted.kind = QStringLiteral("account");
    deleted.name = QStringLiteral("Old bank");
    // An inactive item still gives its name, so statements of a deleted account stay recognisable.
    deleted.active = false;
    snapshot.items.push_back(deleted);
    const std::optional<Snapshot> held = snapshot;
    EXPECT_EQ(statementAccountName(held, 3), QStringLiteral("Old bank"));
    // An id that no item carries and a missing snapshot both fall back to the same plain word.
    EXPECT_EQ(statementAccountName(held, 9), QStringLiteral("Account"));
    EXPECT_EQ(statementAccountName(std::nullopt, 3), QStringLiteral("Account"));
    EXPECT_EQ(statementAccountLine(QStringLiteral("Old bank"), 0), QStringLiteral("Old bank \u00B7 0 saved transactions"));
}

TEST(StatementRow, SpanOnlyWithBothEnds)
{
    SavedStatement statement;
    statement.start = QStringLiteral("2026-01-01");
    // With the end still missing there is no line at all, not a half-filled one.
    EXPECT_FALSE(statementSpanLine(statement));
    statement.end = QStringLiteral("2026-01-31");
    // The dates appear as stored, unlike the upload date, which is reformatted.
    EXPECT_EQ(statementSpanLine(statement), QStringLiteral("Transactions: 2026-01-01 to 2026-01-31"));
}

TEST(StatementRow, OriginalPdfOnlyForAnExistingRegularPdfFile)
{
    QTemporaryDir dir;
    // Returns the path of a new file; the QFile closes itself as the lambda ends, so the caller
    // gets a finished file.
    const auto make = [&dir](const QString &name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        return file.fileName();
    };
    EXPECT_TRUE(canOpenOriginalPdf(make(QStringLiteral("march.pdf"))));
    EXPECT_TRUE(canOpenOriginalPdf(make(QStringLiteral("APRIL.PDF"))));
    // The content is the same as in the files above, so it is the suffix that decides here.
    EXPECT_FALSE(canOpenOriginalPdf(make(QStringLiteral("march.csv"))));
    // A folder named like a PDF is not a file to hand to a viewer.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
    EXPECT_FALSE(canOpenOriginalPdf(dir.filePath(QStringLiteral("folder.pdf"))));
    // This path was never created, as when a user has moved the original away.
    EXPECT_FALSE(canOpenOriginalPdf(dir.filePath(QStringLiteral("moved.pdf"))));
    EXPECT_FALSE(canOpenOriginalPdf(std::nullopt));
}

} // namespace
