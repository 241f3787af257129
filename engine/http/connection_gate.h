#pragma once

// The engine's accepted connections before and while they are served.
//
// Anyone on this computer can connect to the engine's port, token or not. The
// gate accepts every connection itself, at once, on one thread: a connection
// left unaccepted would sit in the system's listen queue, and once that queue
// is full the system drops new connection attempts, the application's
// included, which then retry only after one second, three, seven... A
// connection that has not yet sent its whole request head waits on that same
// thread and costs no request thread; only a complete head reaches one.

#include <QByteArray>

#include <chrono>
#include <functional>
#include <memory>

struct ConnectionLimits {
    // Connections still short of their whole head, held at once. A new
    // connection that finds them all taken closes the one that has waited
    // longest (after a last look at what it has sent: one whose head is in
    // is served, never closed). A client that means to be served sends its
    // head within moments of connecting, so under a flood the strangers'
    // connections, each past its first moments, are the ones that go.
    // Lowered to fit the process's limit of open files.
    int heldLimit = 256;
    // Complete heads queued for or being served. While this many are, new
    // connections wait in the listen queue: each is real work already.
    int servedLimit = 64;
    int requestThreads = 16;
    // A fresh connection may stay silent this long before its first byte:
    // the application may connect, then be busy drawing before it writes.
    std::chrono::milliseconds firstByteWait{10'000};
    // Once it has sent anything, the whole head must follow within this.
    std::chrono::milliseconds headWait{2'000};
    // The request line and headers, through the blank line.
    qsizetype headLimit = 16 * 1024;
    // The whole body must have arrived this long after the head (kept by the
    // HTTP shell as it reads the body): a client trickling a byte at a time
    // holds a request thread no longer than this.
    std::chrono::milliseconds bodyWait{30'000};
};

class ConnectionGate {
public:
    // Runs on a request thread for a connection whose head has arrived:
    // `received` holds the head and whatever of the body came with it. The
    // gate shuts and closes the socket once it returns.
    using Serve = std::function<void(int socket, QByteArray received)>;

    ConnectionGate(ConnectionLimits limits, Serve serve);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate &) = delete;
    ConnectionGate &operator=(const ConnectionGate &) = delete;

    // Accepts from `listener` (a listening socket the caller keeps and
    // closes) and serves until stop(), on the calling thread. On return the
    // connections not yet served are closed and the requests running have
    // finished. False when the listener failed.
    bool run(int listener);
    // Makes run() return; safe from any thread, before run() too.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
