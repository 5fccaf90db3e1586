/*
 * Lists what an archive holds by reading only its headers through libarchive, turning each header
 * into an ArchiveEntry. After the last header, the format is fixed and ZIP entries are completed
 * in two steps. findAesMethods looks up each AES entry's inner method in the central directory by
 * the entry's stored name. Only after that does ZipNames::decoded replace the stored names, so the
 * lookup must run first. Any header error, or raw data with no decompression filter, gives no
 * listing at all.
 */
#include "Converters/Archive/ArchiveEntries.h"

#include "Converters/Archive/LibarchiveReader.h"
#include "Converters/Archive/ZipDirectory.h"
#include "Converters/Archive/ZipMethods.h"
#include "Converters/Archive/ZipNames.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <map>

namespace vantory {

namespace {

ArchiveEntry::Kind kindOf(archive_entry* entry)
{
    // Checked before the file type, so a hard link is reported as a hard link whatever file type
    // its header also carries.
    if (archive_entry_hardlink(entry))
        return ArchiveEntry::Kind::hardLink;
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG: return ArchiveEntry::Kind::file;
    case AE_IFDIR: return ArchiveEntry::Kind::folder;
    case AE_IFLNK: return ArchiveEntry::Kind::symbolicLink;
    default: return ArchiveEntry::Kind::other;
    }
}

ArchiveEntry entryFrom(archive* reader, archive_entry* entry, bool zip)
{
    const char* path = archive_entry_pathname(entry);
    const char* target = archive_entry_hardlink(entry) ? archive_entry_hardlink(entry) : archive_entry_symlink(entry);
    // A size that is unset or negative is recorded as 0.
    const auto size = archive_entry_size_is_set(entry) ? std::max<la_int64_t>(archive_entry_size(entry), 0) : 0;
    const std::string method = zip ? LibarchiveReader::zipMethod(reader) : "";
    // An AES entry's method is left empty here; findAesMethods fills it in later when the central
    // directory gives one.
    const bool aes = method == "aes";
    return {path ? path : "",
            kindOf(entry),
            target ? target : "",
            static_cast<std::uint64_t>(size),
            archive_entry_is_data_encrypted(entry) > 0,
            aes,
            aes ? "" : method};
}

// libarchive names an AES entry's method "aes"; the method inside stands in the entry's
// AES field, found here by the entry's stored name.
void findAesMethods(const std::filesystem::path& path, std::vector<ArchiveEntry>& entries)
{
    // Most archives have no AES entries, and for them the central directory is never opened.
    if (std::none_of(entries.begin(), entries.end(), [](const ArchiveEntry& entry) { return entry.aes; }))
        return;
    std::map<std::string, std::uint16_t> methods;
    try {
        ZipDirectory(path, ZipDirectory::Access::read).forEach([&](const ZipDirectory::Record& record) {
            if (const auto method = ZipDirectory::aesMethod(record))
                methods[record.name] = *method;
        });
    } catch (const std::exception&) {
        return; // left to libarchive to try
    }
    for (auto& entry : entries) {
        const auto method = methods.find(entry.path);
        // An AES entry whose name has no record keeps its empty method.
        if (entry.aes && method != methods.end())
            entry.method = ZipMethods::nameOf(method->second);
    }
}

ArchiveListing::Format formatOf(archive* reader)
{
    // The mask drops libarchive's variant bits, so every variant of ZIP counts as zip; every base
    // format other than ZIP or raw is reported as tar.
    switch (archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_ZIP: return ArchiveListing::Format::zip;
    case ARCHIVE_FORMAT_RAW: return ArchiveListing::Format::compressedFile;
    default: return ArchiveListing::Format::tar;
    }
}

} // namespace

std::optional<ArchiveListing> readArchiveEntries(const std::filesystem::path& path, const std::string& password)
{
    LibarchiveReader reader(path, password);
    if (!reader.opened())
        return std::nullopt;
    ArchiveListing listing;
    archive_entry* entry = nullptr;
    for (int status; (status = archive_read_next_header(reader.get(), &entry)) != ARCHIVE_EOF;) {
        // Warnings let reading go on; only failed or fatal statuses drop the whole listing.
        if (status < ARCHIVE_WARN)
            return std::nullopt;
        listing.format = formatOf(reader.get());
        // Raw data that no filter decompressed is no archive at all.
        if (listing.format == ArchiveListing::Format::compressedFile && !reader.decompresses())
            return std::nullopt;
        listing.entries.push_back(entryFrom(reader.get(), entry, listing.format == ArchiveListing::Format::zip));
    }
    // Set again here because an archive with no headers never enters the loop.
    listing.format = formatOf(reader.get());
    if (listing.format == ArchiveListing::Format::zip) {
        findAesMethods(path, listing.entries);
        std::vector<std::string> stored;
        stored.reserve(listing.entries.size());
        for (const auto& entry : listing.entries)
            stored.push_back(entry.path);
        auto names = ZipNames::decoded(stored);
        // Names are decoded all together and written back by index, so entries[i] gets the decoded
        // form of its own stored name.
        for (std::size_t i = 0; i < names.size(); ++i)
            listing.entries[i].path = std::move(names[i]);
    }
    return listing;
}

} // namespace vantory
