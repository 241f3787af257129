/*
 * Checks how billDocumentFile() resolves a stored relative path against a data folder: it returns
 * a path for a document that may be opened and an empty string for a refusal. Each case builds a
 * fresh temporary tree with good files, a script, a directory and a link, then looks up one stored
 * path in it.
 */
#include "bill_document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The content is the same whatever the suffix, so the .JPG case passes on its name alone. A failed
// ASSERT here leaves only this helper, not the calling test.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
}

struct DocumentCase {
    const char *name;
    QString stored;
    bool opens;
};

class BillDocumentPath : public testing::TestWithParam<DocumentCase> {};

TEST_P(BillDocumentPath, OpensOnlyKeptFilesInsideTheDocumentsFolder)
{
    QTemporaryDir data;
    QDir root(data.path());
    // Makes a directory whose name ends in .pdf, and with it the bill-documents folder that the
    // files below need, since QFile creates no parent folders.
    ASSERT_TRUE(root.mkpath("bill-documents/folder.pdf"));
    touch(root.filePath("bill-documents/abc-bill.pdf"));
    touch(root.filePath("bill-documents/abc-photo.JPG"));
    touch(root.filePath("bill-documents/run.sh"));
    touch(root.filePath("secret.pdf"));
    // A link inside the folder that points out of it.
    QFile::link(root.filePath("secret.pdf"), root.filePath("bill-documents/link.pdf"));

    const QString file = billDocumentFile(data.path(), GetParam().stored);
    EXPECT_EQ(!file.isEmpty(), GetParam().opens) << file.toStdString();
    if (GetParam().opens) {
        // Compared with the canonical folder because the temporary directory may itself be reached
        // through a link, which would make a plain prefix differ.
        EXPECT_TRUE(file.startsWith(QFileInfo(root.filePath("bill-documents")).canonicalFilePath()));
    }
}

INSTANTIATE_TEST_SUITE_P(Ledger, BillDocumentPath,
                         testing::Values(DocumentCase{"keptPdf", "bill-documents/abc-bill.pdf", true},
                                         DocumentCase{"upperCaseSuffix", "bill-documents/abc-photo.JPG", true},
                                         DocumentCase{"script", "bill-documents/run.sh", false},
                                         DocumentCase{"climbsOut", "bill-documents/../secret.pdf", false},
                                         DocumentCase{"outsideTheFolder", "secret.pdf", false},
                                         DocumentCase{"absolute", "/etc/passwd", false},
                                         DocumentCase{"linkLeadingOut", "bill-documents/link.pdf", false},
                                         DocumentCase{"directory", "bill-documents/folder.pdf", false},
                                         DocumentCase{"missing", "bill-documents/gone.pdf", false},
                                         DocumentCase{"empty", "", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
