#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
inline double tmpCpuMs(){ timespec t; clock_gettime(CLOCK_THREAD_CPUTIME_ID,&t); return t.tv_sec*1e3+t.tv_nsec/1e6; }
inline long long tmpInstr() {
    static int fd = [] {
        perf_event_attr a; std::memset(&a, 0, sizeof a);
        a.type = PERF_TYPE_HARDWARE; a.size = sizeof a; a.config = PERF_COUNT_HW_INSTRUCTIONS;
        a.exclude_kernel = 1; a.exclude_hv = 1;
        return int(syscall(__NR_perf_event_open, &a, 0, -1, -1, 0));
    }();
    long long v = 0; if (fd >= 0 && read(fd, &v, sizeof v) != sizeof v) v = 0; return v;
}
struct TmpStep {
    const char *name;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now(); double cpu = tmpCpuMs(); long long ins = tmpInstr();
    explicit TmpStep(const char *n) : name(n) {}
    void lap(const char *n) { done(); name = n; start = std::chrono::steady_clock::now(); cpu = tmpCpuMs(); ins = tmpInstr(); }
    void done() {
        if (name && std::getenv("TM_STEPS"))
            std::fprintf(stderr, "  %-40s %8.1f ms  cpu %8.1f  Minstr %8.1f\n", name,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), tmpCpuMs() - cpu, (tmpInstr()-ins)/1e6);
        name = nullptr;
    }
    ~TmpStep() { done(); }
};
