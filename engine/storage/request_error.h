#pragma once

// The one exception type for expected failures: the status and the text the
// application shows verbatim. Storage and the record rules throw it from
// inside a write; the HTTP shell turns it into the reply, and anything else
// escaping a handler becomes the generic 500 there.

#include <QString>

#include <exception>
#include <utility>

class RequestError : public std::exception {
public:
    RequestError(int status, QString userText)
        : status(status), userText(std::move(userText)) {}
    const char *what() const noexcept override { return "RequestError"; }

    int status;
    QString userText;
};
