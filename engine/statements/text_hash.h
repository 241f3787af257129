#pragma once

// Hashes texts for the standard library's unordered containers: the
// standard hash of a text's UTF-16 units, quicker than qHash's for the
// short texts (days, descriptions, file hashes) a statement holds.

#include <QString>

#include <cstddef>
#include <functional>
#include <string_view>

struct QStringHasher {
    std::size_t operator()(const QString &text) const
    {
        return std::hash<std::u16string_view>{}(
            std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())));
    }
};
