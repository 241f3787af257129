#pragma once

// The two ways decodeReply (records_json.h) reads a reply body, apart, for
// the tests and benchmarks that set them side by side. decodeReply reads
// straight where it can, else through the tree.

#include <QByteArray>

#include <optional>

// Through a tree: the whole text parsed into a QJsonObject, then decoded.
// It names every fault, as DecodeError.
template <class T>
T decodeReplyThroughTree(const QByteArray &body);

// Straight: value by value from the text, building no tree. Nothing where the
// tree decoding refuses the text or might read it otherwise (a repeated key,
// say); never a value the tree decoding would not give.
template <class T>
std::optional<T> decodeReplyStraight(const QByteArray &body);
