/*
 * Runs ArchiveProcessor's extraction entry points on ZIP and tar archives built with Python
 * fixtures or the system tools, and checks what ends up in the output folder. The tests cover
 * kinds detected whatever the archive's name, and several archives merged into one folder with
 * unique names for namesakes. They also cover refusing entries that would land outside the output
 * folder, and errors for empty, damaged, encrypted or missing archives. Disk space is checked
 * through FreeSpaceOverride. ToolPathsOverride puts scripts in place of tar and unzip to mimic
 * silent success, a tool that cannot start, or a run that writes and then hangs.
 */
#include "Converters/Archive/ArchiveProcessor.h"
#include "Converters/ConversionError.h"
#include "Platform/PlatformError.h"
#include "support/ArchiveFixtures.h"
#include "support/FreeSpaceOverride.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <unistd.h>

using namespace vantory;
using namespace vantory::test;
namespace fs = std::filesystem;

namespace {

// The same two entries, written once as zipfile statements and once as tarfile statements. They
// are pasted into a fixture script's body, hence the four-space indent.
const std::string twoEntries = "    z.writestr('top.txt', 'top')\n"
                               "    z.writestr('folder/inner.txt', 'inner')\n";
const std::string twoTarEntries = "    add(t, 'top.txt', b'top')\n"
                                  "    add(t, 'folder/inner.txt', b'inner')\n";

// namesIn must list exactly these three paths, so no extra file or leftover staging folder may
// remain.
void expectTwoEntriesIn(const fs::path& out)
{
    EXPECT_EQ(readFile(out / "top.txt"), "top");
    EXPECT_EQ(readFile(out / "folder/inner.txt"), "inner");
    EXPECT_EQ(namesIn(out), (std::vector<std::string>{"folder", "folder/inner.txt", "top.txt"}));
}

// Every link left in the output folder resolves inside it.
void expectNoLinkLeadsOutOf(const fs::path& out)
{
    // Each link is resolved against its own folder. weakly_canonical is used because a target need
    // not exist.
    const auto root = fs::canonical(out);
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_symlink())
            continue;
        const auto target = fs::weakly_canonical(entry.path().parent_path() / fs::read_symlink(entry.path()));
        const auto relative = target.lexically_relative(root);
        // An empty relative path means the target shares no root with the folder. A leading ".."
        // means it lies above the folder. The folder itself yields "." and passes.
        EXPECT_FALSE(relative.empty() || *relative.begin() == "..") << entry.path() << " -> " << target;
    }
}

} // namespace

TEST(ArchiveExtract, EachKindReachesTheOutputFolder)
{
    struct Case {
        std::string name;
        std::string tarMode; // empty: a ZIP archive
    };
    // The names include upper case, brackets and wildcards, a leading dash, a colon that tar can
    // read as a remote host, and no extension at all. "short.tgz" and the ".tar.gz" name use the
    // same gzip mode.
    const std::vector<Case> cases = {
        {"plain.zip", ""},
        {"CAPITALS.ZIP", ""},
        {"odd [1] *?.zip", ""},
        {"-dash.zip", ""},
        {"plain.tar", "w"},
        {"zipped.tar.gz", "w:gz"},
        {"short.tgz", "w:gz"},
        {"squeezed.tar.bz2", "w:bz2"},
        {"named like a host:1.tar", "w"},
        {"no extension", "w"},
    };
    for (const auto& [name, tarMode] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        const auto archive = dir / ("in/" + name);
        fs::create_directories(archive.parent_path());
        if (tarMode.empty())
            zipWithPython(archive, twoEntries);
        else
            tarWithPython(archive, tarMode, twoTarEntries);
        // The output folder's name has a space and brackets, so it must reach the tool as one
        // literal path.
        ArchiveProcessor::extractArchive(archive, dir / "out folder [x]");
        expectTwoEntriesIn(dir / "out folder [x]");
    }
}

TEST(ArchiveExtract, BracketsInTheArchiveNameNeverOpenAnotherArchive)
{
    // unzip reads the archive's name as a pattern: "a[1].zip" also matches "a1.zip".
    TempDir temporary;
    // TMPDIR points at a fresh folder, so whatever extraction leaves in the temporary directory
    // can be counted afterwards.
    const char* const savedTemporary = std::getenv("TMPDIR");
    setenv("TMPDIR", temporary.path().c_str(), 1);
    for (const std::string name : {"a[1].zip", "a*.zip", "a?.zip", "a\\1.zip"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        // a1.zip sits beside each archive and holds a different entry. If a name like "a[1].zip"
        // were matched as a pattern, "wrong.txt" would be extracted instead.
        zipWithPython(dir / "in/a1.zip", "    z.writestr('wrong.txt', 'wrong')\n");
        zipWithPython(dir / ("in/" + name), twoEntries);
        ArchiveProcessor::extractZipArchive(dir / ("in/" + name), dir / "out");
        expectTwoEntriesIn(dir / "out");
        // The archive is not encrypted, so testPassword must accept any password for it, whatever
        // characters the name holds.
        EXPECT_TRUE(ArchiveProcessor::testPassword(dir / ("in/" + name), "unused"));
    }
    const std::string saved = savedTemporary ? savedTemporary : "";
    // TMPDIR is set back to its saved value, or removed if it was unset before.
    savedTemporary ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");
    // The plain-named links handed to unzip are gone; only the app's own folder is left.
    const auto appFolder = temporary / ("vantory-" + std::to_string(getuid()));
    EXPECT_TRUE(fs::is_empty(appFolder));
    EXPECT_EQ(std::distance(fs::directory_iterator(temporary.path()), fs::directory_iterator()), 1);
}

namespace {

// What a folder holds, each file as "name=content" and each link as "name->target", the
// unique part of a name ("_" and eight hex digits) written "_*".
std::vector<std::string> described(const fs::path& folder)
{
    // Built once and shared by every call.
    static const std::regex uniquePart("_[0-9a-f]{8}");
    std::vector<std::string> items;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Each name is made relative to the folder, and every "_" followed by eight hex digits
        // becomes "_*", so unique names compare equal across runs.
        const std::string name = std::regex_replace(entry.path().lexically_relative(folder).string(), uniquePart, "_*");
        // Links are tested first because is_regular_file follows a link, which would read a link
        // to a file as its target. Folders are skipped; they show through their contents.
        if (entry.is_symlink())
            items.push_back(name + "->" + fs::read_symlink(entry.path()).string());
        else if (entry.is_regular_file())
            items.push_back(name + "=" + readFile(entry.path()));
    }
    std::sort(items.begin(), items.end());
    return items;
}

} // namespace

// Archives of one run extract into one folder: an entry whose name is taken comes in
// beside its namesake under a unique name, folders of one name are merged, and nothing
// extracted before is replaced.
TEST(ArchiveExtract, NamesakesFromSeveralArchivesAreAllKept)
{
    struct Case {
        std::string label;
        std::string first; // zipfile statements of the first archive
        std::string second;
        std::vector<std::string> expected;
    };
    // 251 letters plus ".jpg" makes 255 bytes, a common limit for one name. The unique name keeps
    // 242 letters, so 242 + 9 for the "_" and hex digits + 4 for ".jpg" is again 255.
    const std::string longName(251, 'n');
    const std::vector<Case> cases = {
        {"same photo", "    z.writestr('IMG_0001.jpg', '2023')\n", "    z.writestr('IMG_0001.jpg', '2024')\n",
         {"IMG_0001.jpg=2023", "IMG_0001_*.jpg=2024"}},
        {"same photo in one folder", "    z.writestr('photos/IMG_0001.jpg', '2023')\n    z.writestr('photos/a.jpg', 'a')\n",
         "    z.writestr('photos/IMG_0001.jpg', '2024')\n    z.writestr('photos/b.jpg', 'b')\n",
         {"photos/IMG_0001.jpg=2023", "photos/IMG_0001_*.jpg=2024", "photos/a.jpg=a", "photos/b.jpg=b"}},
        {"name without extension", "    z.writestr('README', 'one')\n", "    z.writestr('README', 'two')\n",
         {"README=one", "README_*=two"}},
        {"a file, then a folder", "    z.writestr('notes', 'file')\n", "    z.writestr('notes/inner.txt', 'inner')\n",
         {"notes=file", "notes_*/inner.txt=inner"}},
        {"a folder, then a file", "    z.writestr('notes/inner.txt', 'inner')\n", "    z.writestr('notes', 'file')\n",
         {"notes/inner.txt=inner", "notes_*=file"}},
        {"a file, then a link", "    z.writestr('top.txt', 'top')\n",
         "    link(z, 'top.txt', 'other.txt')\n    z.writestr('other.txt', 'o')\n",
         {"other.txt=o", "top.txt=top", "top_*.txt->other.txt"}},
        {"a name as long as names go", "    z.writestr('" + longName + ".jpg', '1')\n",
         "    z.writestr('" + longName + ".jpg', '2')\n",
         {longName + ".jpg=1", std::string(242, 'n') + "_*.jpg=2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        zipWithPython(dir / "in/photos2023.zip", c.first);
        zipWithPython(dir / "in/photos2024.zip", c.second);
        // Both archives extract into the same folder in turn, so the second meets every name the
        // first left.
        ArchiveProcessor::extractArchive(dir / "in/photos2023.zip", dir / "out");
        ArchiveProcessor::extractArchive(dir / "in/photos2024.zip", dir / "out");
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(described(dir / "out"), expected);
    }
}

// What stands in the output folder stays as it was; a link there is never followed.
TEST(ArchiveExtract, WhatStandsInTheOutputFolderStaysAndLinksThereAreNeverFollowed)
{
    TempDir dir;
    const auto outsideFile = dir.write("elsewhere/victim.txt", "untouched");
    fs::create_directories(dir / "elsewhere/folder");
    dir.write("out/top.txt", "old");
    // These are links already in the output folder, one to a file and one to a folder outside it.
    fs::create_symlink(outsideFile, dir / "out/linked.txt");
    fs::create_symlink(dir / "elsewhere/folder", dir / "out/folder");
    zipWithPython(dir / "in/a.zip", twoEntries + "    z.writestr('linked.txt', 'new')\n");

    ArchiveProcessor::extractArchive(dir / "in/a.zip", dir / "out");

    // The archive's "folder/inner.txt" goes into a new "folder_*" rather than through the link.
    // Its "linked.txt" arrives beside the link as "linked_*.txt", and the old top.txt keeps "old".
    EXPECT_EQ(described(dir / "out"),
              (std::vector<std::string>{"folder->" + (dir / "elsewhere/folder").string(), "folder_*/inner.txt=inner",
                                        "linked.txt->" + outsideFile.string(), "linked_*.txt=new", "top.txt=old",
                                        "top_*.txt=top"}));
    EXPECT_EQ(readFile(outsideFile), "untouched");
    // Nothing may be written into the outside folder the link points at.
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere/folder"));
}

TEST(ArchiveExtract, NothingIsEverWrittenOutsideTheOutputFolder)
{
    enum class Outcome {
        refused, // before extracting, naming `entry`
        extracted, // what is left: `entry`, names separated by commas
        failed,
    };
    struct Case {
        std::string label;
        bool zip;
        std::string body;
        Outcome outcome;
        std::string entry;
    };
    // @ stands for the folder beside the output folder that must stay empty.
    const std::vector<Case> cases = {
        {"zip ../ entry", true, "    z.writestr('ok.txt', 'ok')\n    z.writestr('../../evil.txt', 'x')\n", Outcome::refused,
         "../../evil.txt"},
        {"zip absolute entry", true, "    z.writestr('@/evil.txt', 'x')\n", Outcome::refused, "@/evil.txt"},
        {"zip link out, then through it", true, "    link(z, 'link', '@')\n    z.writestr('link/evil.txt', 'x')\n",
         Outcome::refused, "link/evil.txt"},
        {"zip absolute link alone", true, "    link(z, 'passwd', '/etc/passwd')\n", Outcome::failed, ""},
        {"zip relative link out", true, "    link(z, 'up', '../../elsewhere')\n    z.writestr('ok.txt', 'ok')\n",
         Outcome::extracted, "ok.txt"},
        {"zip link that escapes through another link", true,
         "    link(z, 'here', '.')\n    link(z, 'escape', 'here/..')\n    z.writestr('ok.txt', 'ok')\n", Outcome::extracted,
         "here,ok.txt"},
        {"tar ../ entry", false, "    add(t, 'ok.txt')\n    add(t, 'sub/../../evil.txt')\n", Outcome::refused,
         "sub/../../evil.txt"},
        {"tar absolute entry", false, "    add(t, '@/evil.txt')\n", Outcome::refused, "@/evil.txt"},
        {"tar link out, then through it", false,
         "    add(t, 'link', kind=tarfile.SYMTYPE, target='@')\n    add(t, 'link/evil.txt')\n", Outcome::refused,
         "link/evil.txt"},
        {"tar link within, then through a link out", false,
         "    add(t, 'in', kind=tarfile.SYMTYPE, target='out')\n    add(t, 'out', kind=tarfile.SYMTYPE, target='..')\n"
         "    add(t, 'in/evil.txt')\n",
         Outcome::refused, "in/evil.txt"},
        {"tar absolute link alone", false, "    add(t, 'passwd', kind=tarfile.SYMTYPE, target='/etc/passwd')\n", Outcome::failed,
         ""},
        {"tar hard link out", false, "    add(t, 'hard', kind=tarfile.LNKTYPE, target='@/victim.txt')\n", Outcome::refused,
         "hard"},
        {"tar hard link up", false, "    add(t, 'hard', kind=tarfile.LNKTYPE, target='../../elsewhere/victim.txt')\n",
         Outcome::refused, "hard"},
        {"tar link that escapes through another link", false,
         "    add(t, 'here', kind=tarfile.SYMTYPE, target='.')\n"
         "    add(t, 'escape', kind=tarfile.SYMTYPE, target='here/..')\n    add(t, 'ok.txt')\n",
         Outcome::extracted, "here,ok.txt"},
        {"tar fifo", false, "    add(t, 'pipe', kind=tarfile.FIFOTYPE)\n", Outcome::failed, ""},
        {"zip backslashes climbing out", true, "    raw(z, b'ok.txt')\n    raw(z, b'..\\\\..\\\\evil.txt')\n",
         Outcome::refused, "../../evil.txt"},
        // Names beyond ASCII: libarchive extracts these.
        {"zip link out, then through it, beyond ASCII", true,
         "    link(z, 'li\u00E9n', '@')\n    z.writestr('li\u00E9n/evil.txt', 'x')\n", Outcome::refused, "li\u00E9n/evil.txt"},
        {"zip absolute link alone, beyond ASCII", true, "    link(z, 'p\u00E4sswd', '/etc/passwd')\n", Outcome::failed, ""},
        {"zip relative link out, beyond ASCII", true,
         "    link(z, 'h\u00F6her', '../../elsewhere')\n    z.writestr('\u00F6k.txt', 'ok')\n", Outcome::extracted,
         "\u00F6k.txt"},
        {"zip link that escapes through another link, beyond ASCII", true,
         "    link(z, 'h\u00E9re', '.')\n    link(z, 'escape', 'h\u00E9re/..')\n    z.writestr('ok.txt', 'ok')\n",
         Outcome::extracted, "h\u00E9re,ok.txt"},
        {"zip device, beyond ASCII", true,
         "    info = zipfile.ZipInfo('ger\u00E4t')\n    info.create_system = 3\n"
         "    info.external_attr = (stat.S_IFCHR | 0o644) << 16\n    z.writestr(info, '')\n",
         Outcome::failed, ""},
    };
    // "victim.txt" in elsewhere is the file no case may change, delete or read into the output.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        TempDir dir;
        const auto elsewhere = dir / "elsewhere";
        dir.write("elsewhere/victim.txt", "untouched");
        // Replaces each "@" with the absolute path of elsewhere, both in archive bodies and in
        // expected entry names.
        const auto withElsewhere = [&](std::string text) {
            for (auto at = text.find('@'); at != std::string::npos; at = text.find('@'))
                text.replace(at, 1, elsewhere.string());
            return text;
        };
        const auto archive = dir / (row.zip ? "in/a.zip" : "in/a.tar");
        fs::create_directories(archive.parent_path());
        if (row.zip)
            zipWithPython(archive, withElsewhere(row.body));
        else
            tarWithPython(archive, "w", withElsewhere(row.body));
        // The output folder is two levels down. So "../../evil.txt" would land at dir/evil.txt and
        // "../evil.txt" at deep/evil.txt, which are the two paths checked below.
        const auto out = dir / "deep/out";
        fs::create_directories(out);

        try {
            ArchiveProcessor::extractArchive(archive, out);
            EXPECT_EQ(row.outcome, Outcome::extracted);
        } catch (const PlatformError& error) {
            // A refusal is a PlatformError that quotes the entry. The empty output shows the
            // refusal came before anything was extracted.
            EXPECT_EQ(row.outcome, Outcome::refused) << error.what();
            EXPECT_NE(std::string(error.what()).find("\u201C" + withElsewhere(row.entry) + "\u201D"), std::string::npos)
                << error.what();
            EXPECT_TRUE(fs::is_empty(out));
        } catch (const ConversionError& error) {
            // Cases marked failed, such as an absolute link on its own, a FIFO or a device, end in
            // a ConversionError of kind exportFailed.
            EXPECT_EQ(row.outcome, Outcome::failed) << error.debugDescription();
            EXPECT_EQ(error.kind(), ConversionError::Kind::exportFailed);
        }
        if (row.outcome == Outcome::extracted) {
            std::vector<std::string> expected;
            // Splits the entry list at commas. For "here,ok.txt" it yields "here" then "ok.txt".
            // With no comma, find gives npos, min turns that into the length, and the whole rest
            // is taken and erased.
            for (std::string rest = row.entry; !rest.empty();) {
                const auto comma = std::min(rest.find(','), rest.size());
                expected.push_back(rest.substr(0, comma));
                rest.erase(0, std::min(comma + 1, rest.size()));
            }
            EXPECT_EQ(namesIn(out), expected);
        }
        // Whatever the outcome, elsewhere still holds only its untouched file, nothing lands above
        // the output folder, and no link left inside leads out of it.
        EXPECT_EQ(namesIn(elsewhere), std::vector<std::string>{"victim.txt"});
        EXPECT_EQ(readFile(elsewhere / "victim.txt"), "untouched");
        EXPECT_FALSE(fs::exists(dir / "evil.txt"));
        EXPECT_FALSE(fs::exists(dir / "deep/evil.txt"));
        expectNoLinkLeadsOutOf(out);
        // No staging folder is left behind.
        for (const auto& entry : fs::directory_iterator(out))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".vantory")) << entry.path();
    }
}

TEST(ArchiveExtract, ExtractingWithAPasswordRefusesTheSameEntries)
{
    TempDir dir;
    // "../evil.txt" climbs one level from out, so it would land directly in dir.
    zipWithPython(dir / "in/a.zip", "    z.writestr('ok.txt', 'ok')\n    z.writestr('../evil.txt', 'x')\n");
    try {
        ArchiveProcessor::extractArchiveWithPassword(dir / "in/a.zip", "pw", dir / "out");
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("\u201C../evil.txt\u201D"), std::string::npos) << error.what();
    }
    // The password path must also refuse before writing, so the output folder is either absent or
    // empty.
    EXPECT_TRUE(!fs::exists(dir / "out") || fs::is_empty(dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "evil.txt"));
}

// What the archive tools themselves make of a folder with links out of it.
TEST(ArchiveExtract, LinksOutOfTheFolderAreLeftOutAndTheRestExtracted)
{
    TempDir dir;
    dir.write("project/src/main.c", "int main;");
    // The project holds an absolute link into /usr/include, a relative link two levels up, and a
    // relative link to a file inside the project.
    fs::create_directory_symlink("/usr/include", dir / "project/inc");
    fs::create_symlink("../../x", dir / "project/up");
    fs::create_symlink("src/main.c", dir / "project/main");
    ProcessOptions inDir;
    inDir.workingDirectory = dir.path().string();
    ASSERT_TRUE(runProcess(ToolPaths::current().tar, {"-cf", "project.tar", "project"}, inDir).succeeded());
    // With -y zip stores links as links rather than their targets, as tar does by default.
    ASSERT_TRUE(runProcess(ToolPaths::current().zip, {"-q", "-r", "-y", "project.zip", "project"}, inDir).succeeded());
    for (const std::string name : {"project.tar", "project.zip"}) {
        SCOPED_TRACE(name);
        const auto out = dir / ("out-" + name);
        ArchiveProcessor::extractArchive(dir / name, out);
        // Both archives drop "inc" and "up" and keep "main", which must still resolve to the
        // source file.
        EXPECT_EQ(namesIn(out), (std::vector<std::string>{"project", "project/main", "project/src", "project/src/main.c"}));
        EXPECT_EQ(readFile(out / "project/main"), "int main;");
    }
}

TEST(ArchiveExtract, LinksWithinTheArchiveSurvive)
{
    TempDir dir;
    // "folder/up.txt" points one level up to top.txt, and "current" points at folder. Both stay
    // inside the output.
    tarWithPython(dir / "a.tar", "w",
                  twoTarEntries
                      + "    add(t, 'folder/up.txt', kind=tarfile.SYMTYPE, target='../top.txt')\n"
                        "    add(t, 'current', kind=tarfile.SYMTYPE, target='folder')\n");
    ArchiveProcessor::extractArchive(dir / "a.tar", dir / "out");
    // Reading through each link shows it was kept and still resolves after extraction.
    EXPECT_EQ(readFile(dir / "out/folder/up.txt"), "top");
    EXPECT_EQ(readFile(dir / "out/current/inner.txt"), "inner");
}

TEST(ArchiveExtract, SetIdBitsAreDropped)
{
    TempDir dir;
    tarWithPython(dir / "a.tar", "w",
                  "    info = tarfile.TarInfo('tool')\n    info.mode = 0o6755\n    t.addfile(info, io.BytesIO(b''))\n");
    ArchiveProcessor::extractArchive(dir / "a.tar", dir / "out");
    const auto perms = fs::status(dir / "out/tool").permissions();
    EXPECT_EQ(perms & (fs::perms::set_uid | fs::perms::set_gid), fs::perms::none);
}

TEST(ArchiveExtract, EmptyArchiveSaysSo)
{
    struct Case {
        std::string name;
        std::string body;
    };
    // A body of "pass" writes an archive with no entries.
    for (const auto& [name, body] : std::vector<Case>{{"empty.zip", "    pass\n"}, {"empty.tar", "    pass\n"}}) {
        SCOPED_TRACE(name);
        TempDir dir;
        if (name.ends_with(".zip"))
            zipWithPython(dir / name, body);
        else
            tarWithPython(dir / name, "w", body);
        try {
            ArchiveProcessor::extractArchive(dir / name, dir / "out");
            ADD_FAILURE() << "extracted";
        } catch (const PlatformError& error) {
            // The message quotes the archive's file name only, not its full path.
            EXPECT_EQ(std::string(error.what()), "The archive \u201C" + name + "\u201D is empty, so there is nothing to extract.");
        }
        EXPECT_TRUE(!fs::exists(dir / "out") || fs::is_empty(dir / "out"));
    }
}

TEST(ArchiveExtract, ToolThatSucceedsWithoutWritingAnythingIsAFailure)
{
    TempDir dir;
    ToolPathsOverride tools;
    // Each script exits with success but writes nothing, so the empty output folder is what must
    // be treated as failure.
    tools->tar = executable(dir, "tools/tar", "exit 0").string();
    tools->unzip = executable(dir, "tools/unzip", "exit 0").string();
    for (const std::string name : {"a.zip", "a.tar"}) {
        dir.write(name, "whatever");
        try {
            ArchiveProcessor::extractArchive(dir / name, dir / "out");
            ADD_FAILURE() << name << " reported success";
        } catch (const ConversionError& error) {
            // The error names the archive and adds "(nothing was extracted)" to the usual reason.
            EXPECT_EQ(error, ConversionError::exportFailed(dir / name, "Failed to extract archive (nothing was extracted)"));
        }
    }
}

TEST(ArchiveExtract, DamagedOrForeignFilesFail)
{
    // Files of text with archive extensions and paths that do not exist must both fail the same
    // way.
    for (const std::string name : {"damaged.zip", "damaged.tar.gz", "missing.zip", "missing.tar"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        if (!name.starts_with("missing"))
            dir.write(name, "this is not an archive at all");
        try {
            ArchiveProcessor::extractArchive(dir / name, dir / "out");
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& error) {
            EXPECT_EQ(error, ConversionError::exportFailed(dir / name, "Failed to extract archive"));
        }
    }
}

TEST(ArchiveExtract, EncryptedZipWithoutPasswordFailsInsteadOfWaiting)
{
    TempDir dir;
    const auto file = dir.write("secret.txt", "secret");
    // -P sets the password and -j stores the file without its folder.
    ASSERT_EQ(runProcess("/usr/bin/zip", {"-q", "-j", "-P", "pw", (dir / "locked.zip").string(), file.string()}).exitStatus, 0);
    try {
        ArchiveProcessor::extractArchive(dir / "locked.zip", dir / "out");
        ADD_FAILURE() << "extracted";
    } catch (const PlatformError& error) {
        // Rather than prompting or hanging, the run ends with a PlatformError that names the
        // archive and says it needs a password.
        EXPECT_NE(std::string(error.what()).find("\u201Clocked.zip\u201D is protected with a password"), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(fs::exists(dir / "out/secret.txt"));
}

TEST(ArchiveExtract, ToolThatCannotStartIsAPlatformError)
{
    TempDir dir;
    ToolPathsOverride tools;
    // Both tools point at a missing path. a.tar is never created, yet a PlatformError is still
    // expected for it.
    tools->unzip = tools->tar = (dir / "nowhere").string();
    zipWithPython(dir / "a.zip", twoEntries);
    EXPECT_THROW(ArchiveProcessor::extractArchive(dir / "a.zip", dir / "out"), PlatformError);
    EXPECT_THROW(ArchiveProcessor::extractArchive(dir / "a.tar", dir / "out"), PlatformError);
}

namespace {

// 1 << 20 is 1,048,576 bytes.
constexpr std::uint64_t megabyte = 1 << 20;

// Two megabytes of zeros, which an archive holds in a few kilobytes.
fs::path twoMegabytesOfZeros(const TempDir& dir)
{
    return dir.write("zeros.bin", std::string(2 * megabyte, '\0'));
}

} // namespace

// The archive states how much it will write; what does not fit is refused before anything
// is written, whatever the archive's size on disk.
TEST(ArchiveExtract, AnArchiveThatDoesNotFitIsRefusedBeforeWriting)
{
    struct Case {
        std::string archive;
        std::string password; // "" for extractArchive
    };
    TempDir dir;
    const auto zeros = twoMegabytesOfZeros(dir);
    ProcessOptions inDir;
    inDir.workingDirectory = dir.path().string();
    ASSERT_TRUE(runProcess("/usr/bin/zip", {"-q", "plain.zip", "zeros.bin"}, inDir).succeeded());
    ASSERT_TRUE(runProcess("/usr/bin/zip", {"-q", "-P", "pw", "locked.zip", "zeros.bin"}, inDir).succeeded());
    ASSERT_TRUE(runProcess("/usr/bin/tar", {"-czf", "packed.tar.gz", "zeros.bin"}, inDir).succeeded());
    // The ZIP is well under 100,000 bytes. The space check must therefore use the 2 MB the archive
    // declares, not its size on disk.
    ASSERT_LT(fs::file_size(dir / "plain.zip"), 100'000u);

    for (const Case& c : std::vector<Case>{{"plain.zip", ""}, {"locked.zip", "pw"}, {"packed.tar.gz", ""}}) {
        for (const std::uint64_t beyondReserve : {1 * megabyte, 3 * megabyte}) {
            SCOPED_TRACE(c.archive + " with " + std::to_string(beyondReserve / megabyte) + " MB to spare");
            // Reported free space is the reserve plus 1 MB or 3 MB. The 2 MB of zeros does not fit
            // in 1 MB but does fit in 3 MB.
            const FreeSpaceOverride free([&](const fs::path&) { return FreeSpace::reserve + beyondReserve; });
            const auto out = dir / ("out-" + c.archive + std::to_string(beyondReserve));
            const auto extract = [&] {
                if (c.password.empty())
                    ArchiveProcessor::extractArchive(dir / c.archive, out);
                else
                    ArchiveProcessor::extractArchiveWithPassword(dir / c.archive, c.password, out);
            };
            if (beyondReserve < 2 * megabyte) {
                try {
                    extract();
                    ADD_FAILURE() << "extracted";
                } catch (const PlatformError& error) {
                    // The refusal carries exactly this text, with no archive name.
                    EXPECT_STREQ(error.what(), "Not enough disk space");
                }
                EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out));
            } else {
                extract();
                EXPECT_EQ(fs::file_size(out / "zeros.bin"), 2 * megabyte);
            }
        }
    }
}

// A tool that writes on after the volume runs short is ended, and nothing of what it
// wrote is kept. The stand-in tools write a little, say so, and would then wait for long.
TEST(ArchiveExtract, AnExtractionThatRunsShortOfSpaceIsEnded)
{
    TempDir dir;
    const auto started = dir / "started";
    // The script walks its arguments, takes the value after -d for unzip or -C for tar as the
    // output folder, and writes part.bin there. It then creates the marker file and sleeps for 20
    // seconds.
    const std::string standIn = "while [ $# -gt 1 ]; do case \"$1\" in -d|-C) into=$2;; esac; shift; done\n"
                                "echo part > \"$into/part.bin\"\n"
                                "touch '" + started.string() + "'\n"
                                "exec sleep 20";
    ToolPathsOverride tools;
    tools->unzip = executable(dir, "tools/unzip", standIn).string();
    tools->tar = executable(dir, "tools/tar", standIn).string();
    zipWithPython(dir / "a.zip", twoEntries);
    tarWithPython(dir / "a.tar", "w", twoTarEntries);
    // Plenty of room until the tool has begun writing, none afterwards.
    const FreeSpaceOverride free([&](const fs::path&) -> std::uint64_t { return fs::exists(started) ? 0 : 1ull << 40; });

    for (const std::string name : {"a.zip", "a.tar"}) {
        SCOPED_TRACE(name);
        // The marker is removed so each archive starts with ample reported space.
        fs::remove(started);
        const auto out = dir / ("out-" + name);
        const auto began = std::chrono::steady_clock::now();
        try {
            ArchiveProcessor::extractArchive(dir / name, out);
            ADD_FAILURE() << "extracted";
        } catch (const PlatformError& error) {
            EXPECT_STREQ(error.what(), "Not enough disk space");
        }
        // Ten seconds is well under the script's 20-second sleep, so the tool must have been ended
        // rather than waited for.
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
        // part.bin, written before space ran out, must have been removed.
        EXPECT_TRUE(fs::is_empty(out));
    }
}
