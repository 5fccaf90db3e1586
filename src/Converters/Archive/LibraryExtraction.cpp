/*
 * Extracts or tests an archive through libarchive. A LibarchiveReader yields headers in archive
 * order, and each one is matched by index to the ArchiveListing entry approved earlier. The entry
 * is renamed to that entry's path under the canonical folder, then streamed block by block into a
 * libarchive disk writer. Read and write failures become the project's error types, judged by
 * libarchive's message text or by errno. test reads and discards every entry's data and reports
 * only whether each entry reached its end cleanly.
 */
#include "Converters/Archive/LibraryExtraction.h"

#include "Converters/Archive/ArchiveMessages.h"
#include "Converters/Archive/LibarchiveReader.h"
#include "Converters/Archive/ZipMethods.h"
#include "Converters/ConversionCancelled.h"
#include "Converters/ConversionError.h"
#include "Platform/FreeSpace.h"
#include "Platform/PlatformError.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <memory>
#include <string_view>

namespace vantory::LibraryExtraction {

namespace fs = std::filesystem;

namespace {

// Deleter so the unique_ptr frees the writer with archive_write_free.
struct WriterFree {
    void operator()(archive* writer) const { archive_write_free(writer); }
};
using DiskWriter = std::unique_ptr<archive, WriterFree>;

std::string errorOf(archive* handle)
{
    const char* message = archive_error_string(handle);
    // libarchive may have no message set, and a fixed text keeps the thrown messages readable.
    return message ? message : "unknown error";
}

// Links inside the folder are written through as the archive has them (the checks before
// extraction have made sure that nothing leads out); a name never climbs out; what stands
// at an entry's name is replaced, never written through.
DiskWriter diskWriter()
{
    DiskWriter writer(archive_write_disk_new());
    // A null handle from archive_write_disk_new is treated as out of memory.
    if (!writer)
        throw std::bad_alloc();
    // TIME restores stored times. UNLINK removes whatever stands at a name before writing.
    // SECURE_NODOTDOT refuses names containing "..".
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_UNLINK | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    return writer;
}

// libarchive says so in its own words; there is no code to tell them apart.
bool isPasswordProblem(std::string_view message)
{
    // Leaving off the first letter matches both "Passphrase" and "passphrase".
    return message.find("assphrase") != std::string_view::npos;
}

bool isUnreadableMethod(std::string_view message)
{
    return message.starts_with("Unsupported") || message.find("not supported") != std::string_view::npos;
}

[[noreturn]] void throwReadFailure(archive* reader, const fs::path& archive, const ArchiveEntry& entry,
                                   const std::string& password)
{
    const std::string message = errorOf(reader);
    // The same libarchive message means "a password is needed" when none was given and "wrong
    // password" when one was.
    if (isPasswordProblem(message)) {
        if (password.empty())
            throw ArchiveMessages::needsPassword(archive);
        throw ConversionError::incorrectPassword();
    }
    if (isUnreadableMethod(message))
        throw ArchiveMessages::unreadableMethod(archive, entry.path, ZipMethods::displayName(entry.method), entry.encrypted);
    throw ConversionError::exportFailed(archive, "Failed to extract archive (" + entry.path + ": " + message + ")");
}

[[noreturn]] void throwWriteFailure(archive* writer, const fs::path& path)
{
    // archive_errno holds the system error of the last failure. It is 0 or below when libarchive
    // set only its own message, which then falls to the generic text below.
    const int error = archive_errno(writer);
    // A full volume or an exhausted quota both get the same disk-space message.
    if (error == ENOSPC || error == EDQUOT)
        throw PlatformError(FreeSpace::notEnoughMessage);
    if (error > 0)
        throw PlatformError::fromErrno(error, path);
    throw PlatformError("\u201C" + path.filename().string() + "\u201D could not be written: " + errorOf(writer) + ".");
}

void copyContent(archive* reader, archive* writer, const fs::path& archive, const ArchiveEntry& entry, const fs::path& target,
                 const std::string& password, const std::stop_token& stop)
{
    for (;;) {
        // Cancellation is checked before every block, so a large entry can be stopped partway
        // through.
        throwIfStopped(stop);
        const void* block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            return;
        // ARCHIVE_WARN still counts as success. Only FAILED and FATAL, which lie below it, throw.
        if (status < ARCHIVE_WARN)
            throwReadFailure(reader, archive, entry, password);
        // The block's offset is passed on, so content with holes lands at the right place in the
        // file.
        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN)
            throwWriteFailure(writer, target);
    }
}

} // namespace

void extract(const fs::path& archive, const ArchiveListing& listing, const std::string& password, const fs::path& folder,
             std::stop_token stop)
{
    LibarchiveReader reader(archive, password);
    if (!reader.opened())
        throw ConversionError::exportFailed(archive, "Failed to extract archive (" + errorOf(reader.get()) + ")");
    const DiskWriter writer = diskWriter();
    // fs::canonical throws when the folder does not exist. It resolves links, so every target is
    // built under a real path.
    const fs::path root = fs::canonical(folder);
    archive_entry* entry = nullptr;
    for (std::size_t index = 0;; ++index) {
        throwIfStopped(stop);
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        // A header beyond the listing's count has no approved name, so it is reported as damage
        // rather than written under the archive's own name.
        if (status < ARCHIVE_WARN || index >= listing.entries.size())
            throw ConversionError::exportFailed(archive, "Failed to extract archive (" + errorOf(reader.get()) + ")");
        const ArchiveEntry& planned = listing.entries[index];
        if (planned.kind != ArchiveEntry::Kind::file && planned.kind != ArchiveEntry::Kind::folder
            && planned.kind != ArchiveEntry::Kind::symbolicLink)
            throw ConversionError::exportFailed(archive, "Failed to extract archive (\"" + planned.path
                                                             + "\" is not a file, a folder or a link)");
        // Example: root "/tmp/x" and planned.path "docs/./a.txt" give "/tmp/x/docs/a.txt".
        const fs::path target = (root / planned.path).lexically_normal();
        // Replacing the stored name makes the writer use the name the checks saw, not the
        // archive's own bytes.
        archive_entry_copy_pathname(entry, target.c_str());
        // An entry read through the raw format is made a regular file with mode 0644 (owner
        // read-write, others read) before it is written.
        if (listing.format == ArchiveListing::Format::compressedFile) {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
        }
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            throwWriteFailure(writer.get(), target);
        // The content must follow write_header and come before write_finish_entry for each entry.
        copyContent(reader.get(), writer.get(), archive, planned, target, password, stop);
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            throwWriteFailure(writer.get(), target);
    }
    // Folders get their times and permissions last, once nothing more is written into them.
    if (archive_write_close(writer.get()) < ARCHIVE_WARN)
        throwWriteFailure(writer.get(), root);
}

bool test(const fs::path& archive, const std::string& password)
{
    try {
        // Anything the reader's construction throws is caught below and turns into false.
        LibarchiveReader reader(archive, password);
        if (!reader.opened())
            return false;
        archive_entry* entry = nullptr;
        for (int status; (status = archive_read_next_header(reader.get(), &entry)) != ARCHIVE_EOF;) {
            if (status < ARCHIVE_WARN)
                return false;
            const void* block = nullptr;
            std::size_t size = 0;
            la_int64_t offset = 0;
            // Drains the entry's data, where OK and WARN keep reading. Only EOF shows that the
            // data was fully decrypted, decompressed and checked.
            int read;
            while ((read = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK || read == ARCHIVE_WARN) {
            }
            // Any other status, such as a failed decryption or checksum, means the archive does
            // not test sound.
            if (read != ARCHIVE_EOF)
                return false;
        }
        return true;
    } catch (const std::exception&) {
        // Any std::exception yields false, which keeps the promise never to throw.
        return false;
    }
}

} // namespace vantory::LibraryExtraction
