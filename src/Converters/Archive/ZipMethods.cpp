/*
 * Decides which reader can decode a ZIP entry by checking libarchive's method name against fixed
 * lists, and maps method numbers and libarchive names to the names shown to people. Unknown
 * numbers become "method N", and unknown names pass through unchanged.
 */
#include "Converters/Archive/ZipMethods.h"

#include <map>
#include <set>

namespace vantory::ZipMethods {

namespace {

bool isOneOf(const std::string& method, std::initializer_list<const char*> methods)
{
    for (const char* known : methods)
        if (method == known)
            return true;
    return false;
}

} // namespace

bool unzipReads(const ArchiveEntry& entry)
{
    // No AES entry passes for unzip, whatever its method.
    return !entry.aes
           && isOneOf(entry.method, {"uncompressed", "shrinking", "reduced-1", "reduced-2", "reduced-3", "reduced-4", "imploded",
                                     "deflation", "deflation-64-bit", "bzip"});
}

bool libraryReads(const ArchiveEntry& entry)
{
    // This comes before the encrypted check, so an AES entry with an unknown inner method is
    // always offered to libarchive.
    if (entry.aes && entry.method.empty())
        return true;
    // Encrypted entries pass only when stored or deflated.
    if (entry.encrypted)
        return isOneOf(entry.method, {"uncompressed", "deflation"});
    return isOneOf(entry.method, {"uncompressed", "deflation", "bzip", "lzma", "xz", "ppmd-1"});
}

std::string nameOf(std::uint16_t method)
{
    static const std::map<std::uint16_t, std::string> names = {
        {0, "uncompressed"}, {1, "shrinking"}, {2, "reduced-1"},        {3, "reduced-2"}, {4, "reduced-3"}, {5, "reduced-4"},
        {6, "imploded"},     {8, "deflation"}, {9, "deflation-64-bit"}, {12, "bzip"},     {14, "lzma"},     {93, "zstd"},
        {95, "xz"},          {96, "jpeg"},     {97, "wavpack"},         {98, "ppmd-1"},
    };
    const auto name = names.find(method);
    // Example: 99 is not in the table, so it gives "method 99".
    return name == names.end() ? "method " + std::to_string(method) : name->second;
}

std::string displayName(const std::string& method)
{
    static const std::map<std::string, std::string> names = {
        {"uncompressed", "no compression"},
        {"shrinking", "Shrink"},
        {"reduced-1", "Reduce"},
        {"reduced-2", "Reduce"},
        {"reduced-3", "Reduce"},
        {"reduced-4", "Reduce"},
        {"imploded", "Implode"},
        {"deflation", "Deflate"},
        {"deflation-64-bit", "Deflate64"},
        {"bzip", "bzip2"},
        {"lzma", "LZMA"},
        {"zstd", "Zstandard"},
        {"xz", "XZ"},
        {"jpeg", "JPEG"},
        {"wavpack", "WavPack"},
        {"ppmd-1", "PPMd"},
        {"ibm-terse", "IBM TERSE"},
        {"ibm-lz777", "IBM LZ77"},
    };
    if (method.empty())
        return "an unknown method";
    const auto name = names.find(method);
    // A name not in the table, such as "method 99" from nameOf, is returned as it stands.
    return name == names.end() ? method : name->second;
}

} // namespace vantory::ZipMethods
