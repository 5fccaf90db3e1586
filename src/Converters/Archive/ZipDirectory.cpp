/*
 * Reads a ZIP's central directory straight from the file with pread. forEach looks for the
 * end-of-directory record in the last 22 + 65535 bytes, follows it (or its ZIP64 counterpart) to
 * the first record, and hands each parsed record to a callback. While doing so, forEach sets
 * shift_, the number of bytes before the archive. localHeader adds shift_ to the stored offsets,
 * so it should be called after forEach. The flag writers patch two bytes in place and need a
 * read-write descriptor.
 */
#include "Converters/Archive/ZipDirectory.h"

#include "Platform/PlatformError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vantory {

namespace {

constexpr std::uint32_t endOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t zip64EndOfDirectorySignature = 0x06064b50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t recordSignature = 0x02014b50;
constexpr std::uint32_t localHeaderSignature = 0x04034b50;
constexpr std::size_t endOfDirectorySize = 22;
constexpr std::size_t zip64LocatorSize = 20;
constexpr std::size_t zip64EndOfDirectorySize = 56;
constexpr std::size_t recordSize = 46;
// A comment can be up to 65535 bytes long, so the end record lies within the last 22 + 65535 =
// 65557 bytes.
constexpr std::size_t longestComment = 0xFFFF;
constexpr std::uint16_t zip64Field = 0x0001;
constexpr std::uint16_t aesField = 0x9901;
constexpr std::uint32_t overflowed = 0xFFFFFFFF;

// Little-endian: bytes 0x50 0x4B read with size 2 give 0x4B50. The caller must make sure at + size
// is within bytes.
std::uint64_t little(const std::string& bytes, std::size_t at, int size)
{
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The body of the extra field `id`, if the record has one.
std::optional<std::string> extraField(const std::string& extra, std::uint16_t id)
{
    // Each field is an id (2 bytes), a length (2 bytes) and a body. For example, id 1 with length
    // 16 has its body at 4..19, and the next field starts at 20.
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const auto length = static_cast<std::size_t>(little(extra, at + 2, 2));
        // A field claiming more bytes than remain ends the search with none.
        if (at + 4 + length > extra.size())
            return std::nullopt;
        if (little(extra, at, 2) == id)
            return extra.substr(at + 4, length);
        at += 4 + length;
    }
    return std::nullopt;
}

// The directory's stored offset, its size, its record count and the file position of its end
// record.
struct Directory {
    std::uint64_t offset;
    std::uint64_t size;
    std::uint64_t records;
    std::uint64_t end; // where its end record stands
};

} // namespace

ZipDirectory::ZipDirectory(const std::filesystem::path& archive, Access access)
    : path_(archive),
      fd_(::open(archive.c_str(), (access == Access::read ? O_RDONLY : O_RDWR) | O_CLOEXEC))
{
    if (fd_ < 0)
        throw PlatformError::fromErrno(errno, path_);
}

ZipDirectory::~ZipDirectory()
{
    ::close(fd_);
}

std::string ZipDirectory::read(std::uint64_t at, std::size_t count) const
{
    std::string bytes(count, '\0');
    std::size_t done = 0;
    // Retries after EINTR and stops early at end of file. The result can then be shorter than
    // count, and every caller checks its size.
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

void ZipDirectory::write(std::uint64_t at, std::uint16_t value)
{
    // Writes the value little-endian, low byte first.
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    if (::pwrite(fd_, bytes, 2, static_cast<off_t>(at)) != 2)
        throw PlatformError::fromErrno(errno ? errno : EIO, path_);
}

namespace {

std::optional<Directory> zip64Directory(const std::function<std::string(std::uint64_t, std::size_t)>& read,
                                        std::uint64_t endRecord)
{
    // There must be room for both the locator and the 56-byte ZIP64 end record before the end
    // record.
    if (endRecord < zip64LocatorSize + zip64EndOfDirectorySize)
        return std::nullopt;
    const std::uint64_t locatorAt = endRecord - zip64LocatorSize;
    const std::string locator = read(locatorAt, zip64LocatorSize);
    if (locator.size() < zip64LocatorSize || little(locator, 0, 4) != zip64LocatorSignature)
        return std::nullopt;
    // Where the locator says, or, with bytes before the archive, right before the locator.
    for (const std::uint64_t at : {little(locator, 8, 8), locatorAt - zip64EndOfDirectorySize}) {
        const std::string record = read(at, zip64EndOfDirectorySize);
        if (record.size() == zip64EndOfDirectorySize && little(record, 0, 4) == zip64EndOfDirectorySignature)
            return Directory{little(record, 48, 8), little(record, 40, 8), little(record, 32, 8), at};
    }
    return std::nullopt;
}

} // namespace

bool ZipDirectory::forEach(const std::function<void(const Record&)>& visit) const
{
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0)
        throw PlatformError::fromErrno(errno, path_);
    const auto size = static_cast<std::uint64_t>(end);
    // Files shorter than 65557 bytes are read whole.
    const std::uint64_t tailSize = std::min<std::uint64_t>(size, endOfDirectorySize + longestComment);
    const std::string tail = read(size - tailSize, tailSize);
    std::optional<Directory> directory;
    // Scans backwards from the last place a full 22-byte record fits. With a 100-byte tail, the
    // first position checked is 78 and the last is 0. A tail under 22 bytes is not scanned.
    for (std::size_t at = tail.size() >= endOfDirectorySize ? tail.size() - endOfDirectorySize + 1 : 0; at-- > 0;) {
        if (little(tail, at, 4) != endOfDirectorySignature)
            continue;
        const std::uint64_t endRecord = size - tailSize + at;
        // The record count is at byte 10, the directory size at byte 12 and its offset at byte 16.
        const std::uint64_t records = little(tail, at + 10, 2);
        const std::uint64_t offset = little(tail, at + 16, 4);
        // A count of 0xFFFF or an offset of 0xFFFFFFFF sends the search to the ZIP64 records.
        if (records == 0xFFFF || offset == overflowed)
            directory = zip64Directory([this](std::uint64_t from, std::size_t count) { return read(from, count); }, endRecord);
        else
            directory = Directory{offset, little(tail, at + 12, 4), records, endRecord};
        // Only the last signature found is used, even when it leads nowhere.
        break;
    }
    // A size larger than the end position would make the subtraction below wrap.
    if (!directory || directory->size > directory->end)
        return false;
    // The directory ends where its end record begins; bytes before the archive push both
    // later than the offsets say.
    shift_ = directory->end - directory->size - std::min(directory->offset, directory->end - directory->size);
    // Records are read from where the directory actually sits, not from the stored offset.
    std::uint64_t at = directory->end - directory->size;
    for (std::uint64_t index = 0; index < directory->records; ++index) {
        const std::string fixed = read(at, recordSize);
        if (fixed.size() < recordSize || little(fixed, 0, 4) != recordSignature)
            return false;
        // The name, extra and comment lengths sit at bytes 28, 30 and 32 of the fixed part.
        const std::size_t nameLength = little(fixed, 28, 2);
        const std::size_t extraLength = little(fixed, 30, 2);
        const std::size_t commentLength = little(fixed, 32, 2);
        // The comment is skipped, never read.
        const std::string variable = read(at + recordSize, nameLength + extraLength);
        if (variable.size() < nameLength + extraLength)
            return false;
        Record record;
        record.position = at;
        record.flags = static_cast<std::uint16_t>(little(fixed, 8, 2));
        record.method = static_cast<std::uint16_t>(little(fixed, 10, 2));
        // The raw 32-bit values are kept, including the 0xFFFFFFFF markers that localHeader relies
        // on.
        record.compressedSize = static_cast<std::uint32_t>(little(fixed, 20, 4));
        record.uncompressedSize = static_cast<std::uint32_t>(little(fixed, 24, 4));
        record.localHeaderOffset = static_cast<std::uint32_t>(little(fixed, 42, 4));
        record.name = variable.substr(0, nameLength);
        record.extra = variable.substr(nameLength);
        visit(record);
        at += recordSize + nameLength + extraLength + commentLength;
    }
    return true;
}

std::optional<std::uint64_t> ZipDirectory::localHeader(const Record& record) const
{
    std::uint64_t offset = record.localHeaderOffset;
    if (offset == overflowed) {
        // Only the values that overflowed stand in the ZIP64 field, in this order.
        const auto field = extraField(record.extra, zip64Field);
        if (!field)
            return std::nullopt;
        std::size_t at = 0;
        // The ZIP64 field holds the uncompressed size, then the compressed size, then the offset,
        // each present only when it overflowed. With both sizes overflowed, the offset is at byte
        // 16.
        at += record.uncompressedSize == overflowed ? 8 : 0;
        at += record.compressedSize == overflowed ? 8 : 0;
        if (at + 8 > field->size())
            return std::nullopt;
        offset = little(*field, at, 8);
    }
    // Only an offset that leads to a local header signature is returned.
    const std::string header = read(offset + shift_, 4);
    if (header.size() < 4 || little(header, 0, 4) != localHeaderSignature)
        return std::nullopt;
    return offset + shift_;
}

std::uint16_t ZipDirectory::localFlags(std::uint64_t localHeader) const
{
    // The flags are at byte 6 of a local header. A short read gives 0.
    const std::string flags = read(localHeader + 6, 2);
    return flags.size() < 2 ? 0 : static_cast<std::uint16_t>(little(flags, 0, 2));
}

void ZipDirectory::writeRecordFlags(const Record& record, std::uint16_t flags)
{
    // The flags are at byte 8 of a central directory record.
    write(record.position + 8, flags);
}

void ZipDirectory::writeLocalFlags(std::uint64_t localHeader, std::uint16_t flags)
{
    write(localHeader + 6, flags);
}

std::optional<std::uint16_t> ZipDirectory::aesMethod(const Record& record)
{
    // Vendor version (2 bytes), vendor "AE", strength (1 byte), the method (2 bytes).
    const auto field = extraField(record.extra, aesField);
    // The field needs at least 2 + 2 + 1 + 2 = 7 bytes, and "AE" at bytes 2 and 3.
    if (!field || field->size() < 7 || field->substr(2, 2) != "AE")
        return std::nullopt;
    // The inner method is at bytes 5 and 6.
    return static_cast<std::uint16_t>(little(*field, 5, 2));
}

} // namespace vantory
