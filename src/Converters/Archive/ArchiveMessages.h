#pragma once

#include "Platform/PlatformError.h"

#include <filesystem>
#include <string>

// What the user reads when an archive, or something to be archived, is the reason an
// archive operation cannot be done.
namespace vantory::ArchiveMessages {

PlatformError emptyArchive(const std::filesystem::path& archive);
// Extraction without a password of an archive whose entries need one.
PlatformError needsPassword(const std::filesystem::path& archive);
// `method` as people know it ("LZMA").
PlatformError unreadableMethod(const std::filesystem::path& archive, const std::string& entry, const std::string& method,
                               bool encrypted);
// A password unzip cannot take, for an entry only unzip reads.
PlatformError untypablePassword(const std::filesystem::path& archive, const std::string& entry, const std::string& method);
// `item`: where the item lies within what was dropped ("Photos/socket"); `why`: a clause.
PlatformError cannotArchive(const std::string& item, const std::string& why);

} // namespace vantory::ArchiveMessages
