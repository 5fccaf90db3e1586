// The extracting operations of the archive processor (ArchiveProcessor.h).
//
// ZIP archives go to unzip where it reads them as they are meant; libarchive stands in
// where it does not: a method unzip cannot read (WinZip AES, LZMA, PPMd, xz), a password
// it cannot take, names it would write other than as the archive means them (beyond
// ASCII, control characters), and entries unzip left out. Either way an extraction
// succeeds only when every entry of the archive was written, and what was written is
// checked before it reaches the output folder.
#include "Converters/Archive/ArchiveProcessor.h"

#include "Converters/Archive/ArchiveEntries.h"
#include "Converters/Archive/ArchiveMessages.h"
#include "Converters/Archive/ArchivePasswordDialogue.h"
#include "Converters/Archive/ArchiveTools.h"
#include "Converters/Archive/EscapingEntries.h"
#include "Converters/Archive/ExtractionSpace.h"
#include "Converters/Archive/ExtractionStaging.h"
#include "Converters/Archive/LibraryExtraction.h"
#include "Converters/Archive/ZipMethods.h"
#include "Converters/ConversionCancelled.h"
#include "Converters/ConversionError.h"
#include "Converters/LibraryErrors.h"
#include "Platform/ArchiveToolArguments.h"
#include "Platform/FreeSpace.h"
#include "Platform/PathNames.h"
#include "Platform/PlatformError.h"
#include "Platform/ProcessRunner.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace vantory::ArchiveProcessor {

namespace fs = std::filesystem;

namespace {

const char* const extractionFailed = "Failed to extract archive";

// unzip's exit statuses: warnings only (such as names with backslashes, or bytes before
// the archive as in a self-extracting one), and a method or encryption it cannot read.
constexpr int unzipWarnings = 1;
constexpr int unzipCannotRead = 81;

// What must hold before anything is extracted. An archive libarchive cannot list passes:
// the extracted tree is checked all the same, and the tool's writing is watched.
std::optional<ArchiveListing> checkBeforeExtracting(const fs::path& url, const std::string& password,
                                                    const fs::path& outputFolder)
{
    auto listing = readArchiveEntries(url, password);
    if (!listing)
        return std::nullopt;
    if (listing->entries.empty())
        throw ArchiveMessages::emptyArchive(url);
    refuseEntriesWritingOutside(url, listing->entries);
    refuseWhatCannotFit(listing->entries, outputFolder);
    return listing;
}

// The listing of a ZIP archive; none for a file named like one that holds something else,
// which is left to unzip to turn down.
std::optional<ArchiveListing> checkZipBeforeExtracting(const fs::path& url, const std::string& password,
                                                       const fs::path& outputFolder)
{
    auto listing = checkBeforeExtracting(url, password, outputFolder);
    if (listing && listing->format != ArchiveListing::Format::zip)
        return std::nullopt;
    return listing;
}

// unzip writes names beyond ASCII as their stored bytes (or worse, read as code page 437
// and turned into Latin-1), and leaves control characters out.
bool unzipWritesAsMeant(const std::string& name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// Who extracts a ZIP archive, and whether what unzip writes must bear the names as meant.
struct Plan {
    bool byLibrary = false;
    bool namesAsMeant = true;
};

// unzip where it reads every entry, writes every name as meant and takes the password;
// libarchive where it reads every entry; unzip again where only unzip reads them all (its
// names then go unchecked). Throws, naming the entry, when neither can read it all.
Plan planFor(const fs::path& url, const std::optional<ArchiveListing>& listing, const std::string& password)
{
    if (!listing)
        return {};
    const auto& entries = listing->entries;
    const auto firstWhere = [&](bool (*test)(const ArchiveEntry&)) { return std::find_if(entries.begin(), entries.end(), test); };
    const auto unreadable = firstWhere(
        [](const ArchiveEntry& entry) { return !ZipMethods::unzipReads(entry) && !ZipMethods::libraryReads(entry); });
    if (unreadable != entries.end())
        throw ArchiveMessages::unreadableMethod(url, unreadable->path, ZipMethods::displayName(unreadable->method),
                                                unreadable->encrypted);
    const auto notForUnzip = firstWhere([](const ArchiveEntry& entry) { return !ZipMethods::unzipReads(entry); });
    const auto notForLibrary = firstWhere([](const ArchiveEntry& entry) { return !ZipMethods::libraryReads(entry); });
    const bool namesAsMeant = std::all_of(entries.begin(), entries.end(),
                                          [](const ArchiveEntry& entry) { return unzipWritesAsMeant(entry.path); });
    if (notForUnzip == entries.end() && ArchiveTools::canBeTyped(password))
        return {!namesAsMeant && notForLibrary == entries.end(), namesAsMeant};
    if (notForLibrary == entries.end())
        return {true, true};
    if (notForUnzip == entries.end())
        throw ArchiveMessages::untypablePassword(url, notForLibrary->path, ZipMethods::displayName(notForLibrary->method));
    throw ArchiveMessages::unreadableMethod(url, notForLibrary->path, ZipMethods::displayName(notForLibrary->method),
                                            notForLibrary->encrypted);
}

bool anyEncrypted(const ArchiveListing& listing)
{
    return std::any_of(listing.entries.begin(), listing.entries.end(), [](const ArchiveEntry& entry) { return entry.encrypted; });
}

// Ends a tool, or libarchive, when the volume runs short of space: an archive can hold
// more than it states, and other programs write to the volume too.
void watchingSpace(const ExtractionStaging& staging, std::stop_token stop, const std::function<void(std::stop_token)>& extract)
{
    const FreeSpace::Watch watch(staging.path(), std::move(stop));
    try {
        extract(watch.stopToken());
    } catch (const ConversionCancelled&) {
        if (watch.ranShort())
            throw PlatformError(FreeSpace::notEnoughMessage);
        throw;
    }
}

ProcessResult runExtracting(const ExtractionStaging& staging, const std::string& tool, const std::vector<std::string>& arguments,
                            ProcessOptions options)
{
    ProcessResult result;
    watchingSpace(staging, options.stop, [&](std::stop_token watched) {
        throwIfStopped(watched);
        options.stop = std::move(watched);
        result = ArchiveTools::run(tool, arguments, options);
        if (!result.succeeded() && options.stop.stop_requested())
            throw ConversionCancelled{};
    });
    return result;
}

void extractWithLibrary(const fs::path& url, const ArchiveListing& listing, const std::string& password,
                        const ExtractionStaging& staging, std::stop_token stop)
{
    watchingSpace(staging, std::move(stop), [&](std::stop_token watched) {
        LibraryExtraction::extract(url, listing, password, staging.path(), std::move(watched));
    });
}

// What unzip's run means. Its warnings are no failure when every entry was written; an
// entry it left out or wrote under another name (a backslash in a name it takes as is),
// or a method it says it cannot read, has libarchive extract the archive instead.
// `failure` is the error of any other exit status.
void settleUnzip(const fs::path& url, const std::optional<ArchiveListing>& listing, const Plan& plan, const ProcessResult& result,
                 ExtractionStaging& staging, const std::string& password, const std::stop_token& stop,
                 const std::function<ConversionError()>& failure)
{
    const bool finished = !result.killedBySignal && (result.exitStatus == 0 || result.exitStatus == unzipWarnings);
    const bool cannotRead = !result.killedBySignal && result.exitStatus == unzipCannotRead;
    if (!listing || !plan.namesAsMeant) {
        if (result.succeeded() || (listing && finished))
            return;
        throw failure();
    }
    if (!finished && !cannotRead)
        throw failure();
    if (finished && (staging.isEmpty() || !staging.firstMissing(listing->entries)))
        return; // an empty folder is reported when it is published
    staging.clear();
    extractWithLibrary(url, *listing, password, staging, stop);
    if (const auto missing = staging.firstMissing(listing->entries))
        throw ConversionError::exportFailed(url,
                                            std::string(extractionFailed) + " (\u201C" + *missing + "\u201D was not written)");
}

// A single compressed file comes out under its own name less the compression's extension.
ArchiveListing decompressionPlan(const fs::path& url, ArchiveListing listing)
{
    const std::string name = nameWithoutExtension(url);
    listing.entries.resize(1);
    listing.entries.front().path = name.empty() ? lastPathComponent(url) : name;
    return listing;
}

} // namespace

void extractArchive(const fs::path& url, const fs::path& outputFolder, std::stop_token stop)
{
    if (lowercased(pathExtension(url)) == "zip")
        extractZipArchive(url, outputFolder, stop);
    else
        extractTarArchive(url, outputFolder, stop);
}

void extractZipArchive(const fs::path& url, const fs::path& outputFolder, std::stop_token stop)
{
    translatingLibraryErrors(url, [&] {
        const auto listing = checkZipBeforeExtracting(url, "", outputFolder);
        if (listing && anyEncrypted(*listing))
            throw ArchiveMessages::needsPassword(url);
        const Plan plan = planFor(url, listing, "");
        ExtractionStaging staging(outputFolder, stop);
        if (plan.byLibrary) {
            extractWithLibrary(url, *listing, "", staging, stop);
        } else {
            const ArchiveToolArguments::UnzipArchivePath unzipPath(url);
            const auto result = runExtracting(staging, ToolPaths::current().unzip,
                                              {"-o", "-q", unzipPath.argument(), "-d", staging.path().string()},
                                              ArchiveTools::stoppedBy(stop));
            settleUnzip(url, listing, plan, result, staging, "", stop,
                        [&] { return ConversionError::exportFailed(url, extractionFailed); });
        }
        staging.publish(url);
    });
}

void extractTarArchive(const fs::path& url, const fs::path& outputFolder, std::stop_token stop)
{
    translatingLibraryErrors(url, [&] {
        const auto listing = checkBeforeExtracting(url, "", outputFolder);
        ExtractionStaging staging(outputFolder, stop);
        if (listing && listing->format == ArchiveListing::Format::compressedFile) {
            extractWithLibrary(url, decompressionPlan(url, *listing), "", staging, stop);
        } else {
            // Extracted files belong to whoever extracts them, with that user's umask, and a
            // name with a colon is a local file, not a remote host.
            const auto result = runExtracting(staging, ToolPaths::current().tar,
                                              {"-xf", fs::absolute(url).string(), "-C", staging.path().string(),
                                               "--no-same-owner", "--no-same-permissions", "--force-local"},
                                              ArchiveTools::stoppedBy(stop));
            if (!result.succeeded())
                throw ConversionError::exportFailed(url, extractionFailed);
        }
        staging.publish(url);
    });
}

void extractArchiveWithPassword(const fs::path& url, const std::string& password, const fs::path& outputFolder,
                                std::stop_token stop)
{
    using namespace ArchivePasswordDialogue;
    translatingLibraryErrors(url, [&] {
        const auto listing = checkZipBeforeExtracting(url, password, outputFolder);
        if (!listing && !ArchiveTools::canBeTyped(password)) // only unzip could try, and it cannot take this password
            throw ConversionError::incorrectPassword();
        const Plan plan = planFor(url, listing, password);
        ExtractionStaging staging(outputFolder, stop);
        if (plan.byLibrary) {
            extractWithLibrary(url, *listing, password, staging, stop);
        } else {
            const ArchiveToolArguments::UnzipArchivePath unzipPath(url);
            const auto result = runExtracting(staging, ToolPaths::current().expect, {"-c", extractScript()},
                                              ArchiveTools::dialogueOptions({{toolVariable, ToolPaths::current().unzip},
                                                                             {archiveVariable, unzipPath.argument()},
                                                                             {destinationVariable, staging.path().string()},
                                                                             {passwordVariable, password}},
                                                                            stop));
            if (!result.killedBySignal && result.exitStatus == passwordRejectedStatus)
                throw ConversionError::incorrectPassword();
            settleUnzip(url, listing, plan, result, staging, password, stop, [&] {
                return ConversionError::exportFailed(url, std::string(extractionFailed) + " (" + ArchiveTools::statusText(result)
                                                              + ")");
            });
        }
        staging.publish(url);
    });
}

bool testPassword(const fs::path& url, const std::string& password)
{
    using namespace ArchivePasswordDialogue;
    try {
        auto listing = readArchiveEntries(url, "");
        if (listing && listing->format != ArchiveListing::Format::zip)
            listing.reset();
        const auto unzipCannotTest = [&] {
            return !ArchiveTools::canBeTyped(password)
                   || std::any_of(listing->entries.begin(), listing->entries.end(),
                                  [](const ArchiveEntry& entry) { return !ZipMethods::unzipReads(entry); });
        };
        if (listing && unzipCannotTest())
            return LibraryExtraction::test(url, password);
        if (!ArchiveTools::canBeTyped(password))
            return false;
        const ArchiveToolArguments::UnzipArchivePath unzipPath(url);
        const auto result = ArchiveTools::runDialogue(
            testScript(),
            {{toolVariable, ToolPaths::current().unzip}, {archiveVariable, unzipPath.argument()}, {passwordVariable, password}});
        if (result.killedBySignal)
            return false;
        // Warnings alone (bytes before the archive, backslashes in names) fail no test.
        return result.exitStatus == 0 || (listing && result.exitStatus == unzipWarnings);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace vantory::ArchiveProcessor
