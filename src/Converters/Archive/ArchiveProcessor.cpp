#include "Converters/Archive/ArchiveProcessor.h"

#include "Converters/Archive/ArchivePasswordDialogue.h"
#include "Converters/Archive/ArchiveTools.h"
#include "Converters/Archive/UnreadableItems.h"
#include "Converters/Archive/ZipUtf8Names.h"
#include "Converters/ConversionCancelled.h"
#include "Converters/ConversionError.h"
#include "Converters/LibraryErrors.h"
#include "Converters/OutputNaming.h"
#include "Converters/RowAdapters.h"
#include "Models/ActionIds.h"
#include "Platform/ArchiveToolArguments.h"
#include "Platform/PathNames.h"
#include "Platform/PlatformError.h"
#include "Platform/ProcessRunner.h"

#include <algorithm>
#include <array>
#include <map>
#include <system_error>

namespace vantory::ArchiveProcessor {

namespace fs = std::filesystem;

namespace {

const char* const compressionFailed = "ZIP compression failed";

// The archive being built; removed when the operation leaves before `keep`.
class ArchiveUnderConstruction {
public:
    explicit ArchiveUnderConstruction(fs::path archive) : archive_(std::move(archive)) { }
    ~ArchiveUnderConstruction()
    {
        if (!kept_) {
            std::error_code ignored;
            fs::remove(archive_, ignored);
        }
    }
    ArchiveUnderConstruction(const ArchiveUnderConstruction&) = delete;
    ArchiveUnderConstruction& operator=(const ArchiveUnderConstruction&) = delete;

    const fs::path& path() const { return archive_; }
    void keep() { kept_ = true; }

private:
    fs::path archive_;
    bool kept_ = false;
};

fs::path inputPath(const fs::path& url)
{
    return fs::absolute(withoutTrailingSlash(url)).lexically_normal();
}

// Every input enters the archive under its own name, so two inputs of one name from
// different folders would land on the same entries, the later silently replacing the
// earlier.
void refuseNameClashes(const std::vector<fs::path>& urls)
{
    std::map<std::string, fs::path> inputsByName;
    for (const auto& url : urls) {
        const fs::path input = inputPath(url);
        const std::string name = lastPathComponent(input);
        const auto [known, inserted] = inputsByName.emplace(name, input);
        if (!inserted && known->second != input)
            throw PlatformError("Two of the items are named \u201C" + name
                                + "\u201D and an archive can hold only one of them. Rename one and try again.");
    }
}

// What zip cannot read would otherwise fail the whole archive without saying which it was.
void refuseUnreadableInputs(const std::vector<fs::path>& urls)
{
    for (const auto& url : urls)
        refuseUnreadableItems(inputPath(url));
}

// zip creates the archive, but not the folder that holds it.
fs::path archiveFor(const std::vector<fs::path>& urls, const fs::path& outputFolder)
{
    const std::string stem = urls.size() == 1 ? OutputNaming::stem(urls.front()) : "archive";
    fs::create_directories(outputFolder);
    return OutputNaming::uniqueURL(fs::absolute(outputFolder), stem, "zip");
}

void runZip(const fs::path& dropped, const fs::path& folder, std::vector<std::string> arguments, const std::stop_token& stop)
{
    ProcessOptions options;
    options.workingDirectory = folder.string();
    options.stop = stop;
    if (!ArchiveTools::run(ToolPaths::current().zip, arguments, options).succeeded())
        throw ConversionError::exportFailed(dropped, compressionFailed);
}

// -nw: a name is a name, never a wildcard pattern. -y: links are stored as links, never
// followed, so a link loop or a link to "/" cannot make the archive endless.
std::vector<std::string> zipArguments(const fs::path& archive, bool recursive, bool linksAsLinks)
{
    std::vector<std::string> arguments = {"-q", "-nw"};
    if (recursive)
        arguments.push_back("-r");
    if (linksAsLinks)
        arguments.push_back("-y");
    arguments.push_back(archive.string());
    return arguments;
}

// Past this many names, a folder's items go to zip in several runs.
constexpr std::size_t namesPerRun = 1000;

// The folder's own entry, under the link's name and with the folder's attributes, then
// its items through the link: only the dropped link is followed, the links within stay links.
void compressLinkedFolder(const fs::path& dropped, const fs::path& link, const fs::path& archive, const std::stop_token& stop)
{
    const std::string name = link.filename().string();
    auto folderEntry = zipArguments(archive, false, false);
    folderEntry.push_back(ArchiveToolArguments::zipEntry(name));
    runZip(dropped, link.parent_path(), folderEntry, stop);

    std::vector<std::string> items;
    for (const auto& item : fs::directory_iterator(link))
        items.push_back(ArchiveToolArguments::zipEntry(name + "/" + item.path().filename().string()));
    for (std::size_t first = 0; first < items.size(); first += namesPerRun) {
        auto arguments = zipArguments(archive, true, true);
        const auto end = items.begin() + static_cast<std::ptrdiff_t>(std::min(items.size(), first + namesPerRun));
        arguments.insert(arguments.end(), items.begin() + static_cast<std::ptrdiff_t>(first), end);
        runZip(dropped, link.parent_path(), arguments, stop);
    }
}

// A dropped link is followed, since the user dropped it for what it points to; a
// dangling one has nothing to archive.
void compressDroppedLink(const fs::path& dropped, const fs::path& link, const fs::path& archive, const std::stop_token& stop)
{
    std::error_code error;
    const auto target = fs::status(link, error);
    if (!fs::exists(target))
        throw PlatformError("\u201C" + link.filename().string() + "\u201D is a link to \u201C" + fs::read_symlink(link).string()
                            + "\u201D, which does not exist, so there is nothing to archive.");
    if (fs::is_directory(target)) {
        compressLinkedFolder(dropped, link, archive, stop);
        return;
    }
    auto arguments = zipArguments(archive, false, false);
    arguments.push_back(ArchiveToolArguments::zipEntry(link.filename().string()));
    runZip(dropped, link.parent_path(), arguments, stop);
}

// zip runs in each input's parent folder, adding to the same archive.
void compressToZipAt(const std::vector<fs::path>& urls, const fs::path& archive, const std::stop_token& stop)
{
    for (const auto& url : urls) {
        throwIfStopped(stop);
        const fs::path input = inputPath(url);
        const auto status = fs::symlink_status(input);
        if (!fs::exists(status))
            throw ConversionError::exportFailed(url, compressionFailed);
        if (fs::is_symlink(status)) {
            compressDroppedLink(url, input, archive, stop);
            continue;
        }
        auto arguments = zipArguments(archive, fs::is_directory(status), true);
        arguments.push_back(ArchiveToolArguments::zipEntry(input.filename().string()));
        runZip(url, input.parent_path(), arguments, stop);
    }
}

void refuseUntypablePassword(const std::string& password)
{
    if (password.size() > ArchiveTools::longestTypedPassword)
        throw PlatformError("The password is too long: an archive password can have at most 80 bytes.");
    if (!ArchiveTools::canBeTyped(password))
        throw PlatformError("The password contains control characters, which an archive password cannot hold.");
}

void encrypt(const fs::path& archive, const std::string& password, const std::stop_token& stop)
{
    using namespace ArchivePasswordDialogue;
    const auto result = ArchiveTools::runDialogue(
        encryptScript(),
        {{toolVariable, ToolPaths::current().zipcloak}, {archiveVariable, archive.string()}, {passwordVariable, password}}, stop);
    if (!result.succeeded())
        throw ConversionError::encryptionFailed();
}

// unzip's exit status when the entries need a password, and when their content fails its
// check (a damaged archive, or a wrong password that passed the one-byte password check).
constexpr int unzipPasswordExitStatus = 82;
constexpr bool unzipContentCheckFailed(int exitStatus)
{
    return exitStatus == 1 || exitStatus == 2;
}

// Traditional ZIP encryption checks a password against one byte of each entry's header, so
// one wrong password in 256 passes that check and fails only on the entry's content, as a
// damaged archive does. An encrypted archive does not test sound without its password:
// unzip says 82, or 1 or 2 when a wrong password passed the check. Only an archive of empty
// entries can pass with a wrong password, so a pass is tried again with other wrong ones
// before it counts.
constexpr std::array<const char*, 4> wrongPasswordsToTry{"", "1", "2", "3"};

void verifyEncrypted(const fs::path& archive, const std::stop_token& stop)
{
    const ArchiveToolArguments::UnzipArchivePath unzipPath(archive);
    for (const char* wrongPassword : wrongPasswordsToTry) {
        const auto result = ArchiveTools::run(ToolPaths::current().unzip, {"-t", "-P", wrongPassword, unzipPath.argument()},
                                              stop);
        if (result.killedBySignal)
            break;
        if (result.exitStatus == unzipPasswordExitStatus || unzipContentCheckFailed(result.exitStatus))
            return;
        if (result.exitStatus != 0)
            break;
    }
    throw ConversionError::encryptionFailed();
}

} // namespace

void compressToZip(const std::vector<fs::path>& urls, const fs::path& outputFolder, std::stop_token stop)
{
    if (urls.empty())
        return;
    translatingLibraryErrors(urls.front(), [&] {
        refuseNameClashes(urls);
        refuseUnreadableInputs(urls);
        ArchiveUnderConstruction archive(archiveFor(urls, outputFolder));
        compressToZipAt(urls, archive.path(), stop);
        markUtf8Names(archive.path());
        throwIfStopped(stop);
        archive.keep();
    });
}

void compressToZipWithPassword(const std::vector<fs::path>& urls, const std::string& password, const fs::path& outputFolder,
                               std::stop_token stop)
{
    if (urls.empty())
        return;
    translatingLibraryErrors(urls.front(), [&] {
        refuseUntypablePassword(password);
        refuseNameClashes(urls);
        refuseUnreadableInputs(urls);
        ArchiveUnderConstruction archive(archiveFor(urls, outputFolder));
        compressToZipAt(urls, archive.path(), stop);
        encrypt(archive.path(), password, stop);
        markUtf8Names(archive.path()); // zipcloak writes the local headers anew
        verifyEncrypted(archive.path(), stop);
        throwIfStopped(stop);
        archive.keep();
    });
}

DispatchTable rows()
{
    return {
        .fileOperations =
            {
                {ActionIds::extractArchive, serialRow(extractArchive)},
                {ActionIds::unlockExtractZip, serialRow(extractArchiveWithPassword)},
                // Reached by ConversionRouter::runAction only: a batch sends both ids down the whole-batch path.
                {ActionIds::compressZip,
                 {Lane::serial, [](const FileJob& job) { compressToZip({job.url}, job.outputFolder, job.stop); }}},
                {ActionIds::compressZipWithPassword,
                 {Lane::serial,
                  [](const FileJob& job) { compressToZipWithPassword({job.url}, job.password, job.outputFolder, job.stop); }}},
            },
        .wholeBatchOperations = {
            {ActionIds::compressZip, wholeBatchRow(compressToZip)},
            {ActionIds::compressZipWithPassword, wholeBatchRow(compressToZipWithPassword)},
        }};
}

} // namespace vantory::ArchiveProcessor
