/*
 * Builds a libarchive read handle for one file: it turns on every decompression filter plus the
 * ZIP, tar, GNU tar and raw formats, adds the passphrase when one is given, and opens the file.
 * opened() reports whether that open succeeded. The other queries read the open handle.
 */
#include "Converters/Archive/LibarchiveReader.h"

#include <archive.h>

#include <string_view>

namespace vantory {

void LibarchiveReader::Free::operator()(archive* reader) const
{
    archive_read_free(reader);
}

LibarchiveReader::LibarchiveReader(const std::filesystem::path& path, const std::string& password) : reader_(archive_read_new())
{
    // When archive_read_new returns null, opened_ stays false and nothing else is set up.
    if (!reader_)
        return;
    archive_read_support_filter_all(reader_.get());
    archive_read_support_format_zip(reader_.get());
    archive_read_support_format_tar(reader_.get());
    archive_read_support_format_gnutar(reader_.get());
    archive_read_support_format_raw(reader_.get());
    if (!password.empty())
        archive_read_add_passphrase(reader_.get(), password.c_str());
    constexpr std::size_t blockSize = 1 << 16;
    // Reads in blocks of 1 << 16 = 65536 bytes.
    opened_ = archive_read_open_filename(reader_.get(), path.c_str(), blockSize) == ARCHIVE_OK;
}

bool LibarchiveReader::decompresses() const
{
    // An uncompressed file still reports one filter whose code is ARCHIVE_FILTER_NONE, so the
    // count alone cannot tell.
    return archive_filter_count(reader_.get()) > 0 && archive_filter_code(reader_.get(), 0) != ARCHIVE_FILTER_NONE;
}

std::string LibarchiveReader::zipMethod(archive* reader)
{
    // libarchive names the format of each ZIP entry "ZIP 2.0 (deflation)".
    const char* name = archive_format_name(reader);
    // A null name reads as empty and ends in "".
    const std::string_view format = name ? name : "";
    // Example: "ZIP 2.0 (deflation)" gives open 8 and close 18, so substr(9, 9) yields
    // "deflation".
    const auto open = format.rfind('(');
    const auto close = format.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return "";
    return std::string(format.substr(open + 1, close - open - 1));
}

} // namespace vantory
