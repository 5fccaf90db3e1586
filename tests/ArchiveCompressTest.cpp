/*
 * Runs ArchiveProcessor::compressToZip and compressToZipWithPassword on real temporary folders,
 * then reads the result back to check the archive's name, its entries, its UTF-8 name flags and
 * the kind of each entry. The archive is read back through fixture helpers and small Python
 * scripts. Several tests use ToolPathsOverride to put a shell script in place of zip, either to
 * log the arguments it receives or to force a failure. Each of those tests then confirms that no
 * archive is left in the output folder. Error paths are checked by catching PlatformError or
 * ConversionError and matching the message text. One test calls markUtf8Names directly on an
 * archive with more than 65,535 entries.
 */
#include "Converters/Archive/ArchiveProcessor.h"
#include "Converters/Archive/ZipUtf8Names.h"
#include "Converters/ConversionError.h"
#include "Platform/PlatformError.h"
#include "support/ArchiveFixtures.h"

#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vantory;
using namespace vantory::test;
namespace fs = std::filesystem;

namespace {

// Returns the one archive in the folder and records a non-fatal failure when there are none or
// several. With none it returns an empty path, so later checks fail rather than crash. With
// several it takes the first.
fs::path onlyZipIn(const fs::path& folder)
{
    const auto zips = zipsIn(folder);
    EXPECT_EQ(zips.size(), 1u);
    return zips.empty() ? fs::path() : zips.front();
}

// True when the file name is the stem, an underscore, eight lowercase hex digits and ".zip". For
// stem "plain" and name "plain_0a1b2c3d.zip", the prefix test passes and the regex is matched
// against "_0a1b2c3d.zip". The starts_with test guarantees that substr drops exactly the stem.
bool namedLike(const fs::path& archive, const std::string& stem)
{
    const std::string name = archive.filename().string();
    return name.starts_with(stem + "_") && std::regex_match(name.substr(stem.size()), std::regex("_[0-9a-f]{8}\\.zip"));
}

} // namespace

TEST(ArchiveCompress, OneFileKeepsItsNameWhateverCharactersItHolds)
{
    // The names hold spaces, brackets, braces and shell wildcards, and some look like options
    // ("--", "-r"). Each must reach the archive as a file name, never as a flag or pattern for
    // zip.
    for (const std::string name :
         {"plain.txt", "with space.txt", "brackets [1] {x}.txt", "-dash.txt", "star*?$;.txt", "--", "-r"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        const auto file = dir.write("in/" + name, "content of " + name);
        ArchiveProcessor::compressToZip({file}, dir / "out");
        const auto archive = onlyZipIn(dir / "out");
        // The archive takes the input's stem, so "with space.txt" gives "with space_" plus eight
        // hex digits. "--" and "-r" have no dot, so their stem is the whole name.
        EXPECT_TRUE(namedLike(archive, fs::path(name).stem().string())) << archive;
        EXPECT_EQ(zipEntries(archive), std::vector<std::string>{name});
        EXPECT_EQ(unzipTestStatus(archive, ""), 0);
    }
}

TEST(ArchiveCompress, FolderEntersRecursivelyUnderItsOwnName)
{
    TempDir dir;
    dir.write("in/My Photos [2024]/b.txt", "b");
    dir.write("in/My Photos [2024]/sub/a.txt", "a");
    // A trailing slash names the same folder.
    ArchiveProcessor::compressToZip({(dir / "in/My Photos [2024]").string() + "/"}, dir / "out");
    const auto archive = onlyZipIn(dir / "out");
    // A single folder input names the archive after the folder, spaces and brackets included.
    EXPECT_TRUE(namedLike(archive, "My Photos [2024]")) << archive;
    EXPECT_EQ(zipEntries(archive), (std::vector<std::string>{"My Photos [2024]/", "My Photos [2024]/b.txt",
                                                             "My Photos [2024]/sub/", "My Photos [2024]/sub/a.txt"}));
}

TEST(ArchiveCompress, InputsFromDifferentFoldersSitSideBySide)
{
    TempDir dir;
    const auto first = dir.write("one/report.pdf", "r");
    const auto second = dir.write("two/-notes.txt", "n");
    dir.write("two/deep/x.txt", "x");
    // Two files from different parent folders and one folder are given together.
    ArchiveProcessor::compressToZip({first, second, dir / "two/deep"}, dir / "out");
    const auto archive = onlyZipIn(dir / "out");
    // With more than one input, the archive takes the stem "archive" rather than any input's name.
    EXPECT_TRUE(namedLike(archive, "archive")) << archive;
    // Each input enters under its last path component only, so "report.pdf" and "-notes.txt" sit
    // together at the root. "deep" keeps its contents beneath it.
    EXPECT_EQ(zipEntries(archive), (std::vector<std::string>{"-notes.txt", "deep/", "deep/x.txt", "report.pdf"}));
}

TEST(ArchiveCompress, RelativeOutputFolderStillReceivesTheArchive)
{
    TempDir dir;
    const auto file = dir.write("in/a.txt", "a");
    const auto saved = fs::current_path();
    // "out" is relative, so compressToZip must resolve it against the working directory at the
    // time of the call. The check afterwards looks under dir by absolute path.
    fs::current_path(dir.path());
    ArchiveProcessor::compressToZip({file}, "out");
    fs::current_path(saved);
    EXPECT_EQ(zipsIn(dir / "out").size(), 1u);
}

TEST(ArchiveCompress, InputsOfOneNameFromTwoFoldersAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        std::string firstFile, secondFile, secondInput;
    };
    for (const auto& row :
         std::vector<Case>{{"a/same.txt", "b/same.txt", "b/same.txt"}, {"a/same", "b/same/inner.txt", "b/same"}}) {
        SCOPED_TRACE(row.secondInput);
        TempDir dir;
        dir.write(row.firstFile, "first");
        dir.write(row.secondFile, "second");
        try {
            ArchiveProcessor::compressToZip({dir / row.firstFile, dir / row.secondInput}, dir / "out");
            ADD_FAILURE() << "a clash of names was accepted";
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find("\u201Csame"), std::string::npos) << error.what();
        }
        // The clash must be found before zip runs at all, so no archive is left, not even a
        // partial one.
        EXPECT_TRUE(zipsIn(dir / "out").empty());
    }
}

TEST(ArchiveCompress, SameInputTwiceIsNoClash)
{
    TempDir dir;
    const auto file = dir.write("in/a.txt", "a");
    // Passing the same path twice stores it once and does not count as a clash of names.
    ArchiveProcessor::compressToZip({file, file}, dir / "out");
    EXPECT_EQ(zipEntries(onlyZipIn(dir / "out")), std::vector<std::string>{"a.txt"});
}

TEST(ArchiveCompress, FailingInputStopsTheRunAndRemovesThePartialArchive)
{
    TempDir dir;
    ToolPathsOverride tools;
    const auto log = dir / "zip-runs.txt";
    // The script appends each argument it receives to the log, one per line, then runs the system
    // zip with the same arguments. The log thus records which inputs were handed over.
    tools->zip =
        executable(dir, "tools/zip", "printf '%s\\n' \"$@\" >> '" + log.string() + "'\nexec /usr/bin/zip \"$@\"").string();
    const auto first = dir.write("in/first.txt", "1");
    const auto third = dir.write("in/third.txt", "3");
    try {
        // The middle input does not exist on disk.
        ArchiveProcessor::compressToZip({first, dir / "in/missing.txt", third}, dir / "out");
        ADD_FAILURE() << "a missing input was accepted";
    } catch (const ConversionError& error) {
        // The error names the failing input rather than the archive, with the fixed reason "ZIP
        // compression failed".
        EXPECT_EQ(error, ConversionError::exportFailed(dir / "in/missing.txt", "ZIP compression failed"));
    }
    EXPECT_TRUE(zipsIn(dir / "out").empty());
    const std::string runs = readFile(log);
    // first.txt reached zip and third.txt never did. So inputs must not all be passed in one run,
    // and the run stops at the first failing input.
    EXPECT_NE(runs.find("first.txt"), std::string::npos);
    EXPECT_EQ(runs.find("third.txt"), std::string::npos);
}

TEST(ArchiveCompress, ZipFailureRemovesTheArchive)
{
    TempDir dir;
    ToolPathsOverride tools;
    // Writes the archive, then reports failure.
    tools->zip = executable(dir, "tools/zip", "/usr/bin/zip \"$@\"; exit 15").string();
    const auto file = dir.write("in/a.txt", "a");
    EXPECT_THROW(ArchiveProcessor::compressToZip({file}, dir / "out"), ConversionError);
    EXPECT_TRUE(zipsIn(dir / "out").empty());
}

TEST(ArchiveCompress, ZipThatCannotStartIsAPlatformErrorWithAReadableSentence)
{
    TempDir dir;
    ToolPathsOverride tools;
    // The configured path does not exist, so the process cannot be started.
    tools->zip = (dir / "nowhere/zip").string();
    const auto file = dir.write("in/a.txt", "a");
    try {
        ArchiveProcessor::compressToZip({file}, dir / "out");
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& error) {
        // The message names the tool by the short name "zip", not by its configured path, and
        // appends the system's error text and a full stop.
        EXPECT_EQ(std::string(error.what()), "The archive tool \u201Czip\u201D could not be started: No such file or directory.");
    }
    EXPECT_TRUE(zipsIn(dir / "out").empty());
}

TEST(ArchiveCompress, NoInputRunsNothingAndWritesNothing)
{
    TempDir dir;
    ToolPathsOverride tools;
    // All three tools point at a missing path, so any attempt to run one would throw. Passing
    // shows that an empty input list runs nothing, and the later check shows it does not even
    // create the output folder.
    tools->zip = tools->expect = tools->unzip = (dir / "nowhere").string();
    EXPECT_NO_THROW(ArchiveProcessor::compressToZip({}, dir / "out"));
    EXPECT_NO_THROW(ArchiveProcessor::compressToZipWithPassword({}, "pw", dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST(ArchiveCompress, LinksAreStoredNotFollowed)
{
    TempDir dir;
    dir.write("folder/file.txt", "content");
    // These are links to the folder itself, to its parent and to the file system root. Following
    // any of them would loop or take in far more than the folder.
    fs::create_directory_symlink(".", dir / "folder" / "self");
    fs::create_directory_symlink("..", dir / "folder" / "up");
    fs::create_directory_symlink("/", dir / "folder" / "root");
    const auto started = std::chrono::steady_clock::now();
    ArchiveProcessor::compressToZip({dir / "folder"}, dir / "out");
    // The ten-second limit and the 4096-byte cap catch link following. Stored as links, the
    // archive holds one small file and three short link entries.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    const auto archives = zipsIn(dir / "out");
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_LT(fs::file_size(archives.front()), 4096u);
}

namespace {

// Each entry's name and kind: 'l' link, 'd' folder, 'f' file.
std::map<std::string, char> zipEntryKinds(const fs::path& archive)
{
    TempDir scratch;
    const auto listing = scratch / "kinds.txt";
    // The Unix mode lies in the upper 16 bits of each entry's external attributes. The link test
    // runs first, so a link is never reported as a folder or file; is_dir goes only by a trailing
    // "/" in the name.
    python("import zipfile, stat, sys\n"
           "def kind(i):\n"
           "    mode = i.external_attr >> 16\n"
           "    return 'l' if stat.S_ISLNK(mode) else 'd' if i.is_dir() else 'f'\n"
           "open(sys.argv[2], 'w').write(''.join(kind(i) + i.filename + '\\n' for i in zipfile.ZipFile(sys.argv[1]).infolist()))",
           {archive.string(), listing.string()});
    std::map<std::string, char> kinds;
    std::istringstream lines(readFile(listing));
    for (std::string line; std::getline(lines, line);)
        kinds[line.substr(1)] = line[0];
    return kinds;
}

} // namespace

TEST(ArchiveCompress, DroppedLinkIsFollowedAndTheLinksWithinStayLinks)
{
    TempDir dir;
    dir.write("real/a.txt", "a");
    dir.write("real/sub/b.txt", "b");
    // "inner" is a relative link inside the real folder. It must stay a link ('l') in the archive
    // even when its parent was reached through a link.
    fs::create_symlink("a.txt", dir / "real" / "inner");
    fs::create_directories(dir / "empty");
    fs::create_directories(dir / "in");
    // These links are the inputs themselves: one to a folder, one with an option-like name to an
    // empty folder, and one to a file.
    fs::create_directory_symlink(dir / "real", dir / "in" / "linked");
    fs::create_directory_symlink(dir / "empty", dir / "in" / "-empty");
    fs::create_symlink(dir / "real" / "a.txt", dir / "in" / "file-link");

    struct Case {
        std::string dropped;
        std::map<std::string, char> expected;
    };
    // A link given as input is followed: it enters under the link's own name but with its target's
    // contents. Links found inside it stay links.
    const std::vector<Case> cases = {
        {"linked",
         {{"linked/", 'd'}, {"linked/a.txt", 'f'}, {"linked/inner", 'l'}, {"linked/sub/", 'd'}, {"linked/sub/b.txt", 'f'}}},
        {"-empty", {{"-empty/", 'd'}}},
        {"file-link", {{"file-link", 'f'}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropped);
        // The output folder is cleared before each run so onlyZipIn sees only this run's archive.
        // The same is done before the password variant.
        fs::remove_all(dir / "out");
        ArchiveProcessor::compressToZip({dir / "in" / c.dropped}, dir / "out");
        EXPECT_EQ(zipEntryKinds(onlyZipIn(dir / "out")), c.expected);
        fs::remove_all(dir / "out");
        // The password path must produce the same entry names and kinds as the plain one.
        ArchiveProcessor::compressToZipWithPassword({dir / "in" / c.dropped}, "pw", dir / "out");
        EXPECT_EQ(zipEntryKinds(onlyZipIn(dir / "out")), c.expected);
    }
}

TEST(ArchiveCompress, DanglingDroppedLinkFailsNamingIt)
{
    TempDir dir;
    fs::create_directories(dir / "in");
    // The link's target is an absolute path that was never created.
    fs::create_symlink(dir / "gone.txt", dir / "in" / "stale");
    try {
        ArchiveProcessor::compressToZip({dir / "in" / "stale"}, dir / "out");
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& error) {
        // The message quotes only the link's file name in curly quotes and says that it does not
        // exist.
        EXPECT_NE(std::string(error.what()).find("\u201Cstale\u201D"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("does not exist"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(zipsIn(dir / "out").empty());
}

namespace {

// Each entry as "name flags": the UTF-8 flag of its central record and of its local header
// ("u" set, "-" not), as Python's zipfile reads the archive.
std::vector<std::string> namesAndUtf8Flags(const fs::path& archive)
{
    TempDir scratch;
    const auto listing = scratch / "flags.txt";
    // The script reads flag bit 0x800, the ZIP UTF-8 name flag, in two places. For the central
    // record it uses zipfile's flag_bits. For the local header it reads the flag field, which sits
    // 6 bytes past header_offset. Lines are sorted by code point, so " " sorts before "R", "p" and
    // the Japanese name, which matches the expected order below.
    python("import sys, struct, zipfile\n"
           "data = open(sys.argv[1], 'rb').read()\n"
           "def flag(bits): return 'u' if bits & 0x800 else '-'\n"
           "lines = []\n"
           "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
           "    local = struct.unpack_from('<H', data, i.header_offset + 6)[0]\n"
           "    lines.append(i.filename + ' ' + flag(i.flag_bits) + flag(local))\n"
           "open(sys.argv[2], 'w', encoding='utf-8').write(''.join(sorted(l + '\\n' for l in lines)))",
           {archive.string(), listing.string()});
    std::vector<std::string> lines;
    std::istringstream in(readFile(listing));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// zip stores names as the file system's bytes; readers that follow the ZIP format take
// unflagged names for code page 437 and would show "R├⌐sum├⌐.txt".
TEST(ArchiveCompress, NamesBeyondAsciiAreMarkedUtf8ForEveryReader)
{
    // Both the plain path and the password path must set the flags.
    for (const bool withPassword : {false, true}) {
        SCOPED_TRACE(withPassword);
        TempDir dir;
        dir.write("in/Dossier \u00E9t\u00E9/R\u00E9sum\u00E9.txt", "r");
        dir.write("in/Dossier \u00E9t\u00E9/\u65E5\u672C\u8A9E.txt", "j");
        dir.write("in/Dossier \u00E9t\u00E9/plain.txt", "p");
        if (withPassword)
            ArchiveProcessor::compressToZipWithPassword({dir / "in/Dossier \u00E9t\u00E9"}, "pw", dir / "out");
        else
            ArchiveProcessor::compressToZip({dir / "in/Dossier \u00E9t\u00E9"}, dir / "out");
        const auto archive = onlyZipIn(dir / "out");
        // "uu" means the flag is set in both the central record and the local header. Every entry
        // needs it, including plain.txt, because its folder's name is not ASCII.
        EXPECT_EQ(namesAndUtf8Flags(archive),
                  (std::vector<std::string>{"Dossier \u00E9t\u00E9/ uu", "Dossier \u00E9t\u00E9/R\u00E9sum\u00E9.txt uu",
                                            "Dossier \u00E9t\u00E9/plain.txt uu", "Dossier \u00E9t\u00E9/\u65E5\u672C\u8A9E.txt uu"}));
        EXPECT_EQ(unzipTestStatus(archive, withPassword ? "pw" : ""), 0);
        if (withPassword) {
            EXPECT_TRUE(allEntriesEncrypted(archive));
        }
        // An archive whose only name is ASCII stays unflagged in both places, shown as "--".
        ArchiveProcessor::compressToZip({dir / "in/Dossier \u00E9t\u00E9/plain.txt"}, dir / "ascii");
        EXPECT_EQ(namesAndUtf8Flags(onlyZipIn(dir / "ascii")), std::vector<std::string>{"plain.txt --"});
    }
}

// More than 65,535 entries: the archive's directory is then found through its ZIP64 records.
TEST(ArchiveCompress, Utf8NamesAreMarkedInArchivesOfZip64Size)
{
    TempDir dir;
    const auto archive = dir / "many.zip";
    // 65,600 empty entries with numeric names, plus one non-ASCII name at the end, push the entry
    // count past what the non-ZIP64 end record can hold.
    zipWithPython(archive, "    for i in range(65600):\n"
                           "        raw(z, b'%d' % i, b'', system=3)\n"
                           "    raw(z, 'R\u00E9sum\u00E9.txt'.encode(), b'r', system=3)\n");
    // markUtf8Names is applied directly to the finished archive rather than through compressToZip.
    markUtf8Names(archive);
    // The Python check needs all 65,601 entries to still be listed and the last to keep its name.
    // Only that last entry may carry the flag, because the numeric names are ASCII.
    python("import sys, zipfile\n"
           "entries = zipfile.ZipFile(sys.argv[1]).infolist()\n"
           "assert len(entries) == 65601, len(entries)\n"
           "assert entries[-1].filename == 'R\u00E9sum\u00E9.txt', entries[-1].filename\n"
           "assert [i for i in entries if i.flag_bits & 0x800] == [entries[-1]]",
           {archive.string()});
    EXPECT_EQ(unzipTestStatus(archive, ""), 0);
}

namespace {

// Makes a Unix-domain socket file at the path by binding a socket there. Closing the descriptor
// leaves the file in place. A failed ASSERT returns only from this helper.
void makeSocket(const fs::path& path)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size that must also hold the terminating NUL. The length is checked
    // before strcpy copies the path.
    ASSERT_LT(path.string().size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, path.c_str());
    EXPECT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(socket);
}

} // namespace

// zip skips what it cannot read and fails the whole archive without saying which it was.
TEST(ArchiveCompress, AnItemZipCannotReadIsNamed)
{
    struct Case {
        std::string label;
        std::function<void(const fs::path& item)> make;
        std::string expected;
        bool needsPermissions = false; // permissions do not stop the superuser
    };
    // Each case creates something at Photos/sub/item. The expected message gives its path starting
    // at the input folder's own name, not as an absolute path.
    const std::vector<Case> cases = {
        {"socket", makeSocket, "\u201CPhotos/sub/item\u201D is a socket"},
        {"named pipe", [](const fs::path& item) { ASSERT_EQ(::mkfifo(item.c_str(), 0600), 0); },
         "\u201CPhotos/sub/item\u201D is a named pipe"},
        {"unreadable file",
         [](const fs::path& item) {
             std::ofstream(item) << "secret";
             fs::permissions(item, fs::perms::none);
         },
         "\u201CPhotos/sub/item\u201D could not be read (Permission denied)", true},
        {"unreadable folder",
         [](const fs::path& item) {
             fs::create_directories(item / "inner");
             fs::permissions(item, fs::perms::none);
         },
         "\u201CPhotos/sub/item\u201D could not be read (Permission denied)", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // The superuser ignores permission bits, so the unreadable cases would archive without
        // error and are skipped.
        if (row.needsPermissions && ::geteuid() == 0)
            continue;
        for (const bool withPassword : {false, true}) {
            TempDir dir;
            dir.write("Photos/a.jpg", "a");
            fs::create_directories(dir / "Photos/sub");
            row.make(dir / "Photos/sub/item");
            try {
                if (withPassword)
                    ArchiveProcessor::compressToZipWithPassword({dir / "Photos"}, "pw", dir / "out");
                else
                    ArchiveProcessor::compressToZip({dir / "Photos"}, dir / "out");
                ADD_FAILURE() << "archived";
            } catch (const PlatformError& error) {
                // The message starts with the item and the reason, then ends with a fixed clause
                // saying no archive was made.
                EXPECT_TRUE(std::string(error.what()).starts_with(row.expected)) << error.what();
                EXPECT_TRUE(std::string(error.what()).ends_with(", so no archive was made.")) << error.what();
            }
            EXPECT_TRUE(zipsIn(dir / "out").empty());
            // Owner permissions are given back so TempDir can remove the item and its contents
            // afterwards. Adding bits to a socket or pipe does no harm.
            fs::permissions(dir / "Photos/sub/item", fs::perms::owner_all, fs::perm_options::add);
        }
    }
}
