#pragma once

// A request written byte for byte on a fresh loopback connection, for what an
// HTTP client library would not send (a body never sent, chunked framing).

#include <QByteArray>

// Everything the server sends until it closes the connection (bounded wait);
// `closed` tells whether it closed within the deadline.
QByteArray rawExchange(int port, const QByteArray &request, bool *closed = nullptr);

// The same after keeping the new connection silent for `silenceMs` first, as
// a busy client does; `closedWhileSilent` tells whether the server closed it
// (or wrote anything) before the request was sent.
QByteArray rawExchangeAfterSilence(int port, const QByteArray &request, int silenceMs, bool *closedWhileSilent);

// A new blocking connection to 127.0.0.1:port, or -1 when it is refused.
// With `waitMs`, a non-blocking one that gives up after that long (a full
// listen queue makes a plain connect wait a second or more).
int loopbackConnect(int port, int waitMs = -1);

// The status code of a raw reply, or 0.
int rawStatus(const QByteArray &reply);
