/*
 * Walks a dropped item and, for a folder, everything under it, and throws
 * ArchiveMessages::cannotArchive for the first item that is a socket, a named pipe or a device, or
 * that the effective user may not read. The top item's status follows links, while inner items use
 * symlink_status, so inner links are judged as links and never opened.
 */
#include "Converters/Archive/UnreadableItems.h"

#include "Converters/Archive/ArchiveMessages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace vantory {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> whyUnreadable(const fs::path& path, const fs::file_status& status)
{
    switch (status.type()) {
    case fs::file_type::socket: return "is a socket, which holds nothing an archive can keep";
    case fs::file_type::fifo: return "is a named pipe, which holds nothing an archive can keep";
    case fs::file_type::block:
    case fs::file_type::character: return "is a device, which an archive cannot hold";
    default: break;
    }
    // A folder needs both read and search (execute) permission to be listed and entered.
    const int access = fs::is_directory(status) ? R_OK | X_OK : R_OK;
    // Links are not checked for access, since their targets are not read. AT_EACCESS checks with
    // the effective IDs.
    if (!fs::is_symlink(status) && ::faccessat(AT_FDCWD, path.c_str(), access, AT_EACCESS) != 0)
        return "could not be read (" + std::string(std::strerror(errno)) + ")";
    return std::nullopt;
}

void refuse(const fs::path& path, const fs::file_status& status, const fs::path& shownAs)
{
    if (const auto why = whyUnreadable(path, status))
        throw ArchiveMessages::cannotArchive(shownAs.string(), *why);
}

} // namespace

void refuseUnreadableItems(const fs::path& input)
{
    std::error_code error;
    const auto status = fs::status(input, error);
    // A missing input, or one whose status could not be had, passes without error.
    if (!fs::exists(status))
        return;
    const fs::path name = input.filename();
    refuse(input, status, name);
    if (!fs::is_directory(status))
        return;
    // The walk stops at the first error, which is reported once after the loop.
    for (auto item = fs::recursive_directory_iterator(input, error); !error && item != fs::recursive_directory_iterator();
         item.increment(error)) {
        const auto itemStatus = item->symlink_status(error);
        if (error)
            break;
        // Example: input "/home/u/Photos" with item ".../Photos/sub/app.sock" is shown as
        // "Photos/sub/app.sock".
        refuse(item->path(), itemStatus, name / item->path().lexically_relative(input));
    }
    if (error)
        throw ArchiveMessages::cannotArchive(name.string(), "could not be read (" + error.message() + ")");
}

} // namespace vantory
