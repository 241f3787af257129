#pragma once

// The HTTP shell on 127.0.0.1: the only place that knows httplib.

#include "http/connection_gate.h"

#include <QByteArray>

#include <memory>

class EngineContext;

class HttpServer {
public:
    HttpServer(EngineContext &context, QByteArray token, ConnectionLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Binds 127.0.0.1:port (0: an ephemeral port). Returns the bound port, or
    // -1 when the port cannot be had.
    int bind(int port);
    // Serves until stop(); false when serving failed.
    bool serve();
    // Stops accepting; requests running finish on their own.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
