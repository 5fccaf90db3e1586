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

PlatformError unreadableMethod(const std::filesystem::path& archive, const std::string& entry, const std::string& method)
{
    const std::string how = method.empty() || method == "unknown" ? "a compression method" : "the method \u201C" + method + "\u201D";
    return PlatformError("The archive " + quotedName(archive) + " holds \u201C" + entry + "\u201D, compressed with " + how
                         + ", which cannot be read here.");
}

PlatformError cannotArchive(const std::string& item, const std::string& why)
{
    return PlatformError("\u201C" + item + "\u201D " + why + ", so no archive was made.");
}

} // namespace vantory::ArchiveMessages
