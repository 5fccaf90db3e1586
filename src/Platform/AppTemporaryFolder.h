#pragma once

#include <filesystem>
#include <string>

// The app's own folder for working files, "vantory-<uid>" in the system's temporary folder
// (TMPDIR is honoured). Nothing of the app goes straight into the shared temporary folder,
// where other users can plant names ahead of it.
namespace vantory::AppTemporaryFolder {

// Where the folder is; says nothing about whether it exists.
std::filesystem::path location();

// The folder, made private as PrivateFolder::ensure makes it (it throws PlatformError when
// the name is a symbolic link, not a folder, or a folder of another user).
std::filesystem::path ensure();

// A new, empty folder only we can enter, inside the app's folder, named `prefix` and six
// random characters. Throws PlatformError.
std::filesystem::path makePrivateFolder(const std::string& prefix);

} // namespace vantory::AppTemporaryFolder
