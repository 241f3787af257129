#pragma once

// Hashes texts for the standard library's unordered containers: the
// standard hash of a text's UTF-16 units, quicker than qHash's for the
// short texts (days, descriptions, file hashes) a statement holds.

#include <QString>

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

struct QStringHasher {
    std::size_t operator()(const QString &text) const
    {
        return std::hash<std::u16string_view>{}(
            std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())));
    }
};

// A map by text that finds a text first by where its characters lie: rows
// of one description, read once, share one string, and are then found
// without hashing their characters again. It keeps a copy of each string it
// was asked with, so no other text can come to lie where one it knows lies.
template <typename Value>
class TextMap {
public:
    // The value for `text`, made by make(text) the first time.
    template <typename Make>
    Value &get(const QString &text, Make make)
    {
        const auto known = m_byData.find(text.constData());
        if (known != m_byData.end() && known->second.first.size() == text.size())
            return *known->second.second;
        auto found = m_values.find(text);
        if (found == m_values.end())
            found = m_values.emplace(text, make(text)).first;
        m_byData.insert_or_assign(text.constData(), std::pair<QString, Value *>(text, &found->second));
        return found->second;
    }

    // The value for `text`, where it has one.
    Value *find(const QString &text)
    {
        const auto known = m_byData.find(text.constData());
        if (known != m_byData.end() && known->second.first.size() == text.size())
            return known->second.second;
        const auto found = m_values.find(text);
        return found == m_values.end() ? nullptr : &found->second;
    }

private:
    std::unordered_map<QString, Value, QStringHasher> m_values;
    std::unordered_map<const QChar *, std::pair<QString, Value *>> m_byData;
};
