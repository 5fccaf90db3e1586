/*
 * Makes a folder that only the current user can enter. ensure creates any missing parents, then
 * creates the folder itself with mode 0700, accepting one that already exists. It then opens the
 * folder with OpenFolder, without following a link, and runs the owner check and any fchmod on
 * that descriptor rather than on the path. When the open fails, openingFailure uses lstat to
 * explain why.
 */
#include "Platform/PrivateFolder.h"

#include "Platform/PlatformError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory::PrivateFolder {

namespace fs = std::filesystem;

namespace {

constexpr mode_t privateMode = 0700;

PlatformError refused(const fs::path& folder, const std::string& reason)
{
    return PlatformError("The folder \u201C" + folder.string() + "\u201D wasn\u2019t used because " + reason + ".");
}

// Why `folder`, which could not be opened as a folder without following links, is refused.
PlatformError openingFailure(const fs::path& folder, int openError)
{
    struct stat status { };
    // If lstat also fails, the errno from open is reported instead.
    if (lstat(folder.c_str(), &status) == 0) {
        if (S_ISLNK(status.st_mode))
            return refused(folder, "it is a symbolic link");
        if (!S_ISDIR(status.st_mode))
            return refused(folder, "it is not a folder");
    }
    return PlatformError::fromErrno(openError, folder);
}

class OpenFolder {
public:
    explicit OpenFolder(const fs::path& folder)
        : descriptor_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
    {
        if (descriptor_ < 0)
            throw openingFailure(folder, errno);
    }
    // The descriptor is always valid here, because the constructor throws otherwise.
    ~OpenFolder() { close(descriptor_); }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

void createParents(const fs::path& folder)
{
    const fs::path parent = folder.parent_path();
    std::error_code error;
    // Errors are ignored here; mkdir below then fails and reports them.
    if (!parent.empty() && !fs::is_directory(parent, error))
        fs::create_directories(parent, error);
}

} // namespace

void ensure(const fs::path& folder)
{
    createParents(folder);
    // EEXIST is accepted because an existing entry is checked below. The umask can only remove
    // bits, so a newly made folder is never wider than 0700.
    if (mkdir(folder.c_str(), privateMode) != 0 && errno != EEXIST)
        throw PlatformError::fromErrno(errno, folder);
    const OpenFolder opened(folder);
    struct stat status { };
    if (fstat(opened.descriptor(), &status) != 0)
        throw PlatformError::fromErrno(errno, folder);
    // This compares against the real user id of the process.
    if (status.st_uid != getuid())
        throw refused(folder, "it belongs to another user");
    // Only our own programs can have loosened a folder of ours.
    if ((status.st_mode & 077) != 0 && fchmod(opened.descriptor(), privateMode) != 0)
        throw PlatformError::fromErrno(errno, folder);
}

} // namespace vantory::PrivateFolder
