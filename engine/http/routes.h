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
    // The handler reads request.rawBody itself, value by value: statement
    // bodies of tens of megabytes are not worth a tree, nor a second pass to
    // check them. It reads under strictJsonRules to the end and refuses a
    // body that breaks them as the shell would, before any other refusal;
    // request.body stays empty.
    bool readsRawBody = false;
};

std::span<const Route> routes();
const Route *findRoute(const QString &name);

// Unless the route reads the raw body itself, parses request.rawBody as one
// strict JSON object into request.body; false when the body breaks a rule.
bool readRequestBody(const Route &route, Request &request);

