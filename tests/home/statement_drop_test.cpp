/*
 * Checks how a drop of URLs is reduced to the statement files worth importing. The fixture creates
 * real files in a temporary folder, because the outcome depends on what is on disk as well as on
 * names. statementFilesFromDrop returns an optional list: no value means the drop is refused,
 * while an empty list means it was accepted with nothing to import.
 */
#include "statement_drop.h"

#include "qt_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class StatementDrop : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so files from one test cannot leak into
    // another; the folder is removed with the fixture.
    QTemporaryDir dir;

    // Creates a one-byte file, making its subfolder first if one is named, and returns its local
    // URL.
    QUrl file(const QString &name, const QString &folder = QString())
    {
        const QString base = folder.isEmpty() ? dir.path() : dir.filePath(folder);
        QDir().mkpath(base);
        const QString path = base + u'/' + name;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("x");
        return QUrl::fromLocalFile(path);
    }

    static QStringList names(const QList<QUrl> &urls)
    {
        QStringList list;
        for (const QUrl &url : urls)
            list.append(url.fileName());
        return list;
    }
};

TEST_F(StatementDrop, SortsByFileNameUpperCaseFirstAndDigitsAsCharacters)
{
    // Order follows character codes: 'A' and 'S' come before 'b' and 'c', and "Statement 10"
    // precedes "Statement 9" because '1' is less than '9'.
    const auto files = statementFilesFromDrop({file(QStringLiteral("b.pdf")), file(QStringLiteral("A.csv")),
                                               file(QStringLiteral("c.PDF")), file(QStringLiteral("Statement 9.pdf")),
                                               file(QStringLiteral("Statement 10.pdf"))});
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(names(*files), (QStringList{QStringLiteral("A.csv"), QStringLiteral("Statement 10.pdf"),
                                          QStringLiteral("Statement 9.pdf"), QStringLiteral("b.pdf"),
                                          QStringLiteral("c.PDF")}));
}

TEST_F(StatementDrop, KeepsMixedCaseExtensionsAndLeavesOtherTypesOut)
{
    const auto files = statementFilesFromDrop({file(QStringLiteral("notes.txt")), file(QStringLiteral("Scan.PDF")),
                                               file(QStringLiteral("export.Csv")), file(QStringLiteral("README"))});
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(names(*files), (QStringList{QStringLiteral("Scan.PDF"), QStringLiteral("export.Csv")}));
}

TEST_F(StatementDrop, OnlyOtherFilesGiveAnAcceptedEmptyList)
{
    const auto files = statementFilesFromDrop({file(QStringLiteral("notes.txt"))});
    ASSERT_TRUE(files.has_value());
    EXPECT_TRUE(files->isEmpty());
}

TEST_F(StatementDrop, NoLocalFileIsRefused)
{
    // An empty drop and a drop holding just a web link both give no value, unlike the lone text
    // file above, which gives an empty list.
    EXPECT_FALSE(statementFilesFromDrop({}).has_value());
    EXPECT_FALSE(statementFilesFromDrop({QUrl(QStringLiteral("https://example.org/statement.pdf"))}).has_value());
}

// A web link or a folder named like a statement rides along with real files:
// only the real files go on.
TEST_F(StatementDrop, SkipsWebLinksFoldersAndPipes)
{
    const QUrl real = file(QStringLiteral("march.csv"));
    const QString folder = dir.filePath(QStringLiteral("folder.pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = dir.filePath(QStringLiteral("pipe.csv"));
    // The pipe exists and has an accepted extension, so only a check of the file type can leave it
    // out.
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const auto files = statementFilesFromDrop({QUrl(QStringLiteral("https://example.org/a.pdf")),
                                               QUrl::fromLocalFile(folder), QUrl::fromLocalFile(pipe), real});
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(*files, QList<QUrl>{real});
}

TEST_F(StatementDrop, KeepsSameNamesFromDifferentFolders)
{
    // Both URLs end in june.pdf but differ in folder, so dropping duplicates by file name alone
    // would lose a statement.
    const auto files = statementFilesFromDrop({file(QStringLiteral("june.pdf"), QStringLiteral("one")),
                                               file(QStringLiteral("june.pdf"), QStringLiteral("two"))});
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->size(), 2);
}

} // namespace
