#pragma once

// The thirteen endpoints in one flat table. The shell looks a route up by
// name, applies its method, body limit and connection rule, and calls its
// handler.

#include "http/request.h"

#include <QString>
#include <QtGlobal>

#include <span>

struct Route {
    const char *name;
    const char *method;   // "GET" or "POST"
    qint64 bodyLimit;     // largest accepted Content-Length; 0 = no body
    bool writing;         // replies close the connection so a write is never resent
    Handler handler;
};

std::span<const Route> routes();
const Route *findRoute(const QString &name);

