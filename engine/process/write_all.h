#pragma once

// Writes every byte to a file descriptor, retrying short writes and
// interrupted calls. Header-only so the PDF reader process, which does not
// link the server library, can share it.

#include <cerrno>
#include <cstddef>

#include <unistd.h>

inline bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}
