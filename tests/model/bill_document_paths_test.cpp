// Which stored bill-document paths may be handed to the desktop: only plain
// names inside the data directory's bill-documents folder that are regular
// files with a document suffix.

#include "bill_document_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void write(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
}

class OpenableDocument : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("bill-documents")));
        write(folder(QStringLiteral("letter.pdf")));
        write(folder(QStringLiteral("script.sh")));
        write(data.filePath(QStringLiteral("records.pdf"))); // outside the folder
        ASSERT_TRUE(QFile::link(data.filePath(QStringLiteral("records.pdf")), folder(QStringLiteral("link.pdf"))));
        ASSERT_TRUE(QDir(folder(QString())).mkdir(QStringLiteral("sub.pdf")));
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder(QStringLiteral("pipe.pdf"))).constData(), 0600), 0);
    }

    QString folder(const QString &name) const { return data.filePath(QStringLiteral("bill-documents/") + name); }

    QTemporaryDir data;
};

TEST_F(OpenableDocument, PlainDocumentInTheFolderOpens)
{
    const std::optional<QString> path = openableBillDocument(data.path(), QStringLiteral("bill-documents/letter.pdf"));
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, QFileInfo(folder(QStringLiteral("letter.pdf"))).canonicalFilePath());
}

TEST_F(OpenableDocument, RefusesEverythingElse)
{
    const char *refused[] = {
        "bill-documents/../records.pdf", // climbs out
        "bill-documents/..",
        "../bill-documents/letter.pdf",
        "/etc/passwd",
        "bill-documents//letter.pdf",
        "bill-documents/sub/letter.pdf",
        "bill-documents/script.sh", // not a document type
        "bill-documents/link.pdf",  // a link to a file elsewhere
        "bill-documents/sub.pdf",   // a folder
        "bill-documents/pipe.pdf",  // a FIFO
        "bill-documents/missing.pdf",
        "records.pdf",
        "",
    };
    for (const char *stored : refused)
        EXPECT_FALSE(openableBillDocument(data.path(), QString::fromUtf8(stored))) << stored;
    EXPECT_FALSE(openableBillDocument(QString(), QStringLiteral("bill-documents/letter.pdf")));
    // The same folder named relative to where Tallowmere happens to run.
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(data.path()).path()));
    EXPECT_FALSE(openableBillDocument(QFileInfo(data.path()).fileName(), QStringLiteral("bill-documents/letter.pdf")));
    QDir::setCurrent(started);
}

// The canonical paths of the folder and the file agree through a link, so
// the folder itself must be real; a data folder reached through a link (kept
// on another disk) is the user's own choice and still opens.
TEST_F(OpenableDocument, ALinkedDocumentsFolderOpensNothing)
{
    QTemporaryDir elsewhere;
    write(elsewhere.filePath(QStringLiteral("letter.pdf")));
    QTemporaryDir linkedData;
    ASSERT_TRUE(QFile::link(elsewhere.path(), linkedData.filePath(QStringLiteral("bill-documents"))));
    EXPECT_FALSE(openableBillDocument(linkedData.path(), QStringLiteral("bill-documents/letter.pdf")));

    const QString dataLink = linkedData.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QFile::link(data.path(), dataLink));
    EXPECT_TRUE(openableBillDocument(dataLink, QStringLiteral("bill-documents/letter.pdf")));
}

} // namespace
