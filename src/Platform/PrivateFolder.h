#pragma once

#include <filesystem>

namespace vantory::PrivateFolder {

// Makes `folder` a folder that only this user can enter: creates it with mode 0700 (any
// missing parent with the usual mode), or narrows an existing one of this user's to 0700.
// Throws PlatformError, saying what is there, when `folder` is a symbolic link, not a
// folder, or another user's folder; nothing is changed through a link. The checks are made
// on the opened folder, so nothing can be swapped in between a check and its use.
void ensure(const std::filesystem::path& folder);

} // namespace vantory::PrivateFolder
