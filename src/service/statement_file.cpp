#include "statement_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

StatementFile readStatementFile(const QUrl &url, qint64 maxBytes)
{
    StatementFile result;
    if (!url.isLocalFile()) {
        result.failure = QStringLiteral("Use a statement file saved on this computer.");
        return result;
    }
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    // Non-blocking, so that opening a named pipe cannot hang the application;
    // the type is then checked on the handle actually opened, not on the path.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.failure = QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.failure = QStringLiteral("Use a PDF or CSV statement file, not a folder or device.");
        return result;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.failure = file.errorString();
        return result;
    }
    // One byte past the cap tells a file that is too large from one that is
    // exactly at it, whatever its size said when it was opened.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.failure = file.errorString();
        return result;
    }
    if (bytes.size() > maxBytes) {
        result.failure = QStringLiteral("Statement file must be smaller than 12 MB.");
        return result;
    }
    result.bytes = std::move(bytes);
    return result;
}
