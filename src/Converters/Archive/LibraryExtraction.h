#pragma once

#include "Converters/Archive/ArchiveEntries.h"

#include <filesystem>
#include <stop_token>
#include <string>

// Extraction and testing with libarchive, where unzip falls short: methods it cannot read
// (WinZip AES, LZMA, PPMd, xz), passwords it cannot take (longer than 80 bytes, control
// characters), names it would write other than as the archive means them, and single
// compressed files.
namespace vantory::LibraryExtraction {

// Writes the entries of `archive` into `folder`, an empty folder of our own: each entry
// under the name `listing` gives it (by index, in the archive's order), so the names are
// those the checks before extraction saw. `password` opens encrypted entries ("" for none).
// Throws
// - ConversionError::incorrectPassword when the password does not open an entry;
// - PlatformError (ArchiveMessages) when an entry needs a password and none was given, or
//   is compressed in a way that cannot be read here, naming the way;
// - ConversionError::exportFailed(archive, "Failed to extract archive (...)") when the
//   archive is damaged;
// - PlatformError when writing fails ("Not enough disk space" when the volume is full);
// - ConversionCancelled once `stop` is requested.
void extract(const std::filesystem::path& archive, const ArchiveListing& listing, const std::string& password,
             const std::filesystem::path& folder, std::stop_token stop);

// True when every entry's content reads sound (decrypted, decompressed, checked) with the
// password. Never throws.
bool test(const std::filesystem::path& archive, const std::string& password);

} // namespace vantory::LibraryExtraction
