#include "process/data_directory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 logRollBytes = 5 * 1000 * 1000;

} // namespace

std::optional<SetupError> preparePrivateDirectory(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    if (::stat(native.constData(), &info) != 0) {
        const QFileInfo file(path);
        if (!QDir().mkpath(file.absolutePath()))
            return SetupError{2, QStringLiteral("The data folder could not be created.")};
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return SetupError{2, QStringLiteral("The data folder could not be created.")};
        if (::stat(native.constData(), &info) != 0)
            return SetupError{2, QStringLiteral("The data folder could not be created.")};
    }
    if (!S_ISDIR(info.st_mode))
        return SetupError{2, QStringLiteral("The data folder path is not a folder.")};
    if (info.st_uid != ::geteuid())
        return SetupError{2, QStringLiteral("The data folder belongs to another user.")};
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return SetupError{2, QStringLiteral("The data folder could not be made private.")};
    return std::nullopt;
}

std::optional<SetupError> lockDataDirectory(const QString &dataDir)
{
    const QByteArray lockPath = QFile::encodeName(dataDir + QStringLiteral("/engine.lock"));
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return SetupError{1, QStringLiteral("The data folder lock could not be opened.")};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        if (errno == EWOULDBLOCK)
            return SetupError{3, QStringLiteral("Another records engine is using this data folder.")};
        return SetupError{1, QStringLiteral("The data folder could not be locked.")};
    }
    // Kept open: the lock lasts as long as the process.
    return std::nullopt;
}

void rollLog(const QString &dataDir)
{
    const QString log = dataDir + QStringLiteral("/native-launcher.log");
    const QByteArray native = QFile::encodeName(log);
    struct stat info;
    if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > logRollBytes) {
        const QByteArray rolled = QFile::encodeName(log + QStringLiteral(".1"));
        ::rename(native.constData(), rolled.constData());
    }
    struct stat out;
    if (::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) && out.st_uid == ::geteuid()
        && (out.st_mode & 0077))
        ::fchmod(STDOUT_FILENO, 0600);
}
