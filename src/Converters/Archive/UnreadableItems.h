#pragma once

#include <filesystem>

namespace vantory {

// Before anything is archived: throws PlatformError naming the first item of the dropped
// `input` that zip cannot read, shown as its place within the drop ("Photos/sub/app.sock"):
// a socket, a named pipe or a device (which hold no content to keep), or a file or folder
// the user may not read. A dropped link is looked through; links within a folder are
// stored as links and not looked through. An input that does not exist passes.
void refuseUnreadableItems(const std::filesystem::path& input);

} // namespace vantory
