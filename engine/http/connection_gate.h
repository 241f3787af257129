#pragma once

// The engine's accepted connections before and while they are served.
//
// Anyone on this computer can connect to the engine's port, token or not. A
// connection that has not yet sent its whole request head waits here, on one
// polling thread, and costs no request thread: a client that connects and
// stays silent, or trickles its head a byte at a time, cannot hold up the
// application's requests. Only a complete head reaches a request thread.

#include <QByteArray>

#include <chrono>
#include <functional>
#include <memory>

struct ConnectionLimits {
    // Connections held at once. When all are taken, one still short of its
    // whole head is closed to make room (a silent one first, then the one
    // that has waited longest); when every one is being served or still
    // inside its grace, new connections wait unaccepted until one ends or
    // the grace runs out.
    int maxConnections = 32;
    // A connection this young is never closed to make room: the
    // application's own writes its head within moments of connecting, and a
    // flood of strangers' connections arriving meanwhile must not push it
    // out before its head has been read.
    std::chrono::milliseconds evictionGrace{250};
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

    // Starts the polling and request threads.
    void start();
    // Takes over an accepted socket. Blocks while every place holds a
    // connection that is being served.
    void admit(int socket);
    // Closes the connections not yet being served and lets the requests
    // running finish; admit() closes whatever it is given from then on.
    void stop();
    // Waits for the threads after stop().
    void join();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
