#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantory {

// One entry of an archive, as the archive states it.
struct ArchiveEntry {
    enum class Kind { file, folder, symbolicLink, hardLink, other };

    // The name it is written under. A ZIP entry's name is decoded as the archive says
    // (ZipNames::decoded); a tar entry's name is its bytes, which tar writes as they are.
    std::string path;
    Kind kind = Kind::file;
    // What a symbolic link points to, or the entry a hard link shares its content with.
    std::string linkTarget;
    // The size of a file's content as the archive states it; 0 when it states none.
    std::uint64_t size = 0;
    // Its content needs a password.
    bool encrypted = false;
    // A ZIP entry encrypted the WinZip AES way (not the traditional one).
    bool aes = false;
    // How a ZIP entry's content is compressed, as libarchive names it: "uncompressed",
    // "deflation", "bzip", "lzma", "ppmd-1", "xz"... (ZipMethods). Empty for other
    // archives, and for an AES entry whose inner method is not known.
    std::string method;
};

struct ArchiveListing {
    enum class Format {
        zip,
        tar, // plain or compressed
        compressedFile, // one file compressed with gzip, bzip2 or xz, no archive
    };
    Format format = Format::zip;
    std::vector<ArchiveEntry> entries;
};

// The entries of a ZIP archive, a (plain or compressed) tar archive, or a compressed
// file, read with libarchive without extracting anything; `password` opens encrypted
// ZIP entries ("" for none). None when the file cannot be read as any of these.
std::optional<ArchiveListing> readArchiveEntries(const std::filesystem::path& path, const std::string& password);

} // namespace vantory
