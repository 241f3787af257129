#pragma once

// What a route handler sees and returns. Handlers run without a socket: the
// HTTP shell (server.cpp) checks the token, host, limits and JSON syntax,
// builds a Request, calls the handler and writes its Reply.

#include "storage/request_error.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>

class EngineContext;

struct Request {
    QString endpoint;      // "state", "month", ...
    QByteArray rawBody;    // the body as received (empty for "state")
    QJsonObject body;      // the body parsed as one strict JSON object
    QDate today;           // the engine's local date, read once per request
    QDateTime now;         // the moment of that reading, in UTC
};

struct Reply {
    int status = 200;
    QByteArray body;       // JSON text
    // The write generation the reply was built from, sent as a header so the
    // application can tell a fresher snapshot from an older one.
    std::optional<qint64> generation{};
};

using Handler = Reply (*)(const Request &, EngineContext &);

// A 200 reply holding a compact JSON object.
Reply jsonReply(const QJsonObject &object);
// An error reply {"error": text}.
Reply errorReply(int status, const QString &text);
// The same with a machine-readable "cause" beside the text, for the failures
// the application explains further (a damaged records file).
Reply errorReply(int status, const QString &text, const QString &cause);

// The texts the shell and several handlers share.
namespace ReplyText {
inline constexpr const char *badRequest = "The request could not be read. Please try again.";
inline constexpr const char *unauthorised = "Your local records service did not accept this request. Reopen Tallowmere.";
inline constexpr const char *notAvailable = "That action is not available in this version of Tallowmere.";
inline constexpr const char *tooLarge = "This request is too large.";
inline constexpr const char *statementTooLarge = "Statement file must be smaller than 12 MB.";
inline constexpr const char *internal = "Something went wrong in your local records service. Nothing was changed. Please try again.";
inline constexpr const char *diskFull = "Your computer is out of disk space, so nothing was saved. Free some space and try again.";
inline constexpr const char *busy = "Your records are busy. Please try again in a moment.";
inline constexpr const char *readOnly = "Your records file cannot be written to, so nothing was saved. Check that "
                                        "your user can write to it and to its folder, then try again.";
inline constexpr const char *damaged = "Your records file is damaged and cannot be read. Nothing was changed.";
// The "cause" of a reply about a damaged records file.
inline constexpr const char *damagedCause = "records-damaged";
}
