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

bool creates(int flags)
{
    return (flags & O_CREAT) || (flags & O_TRUNC) || (flags & __O_TMPFILE) == __O_TMPFILE;
}

mode_t modeArgument(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

// The body of each interposed call: counted where `counted` holds, then
// handed to the next definition of `name` (looked up once).
#define PASS_ON(name, counted, ...)                                                                    \
    static const auto next = real<decltype(&name)>(#name);                                             \
    if (killAt() > 0 && (counted))                                                                     \
        beforeFileCall();                                                                              \
    return next(__VA_ARGS__)

// An open passes its mode on only when its flags say one follows; one that
// creates or truncates a file is counted.
#define PASS_ON_OPEN(name, flags, ...)                                                                 \
    va_list arguments;                                                                                 \
    va_start(arguments, flags);                                                                        \
    const mode_t mode = modeArgument(flags, arguments);                                                \
    va_end(arguments);                                                                                 \
    PASS_ON(name, creates(flags), __VA_ARGS__, flags, mode)

extern "C" {

ssize_t write(int fd, const void *buffer, size_t size)
{
    PASS_ON(write, isRegularFile(fd), fd, buffer, size);
}

ssize_t pwrite(int fd, const void *buffer, size_t size, off_t offset)
{
    PASS_ON(pwrite, isRegularFile(fd), fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void *buffer, size_t size, off64_t offset)
{
    PASS_ON(pwrite64, isRegularFile(fd), fd, buffer, size, offset);
}

ssize_t writev(int fd, const struct iovec *vectors, int count)
{
    PASS_ON(writev, isRegularFile(fd), fd, vectors, count);
}

ssize_t pwritev(int fd, const struct iovec *vectors, int count, off_t offset)
{
    PASS_ON(pwritev, isRegularFile(fd), fd, vectors, count, offset);
}

int fsync(int fd)
{
    PASS_ON(fsync, true, fd);
}

int fdatasync(int fd)
{
    PASS_ON(fdatasync, true, fd);
}

int ftruncate(int fd, off_t length)
{
    PASS_ON(ftruncate, true, fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    PASS_ON(ftruncate64, true, fd, length);
}

int fallocate(int fd, int mode, off_t offset, off_t length)
{
    PASS_ON(fallocate, true, fd, mode, offset, length);
}

int posix_fallocate(int fd, off_t offset, off_t length)
{
    PASS_ON(posix_fallocate, true, fd, offset, length);
}

ssize_t copy_file_range(int in, off64_t *inOffset, int out, off64_t *outOffset, size_t size, unsigned int flags)
{
    PASS_ON(copy_file_range, true, in, inOffset, out, outOffset, size, flags);
}

int open(const char *path, int flags, ...)
{
    PASS_ON_OPEN(open, flags, path);
}

int open64(const char *path, int flags, ...)
{
    PASS_ON_OPEN(open64, flags, path);
}

int openat(int dir, const char *path, int flags, ...)
{
    PASS_ON_OPEN(openat, flags, dir, path);
}

int openat64(int dir, const char *path, int flags, ...)
{
    PASS_ON_OPEN(openat64, flags, dir, path);
}

int rename(const char *from, const char *to)
{
    PASS_ON(rename, true, from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    PASS_ON(renameat, true, fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    PASS_ON(renameat2, true, fromDir, from, toDir, to, flags);
}

int link(const char *from, const char *to)
{
    PASS_ON(link, true, from, to);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    PASS_ON(linkat, true, fromDir, from, toDir, to, flags);
}

int unlink(const char *path)
{
    PASS_ON(unlink, true, path);
}

int unlinkat(int dir, const char *path, int flags)
{
    PASS_ON(unlinkat, true, dir, path, flags);
}

int rmdir(const char *path)
{
    PASS_ON(rmdir, true, path);
}

int mkdir(const char *path, mode_t mode)
{
    PASS_ON(mkdir, true, path, mode);
}

int mkdirat(int dir, const char *path, mode_t mode)
{
    PASS_ON(mkdirat, true, dir, path, mode);
}

} // extern "C"
