#include "Telemetry/Signals/SignalCacheFile.h"

#include "Platform/AtomicFile.h"
#include "Platform/PlatformError.h"
#include "Platform/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory::SignalCacheFile {

namespace {

Reading discarded(std::string reason)
{
    Reading reading;
    reading.outcome = Reading::Outcome::discarded;
    reading.discardReason = std::move(reason);
    return reading;
}

std::string tooLarge()
{
    return "it is larger than " + std::to_string(maximumBytes) + " bytes";
}

// Up to `limit` + 1 bytes, so a file that grew past the limit shows it. None on a read error.
std::optional<std::string> readAtMost(int fd, std::uintmax_t limit)
{
    std::string data;
    char buffer[64 * 1024];
    while (data.size() <= limit) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        data.append(buffer, static_cast<std::size_t>(count));
    }
    return data;
}

Reading readOpenFile(int fd)
{
    struct stat status { };
    if (fstat(fd, &status) != 0)
        return discarded("it cannot be read");
    if (S_ISDIR(status.st_mode))
        return discarded("it is a folder, left where it is");
    if (!S_ISREG(status.st_mode))
        return discarded("it is not a regular file");
    if (static_cast<std::uintmax_t>(status.st_size) > maximumBytes)
        return discarded(tooLarge());
    const auto data = readAtMost(fd, maximumBytes);
    if (!data)
        return discarded("it cannot be read");
    if (data->size() > maximumBytes)
        return discarded(tooLarge());

    auto cached = SignalPostBodyCoding::fromCacheJson(*data);
    if (!cached)
        return discarded("it is not a list of signals");
    Reading reading;
    reading.outcome = Reading::Outcome::loaded;
    reading.records = std::move(cached->records);
    reading.outOfRangeDates = cached->outOfRangeDates;
    return reading;
}

} // namespace

Reading take(const std::filesystem::path& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        return {};
    Reading reading = fd < 0 ? discarded(errno == ELOOP ? "it is not a regular file" : "it cannot be read") : readOpenFile(fd);
    if (fd >= 0)
        close(fd);
    // A file, a link or a pipe goes (a link's target stays); unlink never removes a folder.
    unlink(path.c_str());
    return reading;
}

bool replace(const std::filesystem::path& path, std::string_view data)
{
    try {
        PrivateFolder::ensure(path.parent_path());
        AtomicFile::write(path, data, {AtomicFile::Access::ownerOnly, AtomicFile::Durability::flushed});
        return true;
    } catch (const PlatformError&) {
        return false;
    }
}

} // namespace vantory::SignalCacheFile
