// Loaded into the engine by LD_PRELOAD, it kills the process (SIGKILL)
// just before its N-th call that changes a file or makes one durable, N
// from TALLOWMERE_TEST_KILL_BEFORE_FILE_CALL: a test can stop a start
// between any two of its steps, SQLite's own writes included, which no hook
// in our code reaches. Without the variable every call passes straight on.
//
// Counted: writes to regular files (a socket or pipe is no file), syncs,
// truncations, space reservations, creating opens, renames, links, removals
// and new folders.

#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>

namespace {

long killAt()
{
    static const long at = [] {
        const char *text = getenv("TALLOWMERE_TEST_KILL_BEFORE_FILE_CALL");
        if (!text || !*text)
            return 0L;
        char *end = nullptr;
        const long value = strtol(text, &end, 10);
        return *end == '\0' && value > 0 ? value : 0L;
    }();
    return at;
}

std::atomic<long> calls{0};

void beforeFileCall()
{
    const long at = killAt();
    if (at > 0 && calls.fetch_add(1) + 1 == at)
        kill(getpid(), SIGKILL);
}

bool isRegularFile(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The next definition of `name` after this library, looked up once.
#define REAL(name) static const auto next_##name = real<decltype(&name)>(#name)

bool creates(int flags)
{
    return (flags & O_CREAT) || (flags & O_TRUNC) || (flags & __O_TMPFILE) == __O_TMPFILE;
}

mode_t modeArgument(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" {

ssize_t write(int fd, const void *buffer, size_t size)
{
    REAL(write);
    if (isRegularFile(fd))
        beforeFileCall();
    return next_write(fd, buffer, size);
}

ssize_t pwrite(int fd, const void *buffer, size_t size, off_t offset)
{
    REAL(pwrite);
    if (isRegularFile(fd))
        beforeFileCall();
    return next_pwrite(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void *buffer, size_t size, off64_t offset)
{
    REAL(pwrite64);
    if (isRegularFile(fd))
        beforeFileCall();
    return next_pwrite64(fd, buffer, size, offset);
}

ssize_t writev(int fd, const struct iovec *vectors, int count)
{
    REAL(writev);
    if (isRegularFile(fd))
        beforeFileCall();
    return next_writev(fd, vectors, count);
}

ssize_t pwritev(int fd, const struct iovec *vectors, int count, off_t offset)
{
    REAL(pwritev);
    if (isRegularFile(fd))
        beforeFileCall();
    return next_pwritev(fd, vectors, count, offset);
}

int fsync(int fd)
{
    REAL(fsync);
    beforeFileCall();
    return next_fsync(fd);
}

int fdatasync(int fd)
{
    REAL(fdatasync);
    beforeFileCall();
    return next_fdatasync(fd);
}

int ftruncate(int fd, off_t length)
{
    REAL(ftruncate);
    beforeFileCall();
    return next_ftruncate(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    REAL(ftruncate64);
    beforeFileCall();
    return next_ftruncate64(fd, length);
}

int fallocate(int fd, int mode, off_t offset, off_t length)
{
    REAL(fallocate);
    beforeFileCall();
    return next_fallocate(fd, mode, offset, length);
}

int posix_fallocate(int fd, off_t offset, off_t length)
{
    REAL(posix_fallocate);
    beforeFileCall();
    return next_posix_fallocate(fd, offset, length);
}

ssize_t copy_file_range(int in, off64_t *inOffset, int out, off64_t *outOffset, size_t size, unsigned int flags)
{
    REAL(copy_file_range);
    beforeFileCall();
    return next_copy_file_range(in, inOffset, out, outOffset, size, flags);
}

int open(const char *path, int flags, ...)
{
    REAL(open);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if (creates(flags))
        beforeFileCall();
    return next_open(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    REAL(open64);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if (creates(flags))
        beforeFileCall();
    return next_open64(path, flags, mode);
}

int openat(int dir, const char *path, int flags, ...)
{
    REAL(openat);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if (creates(flags))
        beforeFileCall();
    return next_openat(dir, path, flags, mode);
}

int openat64(int dir, const char *path, int flags, ...)
{
    REAL(openat64);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if (creates(flags))
        beforeFileCall();
    return next_openat64(dir, path, flags, mode);
}

int rename(const char *from, const char *to)
{
    REAL(rename);
    beforeFileCall();
    return next_rename(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    REAL(renameat);
    beforeFileCall();
    return next_renameat(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    REAL(renameat2);
    beforeFileCall();
    return next_renameat2(fromDir, from, toDir, to, flags);
}

int link(const char *from, const char *to)
{
    REAL(link);
    beforeFileCall();
    return next_link(from, to);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    REAL(linkat);
    beforeFileCall();
    return next_linkat(fromDir, from, toDir, to, flags);
}

int unlink(const char *path)
{
    REAL(unlink);
    beforeFileCall();
    return next_unlink(path);
}

int unlinkat(int dir, const char *path, int flags)
{
    REAL(unlinkat);
    beforeFileCall();
    return next_unlinkat(dir, path, flags);
}

int rmdir(const char *path)
{
    REAL(rmdir);
    beforeFileCall();
    return next_rmdir(path);
}

int mkdir(const char *path, mode_t mode)
{
    REAL(mkdir);
    beforeFileCall();
    return next_mkdir(path, mode);
}

int mkdirat(int dir, const char *path, mode_t mode)
{
    REAL(mkdirat);
    beforeFileCall();
    return next_mkdirat(dir, path, mode);
}

} // extern "C"
