#pragma once

#include <filesystem>
#include <string>

namespace vantory::OutputNaming {

// The input's name less its last extension ("archive.tar.gz" -> "archive.tar").
std::string stem(const std::filesystem::path& url);

// folder / (stem + infix + "_" + eight random lower-case hex digits + "." + ext); no "."
// when `ext` is empty. When the name would be longer than the folder's file system takes,
// the stem is shortened, on a whole character, as far as it needs: the infix ("_nobg",
// "_page2") and the extension stay whole.
std::filesystem::path uniqueURL(const std::filesystem::path& folder, const std::string& stem, const std::string& infix,
                                const std::string& ext);
std::filesystem::path uniqueURL(const std::filesystem::path& folder, const std::string& stem, const std::string& ext);

// A name in `folder` for an item called `name` whose namesake stands there already: the
// unique name of its stem and extension.
std::filesystem::path uniqueURLBesideNamesake(const std::filesystem::path& folder, const std::string& name);

// Lower case, then "jpeg" -> "jpg", "heif" -> "heic", "tif" -> "tiff".
std::string normalize(const std::string& format);

} // namespace vantory::OutputNaming
