#include "Converters/Archive/ZipUtf8Names.h"

#include "Platform/PlatformError.h"
#include "Platform/Utf8Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace vantory {

namespace {

constexpr std::uint32_t endOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t zip64EndOfDirectorySignature = 0x06064b50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t directoryEntrySignature = 0x02014b50;
constexpr std::uint32_t localHeaderSignature = 0x04034b50;
constexpr std::uint16_t utf8Flag = 1 << 11;
constexpr std::size_t endOfDirectorySize = 22;
constexpr std::size_t directoryEntrySize = 46;
constexpr std::uint16_t zip64ExtraField = 0x0001;

std::uint64_t little(const std::string& bytes, std::size_t at, int size)
{
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

class ArchiveFile {
public:
    explicit ArchiveFile(const std::filesystem::path& path)
        : path_(path),
          fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC))
    {
        if (fd_ < 0)
            throw PlatformError::fromErrno(errno, path_);
    }
    ~ArchiveFile() { ::close(fd_); }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    std::uint64_t size() const
    {
        const off_t end = ::lseek(fd_, 0, SEEK_END);
        if (end < 0)
            throw PlatformError::fromErrno(errno, path_);
        return static_cast<std::uint64_t>(end);
    }

    // Fewer bytes when the file ends first.
    std::string read(std::uint64_t at, std::size_t count) const
    {
        std::string bytes(count, '\0');
        std::size_t done = 0;
        while (done < count) {
            const ssize_t got = ::pread(fd_, bytes.data() + done, count - done, static_cast<off_t>(at + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw PlatformError::fromErrno(errno, path_);
            if (got == 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        bytes.resize(done);
        return bytes;
    }

    void writeFlags(std::uint64_t at, std::uint16_t flags)
    {
        const char bytes[2] = {static_cast<char>(flags & 0xFF), static_cast<char>(flags >> 8)};
        if (::pwrite(fd_, bytes, 2, static_cast<off_t>(at)) != 2)
            throw PlatformError::fromErrno(errno ? errno : EIO, path_);
    }

private:
    std::filesystem::path path_;
    int fd_;
};

struct Directory {
    std::uint64_t offset;
    std::uint64_t entries;
};

std::optional<Directory> zip64Directory(const ArchiveFile& file, std::uint64_t endOfDirectory)
{
    if (endOfDirectory < 20)
        return std::nullopt;
    const std::string locator = file.read(endOfDirectory - 20, 20);
    if (locator.size() < 20 || little(locator, 0, 4) != zip64LocatorSignature)
        return std::nullopt;
    const std::string record = file.read(little(locator, 8, 8), 56);
    if (record.size() < 56 || little(record, 0, 4) != zip64EndOfDirectorySignature)
        return std::nullopt;
    return Directory{little(record, 48, 8), little(record, 32, 8)};
}

std::optional<Directory> findDirectory(const ArchiveFile& file)
{
    const std::uint64_t size = file.size();
    const std::uint64_t tailSize = std::min<std::uint64_t>(size, endOfDirectorySize + 0xFFFF);
    const std::string tail = file.read(size - tailSize, tailSize);
    for (std::size_t at = tail.size() >= endOfDirectorySize ? tail.size() - endOfDirectorySize + 1 : 0; at-- > 0;) {
        if (little(tail, at, 4) != endOfDirectorySignature)
            continue;
        const std::uint64_t entries = little(tail, at + 10, 2);
        const std::uint64_t offset = little(tail, at + 16, 4);
        if (entries == 0xFFFF || offset == 0xFFFFFFFF)
            return zip64Directory(file, size - tailSize + at);
        return Directory{offset, entries};
    }
    return std::nullopt;
}

// The local header's offset, from the ZIP64 field when the entry's own does not hold it.
std::optional<std::uint64_t> localHeaderOffset(const std::string& header, const std::string& extra)
{
    const std::uint64_t offset = little(header, 42, 4);
    if (offset != 0xFFFFFFFF)
        return offset;
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const auto id = little(extra, at, 2);
        const auto length = little(extra, at + 2, 2);
        if (id == zip64ExtraField) {
            // Only the values that overflowed stand there, in this order.
            std::size_t field = at + 4;
            field += little(header, 24, 4) == 0xFFFFFFFF ? 8 : 0;
            field += little(header, 20, 4) == 0xFFFFFFFF ? 8 : 0;
            if (field + 8 > at + 4 + length || field + 8 > extra.size())
                return std::nullopt;
            return little(extra, field, 8);
        }
        at += 4 + length;
    }
    return std::nullopt;
}

bool beyondAscii(const std::string& name)
{
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

void markUtf8Names(const std::filesystem::path& path)
{
    ArchiveFile file(path);
    const auto directory = findDirectory(file);
    if (!directory)
        return;
    std::uint64_t at = directory->offset;
    for (std::uint64_t index = 0; index < directory->entries; ++index) {
        const std::string header = file.read(at, directoryEntrySize);
        if (header.size() < directoryEntrySize || little(header, 0, 4) != directoryEntrySignature)
            return;
        const auto flags = static_cast<std::uint16_t>(little(header, 8, 2));
        const std::size_t nameLength = little(header, 28, 2);
        const std::size_t extraLength = little(header, 30, 2);
        const std::size_t commentLength = little(header, 32, 2);
        const std::string rest = file.read(at + directoryEntrySize, nameLength + extraLength);
        if (rest.size() < nameLength + extraLength)
            return;
        const std::string name = rest.substr(0, nameLength);
        if (!(flags & utf8Flag) && beyondAscii(name) && isValidUTF8(name)) {
            const auto local = localHeaderOffset(header, rest.substr(nameLength));
            if (!local)
                return;
            const std::string localHeader = file.read(*local, 8);
            if (localHeader.size() < 8 || little(localHeader, 0, 4) != localHeaderSignature)
                return;
            file.writeFlags(*local + 6, static_cast<std::uint16_t>(little(localHeader, 6, 2) | utf8Flag));
            file.writeFlags(at + 8, flags | utf8Flag);
        }
        at += directoryEntrySize + nameLength + extraLength + commentLength;
    }
}

} // namespace vantory
