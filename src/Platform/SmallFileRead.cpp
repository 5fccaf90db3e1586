/*
 * Reads a file only when it is a small regular file, and otherwise says what was found.
 * readSmallFile opens the path without following a link or blocking on a pipe, sorts open failures
 * by errno, and runs fstat on the opened descriptor. Only a regular file within the limit is read,
 * and the descriptor is closed on every path once the open succeeds.
 */
#include "Platform/SmallFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory {

namespace {

using Found = SmallFileRead::Found;

Found whatFailedToOpen(int error)
{
    switch (error) {
    case ENOENT:
    // A parent component that is not a folder means nothing can be at the path.
    case ENOTDIR:
        return Found::nothing;
    // ELOOP is what O_NOFOLLOW gives for a link at the last component.
    case ELOOP:
        return Found::link;
    case ENXIO: // a socket
        return Found::otherEntry;
    default:
        return Found::unreadable;
    }
}

Found kindOf(const struct stat& status, std::uintmax_t maximumBytes)
{
    if (S_ISDIR(status.st_mode))
        return Found::folder;
    if (!S_ISREG(status.st_mode))
        return Found::otherEntry;
    // With a limit of 2 MiB, a file of 2 MiB plus one byte is tooLarge, and one of exactly 2 MiB
    // is read.
    return static_cast<std::uintmax_t>(status.st_size) > maximumBytes ? Found::tooLarge : Found::file;
}

// Reads up to `maximumBytes` + 1 bytes, so that a file that grew past the limit shows it.
SmallFileRead readOpenFile(int fd, std::uintmax_t maximumBytes)
{
    SmallFileRead read{Found::file, {}};
    char buffer[64 * 1024];
    // The loop stops once more than the limit is held. With a limit of 10, a file that has grown
    // to 11 bytes ends as tooLarge.
    while (read.bytes.size() <= maximumBytes) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return {Found::unreadable, {}};
        if (count == 0)
            return read;
        read.bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return {Found::tooLarge, {}};
}

} // namespace

SmallFileRead readSmallFile(const std::filesystem::path& path, std::uintmax_t maximumBytes)
{
    // O_NONBLOCK lets a pipe with no writer open without waiting; O_NOCTTY keeps a terminal from
    // becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {whatFailedToOpen(errno), {}};
    struct stat status { };
    SmallFileRead read;
    if (fstat(fd, &status) != 0)
        read.found = Found::unreadable;
    else if (read.found = kindOf(status, maximumBytes); read.found == Found::file)
        read = readOpenFile(fd, maximumBytes);
    ::close(fd);
    return read;
}

} // namespace vantory
