#pragma once

#include "Converters/Archive/ArchiveEntries.h"

#include <cstdint>
#include <string>

// Which ZIP compression methods and encryptions each reader here reads. Methods are named
// as libarchive names them ("deflation", "bzip", "lzma", "ppmd-1"...).
namespace vantory::ZipMethods {

// unzip: the classic methods with traditional encryption, never WinZip AES.
bool unzipReads(const ArchiveEntry& entry);
// libarchive: the modern methods too, but it decrypts only stored and deflated content.
// An AES entry whose inner method is not known is left to libarchive to try.
bool libraryReads(const ArchiveEntry& entry);

// libarchive's name of a method number (for the method inside an AES entry).
std::string nameOf(std::uint16_t method);
// The name people know a method by: "LZMA", "PPMd", "Deflate64", "Zstandard".
std::string displayName(const std::string& method);

} // namespace vantory::ZipMethods
