#pragma once

// The application starts the engine with glibc's heap on transparent huge
// pages (store_engine.cpp). A benchmark that runs the engine's routes in its
// own process starts itself again with the same tunable, so it measures
// what the engine does: glibc reads tunables only as a program starts.

#include <cstdlib>
#include <string>

#include <unistd.h>

// Call first thing in main, before any thread; returns only where the
// tunable is set already (or the restart failed, and it runs as it is).
inline void restartWithHugePageHeap(char **argv)
{
    const char *current = std::getenv("GLIBC_TUNABLES");
    std::string tunables = current ? current : "";
    if (tunables.find("glibc.malloc.hugetlb=") != std::string::npos)
        return;
    tunables += tunables.empty() ? "glibc.malloc.hugetlb=1" : ":glibc.malloc.hugetlb=1";
    if (::setenv("GLIBC_TUNABLES", tunables.c_str(), 1) == 0)
        ::execv("/proc/self/exe", argv);
}
