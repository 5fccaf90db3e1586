#include "Telemetry/Signals/SignalCacheFile.h"

#include "Platform/AtomicFile.h"
#include "Platform/PlatformError.h"
#include "Platform/PrivateFolder.h"
#include "Platform/SmallFileRead.h"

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

// Why an entry that is not a small regular file is not used, as a log line says it.
std::string reasonNotRead(SmallFileRead::Found found)
{
    switch (found) {
    case SmallFileRead::Found::folder:
        return "it is a folder, left where it is";
    case SmallFileRead::Found::tooLarge:
        return "it is larger than " + std::to_string(maximumBytes) + " bytes";
    case SmallFileRead::Found::unreadable:
        return "it cannot be read";
    default:
        return "it is not a regular file";
    }
}

Reading decoded(const std::string& data)
{
    auto cached = SignalPostBodyCoding::fromCacheJson(data);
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
    const SmallFileRead read = readSmallFile(path, maximumBytes);
    if (read.found == SmallFileRead::Found::nothing)
        return {};
    // A file, a link or a pipe goes (a link's target stays); unlink never removes a folder.
    unlink(path.c_str());
    return read.found == SmallFileRead::Found::file ? decoded(read.bytes) : discarded(reasonNotRead(read.found));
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
