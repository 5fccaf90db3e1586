/*
 * Saves a libvips picture into an output file opened by OutputFileStorage: a custom target's
 * write, read and seek signals go to callbacks that use the file's handle and note the first errno
 * in a Writing record shared with saveInto. Once a failure is noted, writes return -1 so the saver
 * gives up, and saveInto reports the noted cause rather than the library's error.
 */
#include "Converters/Image/FileTarget.h"

#include "Converters/OutputFileStorage.h"
#include "Platform/PlatformError.h"

#include <cerrno>
#include <unistd.h>

namespace vantory::FileTarget {

namespace {

// The file being written, and the first failure met on it (an errno value, 0 for none).
struct Writing {
    int handle = -1;
    int error = 0;

    void note(int failure)
    {
        if (error == 0)
            error = failure;
    }
};

gint64 onWrite(VipsTargetCustom*, const void* bytes, gint64 size, Writing* writing)
{
    // After the first failure every later write fails at once, so nothing is written after a gap.
    if (writing->error != 0)
        return -1;
    writing->note(OutputFileStorage::writeAll(writing->handle, static_cast<const char*>(bytes), static_cast<std::size_t>(size)));
    return writing->error == 0 ? size : -1;
}

// TIFF goes back over what it wrote.
gint64 onRead(VipsTargetCustom*, void* buffer, gint64 size, Writing* writing)
{
    const ssize_t read = ::read(writing->handle, buffer, static_cast<std::size_t>(size));
    if (read < 0)
        writing->note(errno);
    return read;
}

gint64 onSeek(VipsTargetCustom*, gint64 offset, int whence, Writing* writing)
{
    const off_t at = ::lseek(writing->handle, offset, whence);
    if (at < 0)
        writing->note(errno);
    return at;
}

int onEnd(VipsTargetCustom*, Writing*)
{
    // Nothing to finish here: saveInto closes the handle once the saver returns.
    return 0;
}

} // namespace

void saveInto(OutputFile& file, const std::function<void(vips::VTarget&)>& save)
{
    Writing writing;
    if (const int created = OutputFileStorage::create(file.pathForLibrary(), writing.handle); created != 0)
        throw PlatformError::whileSaving(created, file.finalPath());
    try {
        VipsTargetCustom* custom = vips_target_custom_new();
        g_signal_connect(custom, "write", G_CALLBACK(onWrite), &writing);
        g_signal_connect(custom, "read", G_CALLBACK(onRead), &writing);
        g_signal_connect(custom, "seek", G_CALLBACK(onSeek), &writing);
        g_signal_connect(custom, "end", G_CALLBACK(onEnd), &writing);
        // STEAL hands the new custom object's reference to target, which releases it when the try
        // block ends, before the handle is closed.
        vips::VTarget target(VIPS_TARGET(custom), vips::STEAL);
        save(target);
    } catch (const vips::VError&) {
        // With nothing noted, the saver failed on its own and its error goes on; otherwise the
        // library's message is dropped and the noted errno is thrown below.
        if (writing.error == 0) {
            OutputFileStorage::close(writing.handle);
            throw;
        }
        vips_error_clear();
    }
    const int closed = OutputFileStorage::close(writing.handle);
    // A write failure outranks a failed close.
    if (writing.error != 0 || closed != 0)
        throw PlatformError::whileSaving(writing.error != 0 ? writing.error : closed, file.finalPath());
}

} // namespace vantory::FileTarget
