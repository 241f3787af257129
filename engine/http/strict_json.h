#pragma once

// Request bodies are read strictly: exactly one JSON object, valid UTF-8
// throughout, no duplicate keys (QJsonDocument would silently keep the last
// one, so two senders could disagree on what a body means), nesting at most
// 32 deep, checked as the value is built. A body too large for a tree (a
// statement) is read value by value with JsonPullReader under the same
// rules, which checks it as it reads.

#include "json_text.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>

inline constexpr int maxJsonDepth = 32;
inline constexpr JsonTextRules strictJsonRules{maxJsonDepth, true, true};

// The object, or nothing when the text breaks any rule above.
std::optional<QJsonObject> parseStrictJsonObject(const QByteArray &text);
