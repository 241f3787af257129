#include "bill_document.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QStringList keptSuffixes{QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"),
                               QStringLiteral("jpeg")};

} // namespace

QString billDocumentFile(const QString &dataDirectory, const QString &storedPath)
{
    if (dataDirectory.isEmpty() || storedPath.isEmpty() || QDir::isAbsolutePath(storedPath))
        return {};
    const QString folder = QFileInfo(QDir(dataDirectory).filePath(QStringLiteral("bill-documents"))).canonicalFilePath();
    if (folder.isEmpty())
        return {};
    // Canonical paths resolve "..", symbolic links included, before the
    // folder test.
    const QFileInfo file(QDir(dataDirectory).filePath(storedPath));
    const QString canonical = file.canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(folder + u'/'))
        return {};
    const QFileInfo resolved(canonical);
    if (!resolved.isFile() || !keptSuffixes.contains(resolved.suffix().toLower()))
        return {};
    return canonical;
}

bool openBillDocument(const QString &dataDirectory, const QString &storedPath)
{
    const QString file = billDocumentFile(dataDirectory, storedPath);
    if (file.isEmpty())
        return false;
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    return true;
}
