#include "Platform/ArchiveProbe.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace vantory {

namespace {

struct ReaderFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};

} // namespace

bool zipNeedsPassword(const std::filesystem::path& archive)
{
    const std::unique_ptr<::archive, ReaderFree> reader(archive_read_new());
    if (!reader)
        return false;
    archive_read_support_format_zip(reader.get());
    constexpr std::size_t blockSize = 1 << 16;
    if (archive_read_open_filename(reader.get(), archive.c_str(), blockSize) != ARCHIVE_OK)
        return false;
    archive_entry* entry = nullptr;
    // A name that cannot be shown in this locale is only a warning: the flags still read.
    for (int status; (status = archive_read_next_header(reader.get(), &entry)) >= ARCHIVE_WARN && status != ARCHIVE_EOF;)
        if (archive_entry_is_data_encrypted(entry) > 0 || archive_entry_is_metadata_encrypted(entry) > 0)
            return true;
    return false;
}

} // namespace vantory
