/*
 * Waits on a detached thread for another process to end, then signals this one.
 */
#include "process/parent_watch.h"

#include <cerrno>
#include <csignal>
#include <thread>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int fallbackPollSeconds = 2;

int openPidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

} // namespace

bool processAlive(pid_t pid)
{
    // EPERM means the process exists but may not be signalled by us.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

void watchParent(pid_t pid)
{
    if (::getppid() == pid)
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int pidfd = openPidfd(pid);
    std::thread([pid, pidfd] {
        if (pidfd >= 0) {
            pollfd watched{pidfd, POLLIN, 0};
            while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {
            }
        } else {
            // If the pid was already gone, opening the pidfd failed too; this test is then false
            // at once and the signal goes out without a sleep.
            while (processAlive(pid))
                ::sleep(fallbackPollSeconds);
        }
        ::kill(::getpid(), parentGoneSignal);
    }).detach();
}
