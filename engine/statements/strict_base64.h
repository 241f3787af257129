#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Standard base64 (RFC 4648 alphabet) with "=" padding and nothing else: no
// line breaks, spaces or URL-safe letters. Anything looser is a transfer that
// went wrong, and a statement must not be read from half a file.
std::optional<QByteArray> decodeStrictBase64(QByteArrayView text);
