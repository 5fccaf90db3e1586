#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vantory {

// The central directory of a ZIP archive, read record by record from the file (so that
// memory does not grow with the number of entries), and the local header of each entry.
// Used where libarchive does not tell what is needed: the method inside a WinZip AES
// entry, and marking the names of our own archives as UTF-8.
class ZipDirectory {
public:
    struct Record {
        std::uint64_t position = 0; // of the record in the file
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::string name; // as stored
        std::string extra;
        // As the record states them; 0xFFFFFFFF when the ZIP64 field holds the value.
        std::uint32_t compressedSize = 0;
        std::uint32_t uncompressedSize = 0;
        std::uint32_t localHeaderOffset = 0;
    };

    enum class Access { read, readWrite };

    // Throws PlatformError when the file cannot be opened.
    ZipDirectory(const std::filesystem::path& archive, Access access);
    ~ZipDirectory();
    ZipDirectory(const ZipDirectory&) = delete;
    ZipDirectory& operator=(const ZipDirectory&) = delete;

    // Calls `visit` with every record, in the directory's order. False when the records
    // cannot be followed to the end (no ZIP archive, or a damaged one). Bytes before the
    // archive (a self-extracting one) are allowed for. Throws PlatformError when reading fails.
    bool forEach(const std::function<void(const Record&)>& visit) const;

    // Where the entry's local header begins; none when the records do not lead to one.
    std::optional<std::uint64_t> localHeader(const Record& record) const;
    std::uint16_t localFlags(std::uint64_t localHeader) const;

    // Both need Access::readWrite.
    void writeRecordFlags(const Record& record, std::uint16_t flags);
    void writeLocalFlags(std::uint64_t localHeader, std::uint16_t flags);

    // The method inside a WinZip AES entry (method 99), from its AES field.
    static std::optional<std::uint16_t> aesMethod(const Record& record);

private:
    std::string read(std::uint64_t at, std::size_t count) const;
    void write(std::uint64_t at, std::uint16_t value);

    std::filesystem::path path_;
    int fd_ = -1;
    // What the archive's offsets are short of where things stand: the bytes before it.
    mutable std::uint64_t shift_ = 0;
};

} // namespace vantory
