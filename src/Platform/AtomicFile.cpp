/*
 * Writes files through a hidden sibling. write() picks a random name and creates the file
 * exclusively, then writes every byte, optionally fsyncs, closes it and renames it over the
 * destination. The steps are also offered singly, returning errno values instead of throwing, and
 * the open and write calls go through a replaceable table. When write() fails after creating the
 * hidden file, it unlinks that file before throwing.
 */
#include "Platform/AtomicFile.h"

#include "Platform/PathNames.h"
#include "Platform/PlatformError.h"
#include "Platform/Utf8Text.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vantory::AtomicFile {

namespace {

// Names drawn again when a hidden name happens to be taken.
constexpr int namingAttempts = 8;

mode_t modeFor(Access access)
{
    return access == Access::ownerOnly ? 0600 : 0666;
}

} // namespace

std::filesystem::path temporaryPathFor(const std::filesystem::path& finalPath)
{
    const std::string suffix = "." + randomNamePart() + ".tmp";
    const std::filesystem::path folder = finalPath.parent_path();
    const std::size_t overhead = 1 + suffix.size();
    // Room left for the name after the leading dot and the suffix. std::max clamps it to 0 instead
    // of wrapping when the folder's limit is below the overhead. For example, a limit of 255 with
    // a 13-character suffix gives an overhead of 14 and room for 241.
    const std::size_t room = std::max(longestNameIn(folder), overhead) - overhead;
    const std::string name = finalPath.filename().string();
    return folder / ("." + std::string(utf8::prefix(name, room)) + suffix);
}

SystemCalls& systemCalls()
{
    static SystemCalls calls{
        [](const char* path, int flags, unsigned mode) { return ::open(path, flags, mode); },
        [](int descriptor, const void* bytes, std::size_t size) -> long { return ::write(descriptor, bytes, size); }};
    return calls;
}

int create(const std::filesystem::path& path, Access access, int& descriptor)
{
    // errno is read right after the call, before anything else can change it. On failure the
    // descriptor holds the negative result.
    descriptor = systemCalls().open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, modeFor(access));
    return descriptor < 0 ? errno : 0;
}

int writeAll(int descriptor, const char* bytes, std::size_t size)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = systemCalls().write(descriptor, bytes + done, size - done);
        if (written < 0) {
            // A write interrupted by a signal is retried, and a short write advances done and
            // loops for the rest.
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

int finish(int descriptor, Durability durability)
{
    int error = 0;
    if (durability == Durability::flushed && ::fsync(descriptor) != 0)
        error = errno;
    // close runs even when fsync failed, and the fsync error is kept in preference to a close
    // error.
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    return error;
}

int putInPlace(const std::filesystem::path& temporaryPath, const std::filesystem::path& finalPath)
{
    return ::rename(temporaryPath.c_str(), finalPath.c_str()) == 0 ? 0 : errno;
}

void write(const std::filesystem::path& path, std::string_view data, Options options)
{
    std::filesystem::path temporary;
    int descriptor = -1;
    int error = EEXIST;
    // A new random name is drawn only while the name was taken; any other error stops at once.
    // After eight clashes, the EEXIST is thrown.
    for (int attempt = 0; attempt < namingAttempts && error == EEXIST; ++attempt) {
        temporary = temporaryPathFor(path);
        error = create(temporary, options.access, descriptor);
    }
    if (error != 0)
        throw PlatformError::fromErrno(error, path);
    error = writeAll(descriptor, data.data(), data.size());
    const int finishing = finish(descriptor, options.durability);
    // A write error takes precedence, but finish has already run, so the descriptor is closed
    // either way.
    if (error == 0)
        error = finishing;
    if (error == 0)
        error = putInPlace(temporary, path);
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw PlatformError::fromErrno(error, path);
    }
}

} // namespace vantory::AtomicFile
