#pragma once

#include "Converters/OutputFile.h"

#include <vips/vips8>

#include <functional>

// A libvips saver writing an output file through our own system calls instead of its own,
// so that a failed write keeps its cause (a full disk, a folder that went away, one that
// may not be written in) where libvips would keep only its words.
namespace vantory::FileTarget {

// Runs `save` with a target that writes into `file`, handing the file over to the library
// (commit() is then the caller's). Throws PlatformError when creating, writing or closing
// the file failed, and the saver's vips::VError when it failed otherwise.
void saveInto(OutputFile& file, const std::function<void(vips::VTarget&)>& save);

} // namespace vantory::FileTarget
