/*
 * Creates, copies, hashes, syncs and renames files through direct system calls, reporting failure
 * by a false or empty result. New files come from openNew and sources from openExisting, and the
 * Fd wrapper closes both on every return path. Writers succeed only after the write, the fsync and
 * the close have all succeeded, in that order. A failed write or copy leaves the new file in
 * place, so clearing it up falls to the caller.
 */
#include "process/private_files.h"

#include "process/write_all.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t chunkBytes = 1 << 16;

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    bool close()
    {
        // The member is cleared first so the destructor cannot close the same number again, which
        // another thread may have been given by then. Call it only while a descriptor is held.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

int openNew(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}

int openExisting(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

} // namespace

QString randomSuffix()
{
    quint64 value = QRandomGenerator::system()->generate64();
    // Small values are padded with zeros, so the length is fixed: 255 gives fourteen zeros and
    // "ff".
    return QString::number(value, 16).rightJustified(16, QLatin1Char('0'));
}

std::optional<QByteArray> sha256OfFile(const QString &path)
{
    Fd fd(openExisting(path));
    struct stat info;
    // The check uses the open descriptor, not the path, so the file tested is the file read even
    // if the name is replaced meanwhile.
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(chunkBytes, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data(), chunkBytes);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), got));
    }
    return hash.result().toHex();
}

bool syncPath(const QString &path)
{
    // Read-only is enough for fsync and is the only way to open a directory. Unlike openExisting,
    // this follows a symlink.
    Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

bool writeNewFile(const QString &path, const QByteArray &bytes)
{
    Fd fd(openNew(path));
    if (fd.get() < 0)
        return false;
    return writeAll(fd.get(), bytes.constData(), std::size_t(bytes.size())) && ::fsync(fd.get()) == 0 && fd.close();
}

bool copyNewFile(const QString &from, const QString &to)
{
    Fd in(openExisting(from));
    struct stat info;
    // The source is checked before the target is created, so a bad source leaves no empty target
    // behind.
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    Fd out(openNew(to));
    if (out.get() < 0)
        return false;
    QByteArray buffer(chunkBytes, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), chunkBytes);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        if (!writeAll(out.get(), buffer.constData(), std::size_t(got)))
            return false;
    }
    return ::fsync(out.get()) == 0 && out.close();
}

bool isRegularFile(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only a missing flag or system call leads to the fallback; other errors, such as EEXIST,
    // return with errno intact.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: link() refuses an existing name too.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    // Until this call both names point to the same file, so stopping in between loses no data.
    return ::unlink(source.constData()) == 0;
}

bool checksumFileMatches(const QString &checksumPath, const QByteArray &hash)
{
    QFile checksum(checksumPath);
    // A SHA-256 is 64 hex characters, so the name after it is ignored. Only the file's side is
    // lowercased: an uppercase `hash` never matches.
    return checksum.open(QIODevice::ReadOnly) && checksum.read(64 * 1024).left(64).toLower() == hash;
}
