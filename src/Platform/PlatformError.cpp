/*
 * Turns errno values into one-sentence messages naming the path involved. sentenceForErrno holds
 * the general wording and is shared by fromErrno and from. whileSaving and outputFolderNotCreated
 * handle the codes that have a meaning of their own in their context, and whileSaving passes the
 * rest on to fromErrno.
 */
#include "Platform/PlatformError.h"

#include "Platform/PathNames.h"

#include <cerrno>
#include <cstring>

namespace vantory {

namespace {

std::string sentenceForErrno(int error, const std::filesystem::path& path)
{
    const std::string quoted = quotedName(path);
    // EACCES and EPERM share one sentence; any code not listed gets the system's strerror text in
    // parentheses.
    switch (error) {
    case ENOENT: return "The file " + quoted + " couldn\u2019t be opened because there is no such file.";
    case EACCES:
    case EPERM: return "You don\u2019t have permission to access " + quoted + ".";
    case ENOSPC: return "There isn\u2019t enough space to save " + quoted + ".";
    case EEXIST: return "The file " + quoted + " already exists.";
    case EISDIR: return "The file " + quoted + " couldn\u2019t be opened because it is a folder.";
    case ENAMETOOLONG: return "The name " + quoted + " is too long.";
    case EROFS: return "The volume holding " + quoted + " is read-only.";
    default: return "The file " + quoted + " couldn\u2019t be accessed (" + std::string(std::strerror(error)) + ").";
    }
}

} // namespace

PlatformError PlatformError::fromErrno(int error, const std::filesystem::path& path)
{
    return PlatformError(sentenceForErrno(error, path));
}

PlatformError PlatformError::whileSaving(int error, const std::filesystem::path& file)
{
    const std::filesystem::path folder = withoutTrailingSlash(file).parent_path();
    switch (error) {
    // While saving, a missing path component means the folder that should hold the file is gone,
    // so the folder is named as the cause.
    case ENOENT:
    case ENOTDIR:
        return PlatformError("The folder " + quotedName(folder) + " no longer exists, so " + quotedName(file)
                             + " couldn\u2019t be saved.");
    case EACCES:
    case EPERM:
        return PlatformError("You don\u2019t have permission to save " + quotedName(file) + " in " + quotedName(folder) + ".");
    // Running out of disk quota is reported with the same sentence as a full disk.
    case EDQUOT: return fromErrno(ENOSPC, file);
    default: return fromErrno(error, file);
    }
}

PlatformError PlatformError::outputFolderNotCreated(int error, const std::filesystem::path& base)
{
    const std::string sentence = "Could not create the output folder";
    switch (error) {
    case ENOENT: return PlatformError(sentence + ": the folder " + quotedName(base) + " no longer exists");
    case ENOTDIR: return PlatformError(sentence + ": " + quotedName(base) + " is not a folder");
    case EACCES:
    case EPERM: return PlatformError(sentence + ": you don\u2019t have permission to write in " + quotedName(base));
    case ENOSPC:
    case EDQUOT: return PlatformError(sentence + ": there isn\u2019t enough space on the disk");
    case EROFS: return PlatformError(sentence + ": " + quotedName(base) + " is on a read-only volume");
    // Codes not listed give the bare sentence, with no cause added.
    default: return PlatformError(sentence);
    }
}

PlatformError PlatformError::from(const std::filesystem::filesystem_error& error)
{
    // The code's value is read as an errno number, and the first path of the failure is the one
    // named.
    return PlatformError(sentenceForErrno(error.code().value(), error.path1()));
}

} // namespace vantory
