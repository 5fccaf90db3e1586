/*
 * Builds the sentences a user reads when an archive, or an item to be archived, blocks an archive
 * operation. Each function joins its arguments into fixed wording and returns a PlatformError for
 * the caller to throw; none of them throws, and they share no state.
 */
#include "Converters/Archive/ArchiveMessages.h"

#include "Platform/PathNames.h"

namespace vantory::ArchiveMessages {

PlatformError emptyArchive(const std::filesystem::path& archive)
{
    return PlatformError("The archive " + quotedName(archive) + " is empty, so there is nothing to extract.");
}

PlatformError needsPassword(const std::filesystem::path& archive)
{
    return PlatformError("The archive " + quotedName(archive)
                         + " is protected with a password. Drop it on its own to unlock and extract it.");
}

PlatformError unreadableMethod(const std::filesystem::path& archive, const std::string& entry, const std::string& method,
                               bool encrypted)
{
    // `encrypted` only adds " and encrypted" after the method. With method "LZMA" and `encrypted`
    // true, the sentence ends "compressed with LZMA and encrypted, which cannot be read here."
    return PlatformError("The archive " + quotedName(archive) + " holds \u201C" + entry + "\u201D, compressed with " + method
                         + (encrypted ? " and encrypted" : "") + ", which cannot be read here.");
}

PlatformError untypablePassword(const std::filesystem::path& archive, const std::string& entry, const std::string& method)
{
    return PlatformError("The archive " + quotedName(archive) + " holds \u201C" + entry + "\u201D, compressed with " + method
                         + ", which can be opened here only with a password of at most 80 bytes and no control "
                           "characters.");
}

PlatformError cannotArchive(const std::string& item, const std::string& why)
{
    // `why` follows the quoted item directly, so it must read as a clause: item "Photos/socket"
    // with why "is a socket" gives "“Photos/socket” is a socket, so no archive was made."
    return PlatformError("\u201C" + item + "\u201D " + why + ", so no archive was made.");
}

} // namespace vantory::ArchiveMessages
