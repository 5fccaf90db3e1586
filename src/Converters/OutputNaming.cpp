/*
 * Builds output file names from an input's stem, an infix, a random part and an extension,
 * shortening only the stem so the whole name fits the folder's longest name. It also maps format
 * names to the spellings used as extensions.
 */
#include "Converters/OutputNaming.h"

#include "Platform/PathNames.h"
#include "Platform/Utf8Text.h"

#include <algorithm>

namespace vantory::OutputNaming {

std::string stem(const std::filesystem::path& url)
{
    return nameWithoutExtension(url);
}

std::filesystem::path uniqueURL(const std::filesystem::path& folder, const std::string& stem, const std::string& infix,
                                const std::string& ext)
{
    const std::string ending = infix + "_" + randomNamePart() + (ext.empty() ? "" : "." + ext);
    const std::size_t longest = longestNameIn(folder);
    // std::min keeps the subtraction from wrapping, so an ending longer than the limit leaves a
    // room of 0; a 13-byte ending in a folder that takes 255 leaves 242 bytes for the stem.
    const std::size_t room = longest - std::min(longest, ending.size());
    // Only the stem is cut, by utf8::prefix, so the ending always stays whole.
    return folder / (std::string(utf8::prefix(stem, room)) + ending);
}

std::filesystem::path uniqueURL(const std::filesystem::path& folder, const std::string& stem, const std::string& ext)
{
    return uniqueURL(folder, stem, "", ext);
}

std::filesystem::path uniqueURLBesideNamesake(const std::filesystem::path& folder, const std::string& name)
{
    return uniqueURL(folder, nameWithoutExtension(name), pathExtension(name));
}

std::string normalize(const std::string& format)
{
    const std::string lower = lowercased(format);
    if (lower == "jpeg")
        return "jpg";
    if (lower == "heif")
        return "heic";
    if (lower == "tif")
        return "tiff";
    return lower;
}

} // namespace vantory::OutputNaming
