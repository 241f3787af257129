// Loaded into the engine by LD_PRELOAD, it kills the process (SIGKILL)
// just before its N-th call that changes a file or makes one durable, N
// from TALLOWMERE_TEST_KILL_BEFORE_FILE_CALL: a test can stop a start or a
// request between any two of its steps, SQLite's own writes included, which
// no hook in our code reaches. Without the variable every call passes
// straight on.
//
// Counted: writes to regular files (a socket or pipe is no file), syncs,
// truncations, space reservations, creating opens, renames, links, removals
// and new folders.
//
// TALLOWMERE_TEST_FILE_CALLS_ARMED_BY names a file: the count begins with
// the first call made once it exists, so a test counts the calls of one
// request, made after the start it lets pass. TALLOWMERE_TEST_FILE_CALLS_
// TRACED_INTO names a file that gets a line for each call counted ("<n>
// <call> <path>[ <path>]", the path of a file descriptor as the system
// names it), so a run that is not killed tells how many calls its work made
// and what each did.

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
#include <mutex>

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

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool armed()
{
    static std::atomic<bool> seen{false};
    if (seen.load())
        return true;
    static const char *const armedBy = getenv("TALLOWMERE_TEST_FILE_CALLS_ARMED_BY");
    if (!armedBy || !*armedBy || access(armedBy, F_OK) == 0)
        seen.store(true);
    return seen.load();
}

// What a call works on: a path (relative to the folder `dir`), or an open
// file descriptor.
struct Subject {
    int fd = -1;
    const char *path = nullptr;
    int dir = AT_FDCWD;
};

Subject onFile(int fd)
{
    return Subject{fd, nullptr, AT_FDCWD};
}

Subject onPath(const char *path, int dir = AT_FDCWD)
{
    return Subject{-1, path, dir};
}

// The subject's path as plain text, or nothing when it has none; cut to
// the room there is.
int describePath(const Subject &subject, char *text, int size);

int describe(const Subject &subject, char *text, int size)
{
    if (size <= 1)
        return 0;
    const int written = describePath(subject, text, size);
    return written < 0 ? 0 : written >= size ? size - 1 : written;
}

int describePath(const Subject &subject, char *text, int size)
{
    if (subject.path && (subject.path[0] == '/' || subject.dir == AT_FDCWD))
        return snprintf(text, size_t(size), " %s", subject.path);
    const int fd = subject.path ? subject.dir : subject.fd;
    if (fd < 0)
        return 0;
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t got = readlink(link, target, sizeof target - 1);
    if (got <= 0)
        return 0;
    target[got] = '\0';
    return subject.path ? snprintf(text, size_t(size), " %s/%s", target, subject.path)
                        : snprintf(text, size_t(size), " %s", target);
}

void trace(long call, const char *name, const Subject &first, const Subject &second)
{
    static const char *const tracedInto = getenv("TALLOWMERE_TEST_FILE_CALLS_TRACED_INTO");
    if (!tracedInto || !*tracedInto)
        return;
    static std::mutex guard;
    static int fd = -1;
    std::lock_guard lock(guard);
    if (fd < 0) {
        static const auto openFile = real<int (*)(const char *, int, ...)>("open");
        fd = openFile(tracedInto, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
    }
    char line[9000];
    int size = snprintf(line, 64, "%ld %s", call, name);
    size += describe(first, line + size, int(sizeof line) - size - 1);
    size += describe(second, line + size, int(sizeof line) - size - 1);
    line[size++] = '\n';
    static const auto writeOn = real<decltype(&::write)>("write");
    writeOn(fd, line, size_t(size));
}

std::atomic<long> calls{0};

void beforeFileCall(const char *name, const Subject &first, const Subject &second = {})
{
    if (!armed())
        return;
    const long call = calls.fetch_add(1) + 1;
    if (call == killAt())
        kill(getpid(), SIGKILL);
    trace(call, name, first, second);
}

bool isRegularFile(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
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
#define PASS_ON(name, counted, first, second, ...)                                                     \
    static const auto next = real<decltype(&name)>(#name);                                             \
    if (killAt() > 0 && (counted))                                                                     \
        beforeFileCall(#name, first, second);                                                          \
    return next(__VA_ARGS__)

// An open passes its mode on only when its flags say one follows; one that
// creates or truncates a file is counted.
#define PASS_ON_OPEN(name, flags, subject, ...)                                                        \
    va_list arguments;                                                                                 \
    va_start(arguments, flags);                                                                        \
    const mode_t mode = modeArgument(flags, arguments);                                                \
    va_end(arguments);                                                                                 \
    PASS_ON(name, creates(flags), subject, Subject{}, __VA_ARGS__, flags, mode)

extern "C" {

ssize_t write(int fd, const void *buffer, size_t size)
{
    PASS_ON(write, isRegularFile(fd), onFile(fd), Subject{}, fd, buffer, size);
}

ssize_t pwrite(int fd, const void *buffer, size_t size, off_t offset)
{
    PASS_ON(pwrite, isRegularFile(fd), onFile(fd), Subject{}, fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void *buffer, size_t size, off64_t offset)
{
    PASS_ON(pwrite64, isRegularFile(fd), onFile(fd), Subject{}, fd, buffer, size, offset);
}

ssize_t writev(int fd, const struct iovec *vectors, int count)
{
    PASS_ON(writev, isRegularFile(fd), onFile(fd), Subject{}, fd, vectors, count);
}

ssize_t pwritev(int fd, const struct iovec *vectors, int count, off_t offset)
{
    PASS_ON(pwritev, isRegularFile(fd), onFile(fd), Subject{}, fd, vectors, count, offset);
}

int fsync(int fd)
{
    PASS_ON(fsync, true, onFile(fd), Subject{}, fd);
}

int fdatasync(int fd)
{
    PASS_ON(fdatasync, true, onFile(fd), Subject{}, fd);
}

int ftruncate(int fd, off_t length)
{
    PASS_ON(ftruncate, true, onFile(fd), Subject{}, fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    PASS_ON(ftruncate64, true, onFile(fd), Subject{}, fd, length);
}

int fallocate(int fd, int mode, off_t offset, off_t length)
{
    PASS_ON(fallocate, true, onFile(fd), Subject{}, fd, mode, offset, length);
}

int posix_fallocate(int fd, off_t offset, off_t length)
{
    PASS_ON(posix_fallocate, true, onFile(fd), Subject{}, fd, offset, length);
}

ssize_t copy_file_range(int in, off64_t *inOffset, int out, off64_t *outOffset, size_t size, unsigned int flags)
{
    PASS_ON(copy_file_range, true, onFile(out), Subject{}, in, inOffset, out, outOffset, size, flags);
}

int open(const char *path, int flags, ...)
{
    PASS_ON_OPEN(open, flags, onPath(path), path);
}

int open64(const char *path, int flags, ...)
{
    PASS_ON_OPEN(open64, flags, onPath(path), path);
}

int openat(int dir, const char *path, int flags, ...)
{
    PASS_ON_OPEN(openat, flags, onPath(path, dir), dir, path);
}

int openat64(int dir, const char *path, int flags, ...)
{
    PASS_ON_OPEN(openat64, flags, onPath(path, dir), dir, path);
}

int rename(const char *from, const char *to)
{
    PASS_ON(rename, true, onPath(from), onPath(to), from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    PASS_ON(renameat, true, onPath(from, fromDir), onPath(to, toDir), fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    PASS_ON(renameat2, true, onPath(from, fromDir), onPath(to, toDir), fromDir, from, toDir, to, flags);
}

int link(const char *from, const char *to)
{
    PASS_ON(link, true, onPath(from), onPath(to), from, to);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    PASS_ON(linkat, true, onPath(from, fromDir), onPath(to, toDir), fromDir, from, toDir, to, flags);
}

int unlink(const char *path)
{
    PASS_ON(unlink, true, onPath(path), Subject{}, path);
}

int unlinkat(int dir, const char *path, int flags)
{
    PASS_ON(unlinkat, true, onPath(path, dir), Subject{}, dir, path, flags);
}

int rmdir(const char *path)
{
    PASS_ON(rmdir, true, onPath(path), Subject{}, path);
}

int mkdir(const char *path, mode_t mode)
{
    PASS_ON(mkdir, true, onPath(path), Subject{}, path, mode);
}

int mkdirat(int dir, const char *path, mode_t mode)
{
    PASS_ON(mkdirat, true, onPath(path, dir), Subject{}, dir, path, mode);
}

} // extern "C"
