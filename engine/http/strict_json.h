#pragma once

// Request bodies are read strictly: exactly one JSON object, valid UTF-8
// throughout, no duplicate keys (QJsonDocument would silently keep the last
// one, so two senders could disagree on what a body means), nesting at most
// 32 deep, checked as the value is built.

#include <QByteArray>
#include <QJsonObject>

#include <optional>

inline constexpr int maxJsonDepth = 32;

// The object, or nothing when the text breaks any rule above.
std::optional<QJsonObject> parseStrictJsonObject(const QByteArray &text);

// The same check without building the object, for bodies read value by
// value.
bool isStrictJsonObject(const QByteArray &text);
