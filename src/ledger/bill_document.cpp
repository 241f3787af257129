/*
 * Resolves a stored document path to a checked local file and hands that to the desktop; an empty
 * file name stands for a refused path.
 */
#include "bill_document.h"

#include "bill_document_paths.h"

#include <QDesktopServices>
#include <QUrl>

QString billDocumentFile(const QString &dataDirectory, const QString &storedPath)
{
    return openableBillDocument(dataDirectory, storedPath).value_or(QString());
}

bool openBillDocument(const QString &dataDirectory, const QString &storedPath)
{
    const QString file = billDocumentFile(dataDirectory, storedPath);
    if (file.isEmpty())
        return false;
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    return true;
}
