/*
 * Sets the ZIP format's UTF-8 flag on entries whose stored names are valid UTF-8 and contain a
 * byte at or above 0x80. It walks the central directory and patches the flag in both the record
 * and its local header, in place.
 */
#include "Converters/Archive/ZipUtf8Names.h"

#include "Converters/Archive/ZipDirectory.h"
#include "Platform/Utf8Text.h"

#include <algorithm>

namespace vantory {

namespace {

constexpr std::uint16_t utf8Flag = 1 << 11;

bool beyondAscii(const std::string& name)
{
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

void markUtf8Names(const std::filesystem::path& archive)
{
    ZipDirectory directory(archive, ZipDirectory::Access::readWrite);
    directory.forEach([&](const ZipDirectory::Record& record) {
        // Entries that are already flagged, names that are pure ASCII, and names that are not
        // valid UTF-8 all keep their flags.
        if ((record.flags & utf8Flag) || !beyondAscii(record.name) || !isValidUTF8(record.name))
            return;
        const auto local = directory.localHeader(record);
        // An entry whose local header cannot be found is skipped, and neither of its flags is
        // written.
        if (!local)
            return;
        directory.writeLocalFlags(*local, directory.localFlags(*local) | utf8Flag);
        directory.writeRecordFlags(record, record.flags | utf8Flag);
    });
}

} // namespace vantory
