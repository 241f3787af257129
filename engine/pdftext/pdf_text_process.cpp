#include "pdftext/pdf_text_process.h"

#include "process/write_all.h"
#include "statements/read_result.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr rlim_t addressSpaceLimit = rlim_t(1) << 30; // 1 GiB
constexpr rlim_t cpuSeconds = 20;
constexpr auto wallLimit = std::chrono::seconds(25);
constexpr qsizetype outputLimit = qsizetype(64) << 20; // 64 MiB
// The reader never needs more than the largest statement accepted.
constexpr qsizetype inputLimit = StatementLimits::maxFileBytes + 1;

const char *statusCode(PdfExtraction::Status status)
{
    switch (status) {
    case PdfExtraction::Status::Ok: return "ok";
    case PdfExtraction::Status::Locked: return "locked";
    case PdfExtraction::Status::TooManyPages: return "too-many-pages";
    case PdfExtraction::Status::Damaged: break;
    }
    return "damaged";
}

QByteArray encodeExtraction(const PdfExtraction &extraction)
{
    QJsonObject reply;
    if (extraction.status != PdfExtraction::Status::Ok) {
        reply.insert(QStringLiteral("error"), QString::fromLatin1(statusCode(extraction.status)));
        return QJsonDocument(reply).toJson(QJsonDocument::Compact);
    }
    QJsonArray pages;
    for (const PdfPageWords &page : extraction.pages) {
        QJsonArray words;
        for (const PdfWord &word : page.words)
            words.append(QJsonArray{word.text, word.left, word.top, word.right, word.bottom});
        pages.append(QJsonObject{{QStringLiteral("width"), page.width},
                                 {QStringLiteral("height"), page.height},
                                 {QStringLiteral("words"), words}});
    }
    reply.insert(QStringLiteral("pages"), pages);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

PdfExtraction damaged(const QString &detail)
{
    PdfExtraction extraction;
    extraction.status = PdfExtraction::Status::Damaged;
    extraction.detail = detail;
    return extraction;
}

PdfExtraction decodeExtraction(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return damaged(QStringLiteral("pdf: reader reply is not JSON"));
    const QJsonObject reply = document.object();
    if (reply.contains(QStringLiteral("error"))) {
        // Only known codes reach the log: the reply comes from a process a
        // hostile file may have taken over.
        const QString code = reply.value(QStringLiteral("error")).toString();
        PdfExtraction extraction = damaged(QStringLiteral("pdf: reader says damaged"));
        if (code == QLatin1String("locked")) {
            extraction.status = PdfExtraction::Status::Locked;
            extraction.detail = QStringLiteral("pdf: reader says locked");
        } else if (code == QLatin1String("too-many-pages")) {
            extraction.status = PdfExtraction::Status::TooManyPages;
            extraction.detail = QStringLiteral("pdf: reader says too many pages");
        }
        return extraction;
    }
    const QJsonValue pagesValue = reply.value(QStringLiteral("pages"));
    if (!pagesValue.isArray())
        return damaged(QStringLiteral("pdf: reader reply has no pages"));
    PdfExtraction extraction;
    extraction.status = PdfExtraction::Status::Ok;
    for (const QJsonValue &pageValue : pagesValue.toArray()) {
        const QJsonObject page = pageValue.toObject();
        const QJsonValue words = page.value(QStringLiteral("words"));
        if (!pageValue.isObject() || !words.isArray())
            return damaged(QStringLiteral("pdf: reader page malformed"));
        PdfPageWords out;
        out.width = page.value(QStringLiteral("width")).toDouble();
        out.height = page.value(QStringLiteral("height")).toDouble();
        for (const QJsonValue &wordValue : words.toArray()) {
            const QJsonArray word = wordValue.toArray();
            if (!wordValue.isArray() || word.size() != 5 || !word[0].isString())
                return damaged(QStringLiteral("pdf: reader word malformed"));
            for (int i = 1; i < 5; ++i) {
                if (!word[i].isDouble())
                    return damaged(QStringLiteral("pdf: reader word malformed"));
            }
            out.words.push_back(PdfWord{word[0].toString(), word[1].toDouble(), word[2].toDouble(),
                                        word[3].toDouble(), word[4].toDouble()});
        }
        extraction.pages.push_back(std::move(out));
    }
    return extraction;
}

// Closes a descriptor once, on every path.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int value) : fd(value) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// AddressSanitizer maps terabytes of shadow memory at start-up, so a limit on
// the address space stops a checked reader before it reads anything; the
// checked build watches the reader's memory itself.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitized = true;
#else
constexpr bool addressSanitized = false;
#endif

void setLimit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit{soft, hard};
    ::setrlimit(resource, &limit);
}

// In the forked child, before exec: async-signal-safe calls only.
[[noreturn]] void execReader(const char *path, char *const argv[], char *const envp[], int input, int output,
                             int devNull)
{
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(devNull, STDERR_FILENO);
    // Nothing of the engine (its socket, database, lock) reaches the reader.
    if (::syscall(SYS_close_range, 3U, ~0U, 0U) != 0) {
        for (int fd = 3; fd < 4096; ++fd)
            ::close(fd);
    }
    if (!addressSanitized)
        setLimit(RLIMIT_AS, addressSpaceLimit, addressSpaceLimit);
    setLimit(RLIMIT_CPU, cpuSeconds, cpuSeconds + 1);
    setLimit(RLIMIT_FSIZE, 0, 0);
    setLimit(RLIMIT_CORE, 0, 0);
    // The engine blocks its stop signals and ignores SIGPIPE; the reader
    // starts with the defaults.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (const int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGXCPU})
        ::sigaction(signal, &defaults, nullptr);
    ::execve(path, argv, envp);
    ::_exit(127);
}

qint64 millisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    return std::max<qint64>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
}

} // namespace

int runPdfTextCommand(int argc, char **argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);

    QByteArray pdf;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pdf.append(buffer, got);
        if (pdf.size() > inputLimit)
            break;
    }
    const PdfExtraction extraction = pdf.size() > inputLimit ? damaged(QStringLiteral("pdf: input too large"))
                                                             : extractPdfWords(pdf);
    const QByteArray reply = encodeExtraction(extraction);
    return writeAll(STDOUT_FILENO, reply.constData(), size_t(reply.size())) ? 0 : 1;
}

PdfExtraction extractPdfWordsIsolated(const QByteArray &pdf, const QString &program)
{
    int input[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0)
        return damaged(QStringLiteral("pdf: socketpair failed"));
    Fd toChild(input[0]);
    Fd childInput(input[1]);
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return damaged(QStringLiteral("pdf: pipe failed"));
    Fd fromChild(output[0]);
    Fd childOutput(output[1]);
    Fd devNull(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (devNull.fd < 0)
        return damaged(QStringLiteral("pdf: /dev/null unavailable"));

    // Everything the child needs is prepared before fork: between fork and
    // exec only async-signal-safe calls are allowed. The environment is not
    // passed on (it holds the session token).
    QByteArray path = program.toLocal8Bit();
    QByteArray command("pdf-text");
    char *argv[] = {path.data(), command.data(), nullptr};
    QByteArray locale("LANG=C.UTF-8");
    char *envp[] = {locale.data(), nullptr};

    const pid_t pid = ::fork();
    if (pid < 0)
        return damaged(QStringLiteral("pdf: fork failed"));
    if (pid == 0)
        execReader(path.constData(), argv, envp, childInput.fd, childOutput.fd, devNull.fd);
    // The child is not reaped before this closes, so its pid cannot be reused.
    Fd pidfd(int(::syscall(SYS_pidfd_open, pid, 0U)));
    childInput.reset();
    childOutput.reset();
    devNull.reset();
    ::fcntl(toChild.fd, F_SETFL, ::fcntl(toChild.fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fromChild.fd, F_SETFL, ::fcntl(fromChild.fd, F_GETFL) | O_NONBLOCK);

    const auto deadline = std::chrono::steady_clock::now() + wallLimit;
    QByteArray reply;
    qsizetype sent = 0;
    QString failure;
    for (;;) {
        pollfd fds[2] = {{fromChild.fd, POLLIN, 0}, {toChild.fd, POLLOUT, 0}};
        const nfds_t count = toChild.fd >= 0 ? 2 : 1;
        const qint64 wait = millisecondsLeft(deadline);
        if (wait == 0) {
            failure = QStringLiteral("pdf: reader timed out");
            break;
        }
        const int ready = ::poll(fds, count, int(wait));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            failure = QStringLiteral("pdf: poll failed");
            break;
        }
        if (count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // MSG_NOSIGNAL: a reader that died early must not raise SIGPIPE here.
            const ssize_t written = ::send(toChild.fd, pdf.constData() + sent, size_t(pdf.size() - sent),
                                           MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written > 0)
                sent += written;
            if ((written < 0 && errno != EAGAIN && errno != EINTR) || sent == pdf.size())
                toChild.reset(); // done, or the reader stopped reading
        }
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            char buffer[65536];
            const ssize_t got = ::read(fromChild.fd, buffer, sizeof buffer);
            if (got > 0) {
                reply.append(buffer, got);
                if (reply.size() > outputLimit) {
                    failure = QStringLiteral("pdf: reader output over the limit");
                    break;
                }
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                break; // end of the reply
            }
        }
    }
    toChild.reset();
    fromChild.reset();
    if (!failure.isEmpty())
        ::kill(pid, SIGKILL);

    // Once its output is closed the reader is exiting; the kill deadline
    // still holds while it does. A pidfd says when it has ended without
    // polling; without one (old kernels) check every few milliseconds.
    if (failure.isEmpty()) {
        bool ended = false;
        while (!ended) {
            const qint64 wait = millisecondsLeft(deadline);
            if (wait == 0)
                break;
            if (pidfd.fd >= 0) {
                pollfd exited{pidfd.fd, POLLIN, 0};
                const int ready = ::poll(&exited, 1, int(wait));
                ended = ready > 0;
                if (ready < 0 && errno != EINTR)
                    break;
            } else {
                siginfo_t info{};
                ended = ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
                if (!ended)
                    ::poll(nullptr, 0, int(std::min<qint64>(wait, 5)));
            }
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            failure = QStringLiteral("pdf: reader timed out");
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return damaged(QStringLiteral("pdf: waitpid failed"));
    }
    if (!failure.isEmpty())
        return damaged(failure);
    if (WIFSIGNALED(status))
        return damaged(QStringLiteral("pdf: reader ended by signal %1").arg(WTERMSIG(status)));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return damaged(QStringLiteral("pdf: reader exit status %1").arg(WEXITSTATUS(status)));
    return decodeExtraction(reply);
}
