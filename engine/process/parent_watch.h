#pragma once

// Stops the engine when the application that started it is gone, so an
// orphaned engine never keeps the data folder locked.

#include <csignal>

#include <sys/types.h>

// True while `pid` names a live process.
bool processAlive(pid_t pid);

// The signal the watch sends this process when the parent is gone.
inline constexpr int parentGoneSignal = SIGUSR2;

// Watches `pid` from a detached thread (pidfd where available, immune to pid
// reuse; else kill(pid, 0) every 2 s) and sends this process parentGoneSignal when it
// ends. Also asks the kernel for SIGTERM on the parent's death when `pid` is
// our parent.
void watchParent(pid_t pid);
