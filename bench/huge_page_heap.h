#pragma once

// The application starts the engine with glibc's heap on transparent huge
// pages (withHugePageHeap, store.h). A benchmark that runs the engine's
// routes in its own process starts itself again with the same tunables, so
// it measures what the engine does: glibc reads tunables only as a program
// starts.

#include "store.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

#include <unistd.h>

// Call first thing in main, before any thread; returns only where the
// tunables are the engine's already (or the restart failed, and it runs as
// it is).
inline void restartWithHugePageHeap(char **argv)
{
    const QByteArray current = qgetenv("GLIBC_TUNABLES");
    const QByteArray tunables = withHugePageHeap(QString::fromLocal8Bit(current)).toLocal8Bit();
    if (tunables == current)
        return;
    if (::setenv("GLIBC_TUNABLES", tunables.constData(), 1) == 0)
        ::execv("/proc/self/exe", argv);
}
