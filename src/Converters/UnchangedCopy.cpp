/*
 * Copies a file byte for byte into place through an atomic OutputFile, and tells whether a path's
 * extension names a given format.
 */
#include "Converters/UnchangedCopy.h"

#include "Converters/OutputFile.h"
#include "Converters/OutputNaming.h"
#include "Platform/PlatformError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vantory {

bool hasFormat(const std::filesystem::path& file, const std::string& format)
{
    const std::string extension = file.extension().string();
    // The leading dot is removed before normalizing, so that the comparison is made on the bare
    // extension.
    return OutputNaming::normalize(extension.empty() ? "" : extension.substr(1)) == format;
}

void copyUnchanged(const std::filesystem::path& source, const std::filesystem::path& destination)
{
    OutputFile output(destination, OutputFile::Mode::atomic);
    try {
        // The copy goes to the temporary path; the destination appears only at commit, so a failed
        // copy leaves nothing there.
        std::filesystem::copy_file(source, output.pathForLibrary());
    } catch (const std::filesystem::filesystem_error& error) {
        // The failure is the source's when it cannot be opened, otherwise the copy's.
        const int readable = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        // Opening with O_NONBLOCK keeps the probe from hanging on a FIFO; the descriptor is closed
        // right away.
        if (readable < 0)
            throw PlatformError::fromErrno(errno, source);
        ::close(readable);
        // Otherwise the filesystem error's code is reported against the destination.
        throw PlatformError::whileSaving(error.code().value(), destination);
    }
    output.commit();
}

} // namespace vantory
