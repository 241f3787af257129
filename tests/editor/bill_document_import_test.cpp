// Copying chosen documents into a temporary data directory: limits, names,
// modes, refused kinds of file, and what is left after a failure.

#include "bill_document_import.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Expected messages are compared in full, so a change of wording in the import has to be made here
// too.
const QString tooLarge = QStringLiteral("Choose a document under 20 MB.");
const QString wrongType = QStringLiteral("Choose a PDF, PNG or JPEG file.");

// Any suffix other than PNG or JPEG gets a PDF header.
QByteArray firstBytesOf(const QString &suffix)
{
    if (suffix == QLatin1String("png"))
        return QByteArray("\x89PNG\r\n\x1a\n", 8);
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return QByteArray("\xFF\xD8\xFF\xE0", 4);
    return QByteArray("%PDF-1.4\n");
}

class DocumentImport : public testing::Test {
protected:
    // A chosen file of `size` bytes starting as its suffix's type does
    // (sparse, so large ones cost nothing).
    QString chosen(const QString &name, qint64 size = 9)
    {
        const QString path = source.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The suffix is lowercased first, so "Scan.JPEG" really starts with JPEG bytes.
        file.write(firstBytesOf(QFileInfo(name).suffix().toLower()));
        // The default of 9 is exactly the length of the PDF header. A PNG's 8 bytes gain one zero
        // and a JPEG's 4 gain five.
        EXPECT_TRUE(file.resize(size));
        return path;
    }

    QStringList keptFiles() const
    {
        // QDir::System also lists pipes and other special files, so one wrongly kept would be
        // noticed. A folder that was never created gives an empty list.
        return QDir(data.filePath(QStringLiteral("bill-documents"))).entryList(QDir::Files | QDir::System);
    }

    // lstat looks at the entry itself and not at what a link points to. The mask keeps the setuid,
    // setgid and sticky bits, so comparing with 0600 rules those out as well. If lstat fails the
    // result is 0, which matches no expected mode.
    static mode_t mode(const QString &path)
    {
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        return status.st_mode & 07777;
    }

    // Each test has its own fixture object, so both folders start empty and are removed
    // afterwards.
    QTemporaryDir source;
    QTemporaryDir data;
};

TEST_F(DocumentImport, CopiesInOrderOwnerOnlyWithCleanNames)
{
    const BillDocumentImport result = importBillDocuments(
        data.path(), {QStringLiteral("bill-documents/old.pdf")},
        {chosen(QStringLiteral("Council tax letter (2025).PDF")), chosen(QStringLiteral("report.final.pdf")),
         chosen(QStringLiteral("Scan.JPEG")), chosen(QStringLiteral("meter.png")), chosen(QStringLiteral("photo.jpg"))});
    EXPECT_EQ(result.issue, QString());
    ASSERT_EQ(result.paths.size(), 6);
    // Paths already linked come first and unchanged, and are not checked on disk: no old.pdf
    // exists in this folder.
    EXPECT_EQ(result.paths[0], QStringLiteral("bill-documents/old.pdf"));
    const QRegularExpression stored(QStringLiteral(
        "^bill-documents/[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}-(.*)$"));
    // Each space, bracket and inner dot becomes one hyphen, so " (2025)" turns into "--2025-". The
    // suffix is lowercased but not normalised: JPEG stays jpeg and does not become jpg.
    const QStringList names{QStringLiteral("Council-tax-letter--2025-.pdf"), QStringLiteral("report-final.pdf"),
                            QStringLiteral("Scan.jpeg"), QStringLiteral("meter.png"), QStringLiteral("photo.jpg")};
    for (int i = 0; i < 5; ++i) {
        // Index 0 holds the older path, so copy i is at i + 1.
        const QRegularExpressionMatch match = stored.match(result.paths[i + 1]);
        ASSERT_TRUE(match.hasMatch()) << result.paths[i + 1].toStdString();
        EXPECT_EQ(match.captured(1), names[i]);
        EXPECT_EQ(mode(data.filePath(result.paths[i + 1])), 0600u);
    }
    EXPECT_EQ(mode(data.filePath(QStringLiteral("bill-documents"))), 0700u);
}

TEST_F(DocumentImport, WithoutAFullDataFolderNothingIsCopied)
{
    const QString file = chosen(QStringLiteral("bill.pdf"));
    const QString started = QDir::currentPath();
    QTemporaryDir workingFolder;
    // A relative folder would resolve against the current directory, so the test moves to an empty
    // one where any stray copy would show up.
    ASSERT_TRUE(QDir::setCurrent(workingFolder.path()));
    for (const QString &folder : {QString(), QStringLiteral("Tallowmere"), QStringLiteral("./data")}) {
        const BillDocumentImport result =
            importBillDocuments(folder, {QStringLiteral("bill-documents/old.pdf")}, {file});
        EXPECT_EQ(result.issue, QStringLiteral("Documents cannot be kept while Tallowmere has no usable data folder. "
                                               "Nothing was added."))
            << folder.toStdString();
        EXPECT_EQ(result.paths, QStringList{QStringLiteral("bill-documents/old.pdf")});
    }
    EXPECT_TRUE(QDir(workingFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // The current directory belongs to the whole process and workingFolder is deleted on return,
    // so later tests need the old one back.
    QDir::setCurrent(started);
}

TEST_F(DocumentImport, CleansBaseNames)
{
    // Base names are cut to 70 characters.
    EXPECT_EQ(cleanDocumentBaseName(QString(100, u'a') + QStringLiteral(".pdf")), QString(70, u'a'));
    // The four characters before the suffix are replaced one for one, so even a name with nothing
    // usable in it does not end up empty.
    EXPECT_EQ(cleanDocumentBaseName(QStringLiteral(" (!).pdf")), QStringLiteral("----"));
    EXPECT_EQ(cleanDocumentBaseName(QStringLiteral("a_b-c.d.pdf")), QStringLiteral("a_b-c-d"));
}

TEST_F(DocumentImport, SameFileTwiceMakesTwoCopies)
{
    const QString file = chosen(QStringLiteral("bill.pdf"));
    const BillDocumentImport result = importBillDocuments(data.path(), {}, {file, file});
    ASSERT_EQ(result.paths.size(), 2);
    // The identifier in front of the clean name keeps the two copies apart.
    EXPECT_NE(result.paths[0], result.paths[1]);
    EXPECT_EQ(keptFiles().size(), 2);
}

TEST_F(DocumentImport, ExactlyTheLimitPassesOneByteMoreIsRefused)
{
    // The limit is inclusive. The oversized file sits in the middle to show what happens on either
    // side of a refusal.
    const BillDocumentImport result = importBillDocuments(
        data.path(), {},
        {chosen(QStringLiteral("exact.pdf"), maxBillDocumentBytes), chosen(QStringLiteral("over.pdf"), maxBillDocumentBytes + 1),
         chosen(QStringLiteral("after.pdf"))});
    EXPECT_EQ(result.issue, tooLarge);
    ASSERT_EQ(result.paths.size(), 1); // the file before stays linked, the one after is not tried
    EXPECT_EQ(QFileInfo(data.filePath(result.paths[0])).size(), maxBillDocumentBytes);
    EXPECT_EQ(keptFiles().size(), 1);
}

TEST_F(DocumentImport, StopsAtThirtyDocuments)
{
    QStringList existing;
    // These paths have no files behind them but still count towards the limit. With 29 linked,
    // a.pdf makes 30, b.pdf is refused and the import stops, so only one file is on disk.
    for (int i = 0; i < 29; ++i)
        existing.append(QStringLiteral("bill-documents/%1.pdf").arg(i));
    const BillDocumentImport result = importBillDocuments(
        data.path(), existing,
        {chosen(QStringLiteral("a.pdf")), chosen(QStringLiteral("b.pdf")), chosen(QStringLiteral("c.pdf"))});
    EXPECT_EQ(result.issue, QStringLiteral("Keep up to 30 documents per bill."));
    EXPECT_EQ(result.paths.size(), 30);
    EXPECT_EQ(keptFiles().size(), 1);
}

TEST_F(DocumentImport, FailedWriteRemovesThePartialCopy)
{
    // A file-size limit on this process makes the copy fail part way, as a
    // full disk would.
    const QString big = chosen(QStringLiteral("big.pdf"), 3'000'000);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Once it is ignored, the write past the limit returns an
    // error that the import can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
    // restored without privileges.
    small.rlim_cur = 1'000'000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const BillDocumentImport result = importBillDocuments(data.path(), {}, {big});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The handler goes back after the limit, and both before the checks, because they apply to the
    // whole process.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(result.issue.startsWith(QStringLiteral("Could not save the document: "))) << result.issue.toStdString();
    EXPECT_TRUE(result.paths.isEmpty());
    EXPECT_TRUE(keptFiles().isEmpty());
}

struct RefusedCase {
    const char *name;
    // Builds the file when the test runs, inside that test's own source folder, and returns the
    // path to import.
    std::function<QString(const QTemporaryDir &)> make;
    QString message;
};

// DocumentImport is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RefusedDocument : public DocumentImport, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedDocument, LeavesNothingBehind)
{
    const QString path = GetParam().make(source);
    const BillDocumentImport result = importBillDocuments(data.path(), {}, {path});
    EXPECT_EQ(result.issue, GetParam().message);
    EXPECT_TRUE(result.paths.isEmpty());
    EXPECT_TRUE(keptFiles().isEmpty());
}

const QString notAFile = QStringLiteral("Choose a saved PDF, PNG or JPEG file, not a folder, link or device.");

// The file is flushed and closed when the QFile goes out of scope, so its bytes are on disk before
// the import reads them.
QString plainFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes = "data")
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

// The messages are copied in while globals are being initialised, which follows their order in the
// file. wrongType and notAFile therefore have to stay above this table.
const RefusedCase refusedCases[] = {
    {"ScriptSuffix", [](const QTemporaryDir &d) { return plainFile(d, QStringLiteral("run.sh")); }, wrongType},
    {"NoSuffix", [](const QTemporaryDir &d) { return plainFile(d, QStringLiteral("letter")); }, wrongType},
    // The suffix alone does not make a document: the first bytes must agree.
    {"ScriptNamedPdf",
     [](const QTemporaryDir &d) { return plainFile(d, QStringLiteral("invoice.pdf"), "#!/bin/sh\nrm -rf ~\n"); },
     wrongType},
    {"PageNamedPng",
     [](const QTemporaryDir &d) { return plainFile(d, QStringLiteral("meter.png"), "<html><body>hi</body></html>"); },
     wrongType},
    {"PdfNamedJpeg", [](const QTemporaryDir &d) { return plainFile(d, QStringLiteral("scan.jpg"), "%PDF-1.7\n"); },
     wrongType},
    {"PngSignatureCutShort",
     [](const QTemporaryDir &d) { return plainFile(d, QStringLiteral("short.png"), QByteArray("\x89PNG\r\n", 6)); },
     wrongType},
    {"EmptyPdf", [](const QTemporaryDir &d) { return plainFile(d, QStringLiteral("empty.pdf"), QByteArray()); },
     wrongType},
    {"Fifo",
     [](const QTemporaryDir &d) {
         // Opening a pipe that has no writer normally blocks, so an import that opened it in the
         // plain way would hang here instead of failing.
         const QString path = d.filePath(QStringLiteral("pipe.pdf"));
         ::mkfifo(QFile::encodeName(path).constData(), 0600);
         return path;
     },
     notAFile},
    {"Symlink",
     [](const QTemporaryDir &d) {
         // The target holds bytes of no accepted type, so following the link would give the
         // wrong-type message. Expecting notAFile shows that the link itself is refused.
         const QString target = plainFile(d, QStringLiteral("real.pdf"));
         const QString link = d.filePath(QStringLiteral("link.pdf"));
         QFile::link(target, link);
         return link;
     },
     notAFile},
    {"Folder",
     [](const QTemporaryDir &d) {
         // The folder carries a .pdf suffix so that the suffix check cannot be what refuses it.
         QDir(d.path()).mkdir(QStringLiteral("folder.pdf"));
         return d.filePath(QStringLiteral("folder.pdf"));
     },
     notAFile},
    {"LinkToDevice",
     [](const QTemporaryDir &d) {
         // Reading through this link would never reach an end of file.
         const QString link = d.filePath(QStringLiteral("zero.pdf"));
         QFile::link(QStringLiteral("/dev/zero"), link);
         return link;
     },
     notAFile},
    {"MissingFile", [](const QTemporaryDir &d) { return d.filePath(QStringLiteral("gone.pdf")); },
     QStringLiteral("Could not open the document: No such file or directory.")},
};

// The case names become test names, so they have to be unique and contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Editor, RefusedDocument, testing::ValuesIn(refusedCases),
                         [](const testing::TestParamInfo<RefusedCase> &info) { return info.param.name; });

} // namespace
