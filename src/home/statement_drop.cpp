#include "statement_drop.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>

bool dropOffersFiles(const QList<QUrl> &urls)
{
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

std::optional<QList<QUrl>> statementFilesFromDrop(const QList<QUrl> &urls)
{
    if (!dropOffersFiles(urls))
        return std::nullopt;
    struct Kept {
        QUrl url;
        QList<uint> sortKey;
    };
    std::vector<Kept> kept;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        const QString suffix = info.suffix().toLower();
        if (suffix != u"pdf" && suffix != u"csv")
            continue;
        // A folder or a pipe named like a statement would block or fail the
        // import; only an ordinary file (or a link to one) goes on.
        if (!info.isFile())
            continue;
        kept.push_back({url, info.fileName().normalized(QString::NormalizationForm_C).toUcs4()});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Kept &a, const Kept &b) { return a.sortKey < b.sortKey; });
    QList<QUrl> files;
    files.reserve(qsizetype(kept.size()));
    for (const Kept &file : kept)
        files.append(file.url);
    return files;
}
