#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vantory {

// What reading a small regular file found at its path.
struct SmallFileRead {
    enum class Found {
        nothing,
        link,
        folder,
        // A pipe, a socket or a device.
        otherEntry,
        tooLarge,
        // A regular file that could not be read.
        unreadable,
        file,
    };
    Found found = Found::nothing;
    // The file's bytes, when a file was read.
    std::string bytes;
};

// Reads the file at `path` only when it is a regular file of at most `maximumBytes`: it is
// opened without following a link or waiting on a pipe, and checked on the opened file.
SmallFileRead readSmallFile(const std::filesystem::path& path, std::uintmax_t maximumBytes);

} // namespace vantory
