// Archives as other tools make them (Info-ZIP, 7-Zip, Windows tools, Japanese systems,
// self-extracting archives, gzip and bzip2): every method and every name comes out as
// its writer meant it.
#include "Converters/Archive/ArchiveProcessor.h"
#include "Converters/ConversionError.h"
#include "Platform/PlatformError.h"
#include "support/ArchiveFixtures.h"
#include "support/ConversionErrors.h"
#include "support/FreeSpaceOverride.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace vantory;
using namespace vantory::test;
namespace fs = std::filesystem;

namespace {

// What a folder holds: each folder as "name/", each file as "name=content".
std::vector<std::string> treeOf(const fs::path& folder)
{
    // Lists every entry under folder by its path relative to that folder. The result is sorted, so
    // the order of extraction does not matter. For example, a folder holding "a/b.txt" with "x"
    // gives {"a/", "a/b.txt=x"}.
    std::vector<std::string> items;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        items.push_back(entry.is_directory() ? name + "/" : name + "=" + readFile(entry.path()));
    }
    std::sort(items.begin(), items.end());
    return items;
}

const std::string password = "correct horse";

// One archive to extract. An empty expected means "compare against the source tree".
struct Made {
    std::string label;
    // Makes the archive from dir/"src"/"Folder" (sampleFolder) or on its own; the
    // expected tree is then the source folder's, or `expected` when given.
    std::function<void(const TempDir& dir, const fs::path& archive)> make;
    std::vector<std::string> expected = {};
};

fs::path source(const TempDir& dir)
{
    return sampleFolder(dir / "src");
}

// The source folder's tree, as "Folder/..." items.
std::vector<std::string> sourceTree(const TempDir& dir)
{
    // Taken relative to src, so its items start with "Folder/" and can be compared directly with
    // what extraction writes into out.
    return treeOf(dir / "src");
}

// Each row gets a fresh temporary folder, with the archive at in/archive.zip. An exception from
// extract is recorded as a failure and the loop moves on, so one bad row does not hide the others.
// Otherwise the out folder must equal the row's expected tree, or the source tree when none is
// given.
void extractsAsMeant(const std::vector<Made>& cases, const std::function<void(const fs::path&, const fs::path&)>& extract)
{
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        TempDir dir;
        const auto archive = dir / "in/archive.zip";
        fs::create_directories(archive.parent_path());
        row.make(dir, archive);
        try {
            extract(archive, dir / "out");
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
            continue;
        }
        EXPECT_EQ(treeOf(dir / "out"), row.expected.empty() ? sourceTree(dir) : row.expected);
    }
}

} // namespace

TEST(ArchiveAsToolsMakeThem, ProtectedArchivesOpenWithTheirPassword)
{
    // Makes a row maker that zips the sample folder with 7-Zip using the given options.
    const auto with7z = [](std::vector<std::string> options) {
        return [options](const TempDir& dir, const fs::path& archive) { zipWith7z(archive, source(dir), options); };
    };
    const std::string longPassword(99, 'p'); // as long as 7-Zip takes
    const std::vector<Made> cases = {
        {"zip -r -P of a folder: its folder entries are not encrypted",
         [](const TempDir& dir, const fs::path& archive) {
             // Runs in src's parent with the relative name "Folder", so the stored names begin
             // "Folder/".
             runIn(source(dir).parent_path(), "/usr/bin/zip", {"-q", "-r", "-P", password, archive.string(), "Folder"});
         }},
        {"zip -r -e of a folder",
         [](const TempDir& dir, const fs::path& archive) { zipEncryptingAtThePrompt(archive, source(dir), password); }},
        {"7-Zip ZipCrypto", with7z({"-p" + password})},
        {"7-Zip AES-256", with7z({"-p" + password, "-mem=AES256"})},
        {"7-Zip AES-128", with7z({"-p" + password, "-mem=AES128"})},
        {"7-Zip AES-256 of stored files", with7z({"-p" + password, "-mem=AES256", "-mm=Copy"})},
        {"7-Zip ZipCrypto with bzip2", with7z({"-p" + password, "-mm=BZip2"})},
        {"self-extracting: unzipsfx before the archive",
         [](const TempDir& dir, const fs::path& archive) {
             runIn(source(dir).parent_path(), "/usr/bin/zip", {"-q", "-r", "-P", password, "inner.zip", "Folder"});
             // The unzipsfx program is written first and the zip after it, so the archive's data
             // starts at an offset. inner.zip is then removed so that src, which the expected tree
             // is read from, holds only Folder.
             std::ofstream(archive, std::ios::binary) << readFile("/usr/bin/unzipsfx") << readFile(dir / "src/inner.zip");
             fs::remove(dir / "src/inner.zip");
         }},
        {"a plain file beside an encrypted one",
         [](const TempDir& dir, const fs::path& archive) {
             dir.write("src/notes.txt", "notes");
             dir.write("src/secret.txt", "secret");
             // Two runs append to one archive: the first entry is unencrypted and the second
             // encrypted, and both must come out with the password.
             runIn(dir / "src", "/usr/bin/zip", {"-q", archive.string(), "notes.txt"});
             runIn(dir / "src", "/usr/bin/zip", {"-q", "-P", password, archive.string(), "secret.txt"});
         },
         {"notes.txt=notes", "secret.txt=secret"}},
        {"names beyond ASCII, ZipCrypto",
         [](const TempDir& dir, const fs::path& archive) {
             dir.write("src/Dossier d\u2019\u00E9t\u00E9/R\u00E9sum\u00E9.txt", "r\u00E9sum\u00E9");
             zipWith7z(archive, dir / "src/Dossier d\u2019\u00E9t\u00E9", {"-p" + password});
         }},
    };
    // For each archive, the right password must test true and the same password with "!" appended
    // must test false. Extracting with a wrong password must fail as incorrectPassword and leave
    // its folder absent or empty. Extracting with the right password then gives the tree the
    // helper checks.
    extractsAsMeant(cases, [](const fs::path& archive, const fs::path& out) {
        EXPECT_TRUE(ArchiveProcessor::testPassword(archive, password));
        EXPECT_FALSE(ArchiveProcessor::testPassword(archive, password + "!"));
        const auto wrongOut = out.parent_path() / "wrong";
        EXPECT_EQ(conversionErrorOf([&] { ArchiveProcessor::extractArchiveWithPassword(archive, "wrong", wrongOut); }).kind(),
                  ConversionError::Kind::incorrectPassword);
        EXPECT_TRUE(!fs::exists(wrongOut) || fs::is_empty(wrongOut));
        ArchiveProcessor::extractArchiveWithPassword(archive, password, out);
    });

    // Longer than the 80 bytes that unzip and zipcloak take: 7-Zip writes such archives.
    extractsAsMeant({{"ZipCrypto, a long password", with7z({"-p" + longPassword})},
                     {"AES-256, a long password", with7z({"-p" + longPassword, "-mem=AES256"})}},
                    [&](const fs::path& archive, const fs::path& out) {
                        EXPECT_TRUE(ArchiveProcessor::testPassword(archive, longPassword));
                        // One byte beyond the real password must not test true.
                        EXPECT_FALSE(ArchiveProcessor::testPassword(archive, longPassword + "p"));
                        EXPECT_EQ(conversionErrorOf([&] {
                                      ArchiveProcessor::extractArchiveWithPassword(archive, longPassword + "p",
                                                                                   out.parent_path() / "wrong");
                                  }).kind(),
                                  ConversionError::Kind::incorrectPassword);
                        ArchiveProcessor::extractArchiveWithPassword(archive, longPassword, out);
                    });
}

TEST(ArchiveAsToolsMakeThem, EveryMethodExtracts)
{
    std::vector<Made> cases;
    // Taken by value, so each lambda below captures its own method name.
    for (const std::string method : {"Deflate", "Deflate64", "BZip2", "LZMA", "PPMd", "XZ"})
        cases.push_back({method, [method](const TempDir& dir, const fs::path& archive) {
                             // No password here, so each case tests the method alone.
                             zipWith7z(archive, source(dir), {"-mm=" + method});
                         }});
    cases.push_back({"self-extracting: unzipsfx before the archive", [](const TempDir& dir, const fs::path& archive) {
                         runIn(source(dir).parent_path(), "/usr/bin/zip", {"-q", "-r", "inner.zip", "Folder"});
                         std::ofstream(archive, std::ios::binary)
                             << readFile("/usr/bin/unzipsfx") << readFile(dir / "src/inner.zip");
                         fs::remove(dir / "src/inner.zip");
                     }});
    extractsAsMeant(cases, [](const fs::path& archive, const fs::path& out) { ArchiveProcessor::extractArchive(archive, out); });
}

// Each archive holds the name stored as bytes, with the flags and the host its writer sets.
TEST(ArchiveAsToolsMakeThem, NamesComeOutAsWritten)
{
    const auto raw = [](const std::string& entries) {
        // The archive is built from Python lines that call raw(z, name bytes, content, …). system
        // is the ZIP host field (0 MS-DOS, 3 Unix), and flags=0x800 is the general-purpose UTF-8
        // bit.
        return [entries](const TempDir&, const fs::path& archive) { zipWithPython(archive, entries); };
    };
    // Each row states its expected tree, since these archives are not made from the sample folder.
    const std::vector<Made> cases = {
        {"UTF-8 flag from Windows (7-Zip, .NET, PowerShell)",
         raw("    raw(z, 'Dossier/R\u00E9sum\u00E9.txt'.encode(), b'r', system=0, flags=0x800)\n"),
         {"Dossier/", "Dossier/R\u00E9sum\u00E9.txt=r"}},
        {"UTF-8 flag from Unix",
         raw("    raw(z, '\u65E5\u672C.txt'.encode(), b'j', system=3, flags=0x800)\n"),
         {"\u65E5\u672C.txt=j"}},
        {"UTF-8 without the flag, from Linux",
         raw("    raw(z, 'R\u00E9sum\u00E9.txt'.encode(), b'r', system=3)\n"),
         {"R\u00E9sum\u00E9.txt=r"}},
        {"code page 437 from Windows",
         raw("    raw(z, 'R\u00E9sum\u00E9.txt'.encode('cp437'), b'r')\n"
             "    raw(z, 'Stra\u00DFe/M\u00FCller Gr\u00F6\u00DFe.txt'.encode('cp437'), b'm')\n"),
         {"R\u00E9sum\u00E9.txt=r", "Stra\u00DFe/", "Stra\u00DFe/M\u00FCller Gr\u00F6\u00DFe.txt=m"}},
        {"Shift-JIS from a Japanese Windows, second bytes like a backslash",
         raw("    raw(z, '\u8868\u793A/\u30BD\u30D5\u30C8.txt'.encode('cp932'), b's')\n"
             "    raw(z, '\u8868.txt'.encode('cp932'), b'h')\n"
             "    raw(z, '\u5199\u771F\\\\\u4F1A\u8B70.txt'.encode('cp932'), b'k')\n"),
         {"\u5199\u771F/", "\u5199\u771F/\u4F1A\u8B70.txt=k", "\u8868.txt=h", "\u8868\u793A/",
          "\u8868\u793A/\u30BD\u30D5\u30C8.txt=s"}},
        {"Info-ZIP's Unicode path field",
         raw("    import struct, zlib\n"
             "    stored, name = 'R\u00E9sum\u00E9.txt'.encode('cp437'), 'R\u00E9sum\u00E9.txt'.encode()\n"
             "    raw(z, stored, b'u', extra=struct.pack('<HHBI', 0x7075, 5 + len(name), 1, zlib.crc32(stored)) + name)\n"),
         {"R\u00E9sum\u00E9.txt=u"}},
        {"backslashes from an older PowerShell",
         raw("    raw(z, b'Folder\\\\inner.txt', b'i')\n    raw(z, b'Folder\\\\sub\\\\deep.txt', b'd')\n"),
         {"Folder/", "Folder/inner.txt=i", "Folder/sub/", "Folder/sub/deep.txt=d"}},
        {"backslashes and code page 437",
         raw("    raw(z, 'Ordner\\\\Gr\u00F6\u00DFe.txt'.encode('cp437'), b'g')\n"),
         {"Ordner/", "Ordner/Gr\u00F6\u00DFe.txt=g"}},
        {"a newline in a name", raw("    raw(z, b'two\\nlines.txt', b'n', system=3)\n"), {"two\nlines.txt=n"}},
    };
    // The same archives go through both entry points. A password given for an archive with no
    // encryption must still extract every name as written.
    extractsAsMeant(cases, [](const fs::path& archive, const fs::path& out) { ArchiveProcessor::extractArchive(archive, out); });
    extractsAsMeant(cases, [](const fs::path& archive, const fs::path& out) {
        ArchiveProcessor::extractArchiveWithPassword(archive, password, out);
    });
}

// What neither unzip nor libarchive reads is named, before anything is written.
// unzip would write these names as their stored bytes: libarchive extracts them, and
// unzip, here a tool that fails, is not asked.
TEST(ArchiveAsToolsMakeThem, NamesUnzipWouldNotWriteAsMeantNeverReachIt)
{
    TempDir dir;
    ToolPathsOverride tools;
    // Any call to unzip would now fail with status 3, so a successful extraction shows that these
    // names were read without it.
    tools->unzip = executable(dir, "tools/unzip", "exit 3").string();
    zipWithPython(dir / "names.zip", "    raw(z, 'R\u00E9sum\u00E9.txt'.encode('cp437'), b'r')\n"
                                     "    raw(z, 'Dossier/\u00E9t\u00E9.txt'.encode(), b'e', flags=0x800)\n");
    // One cp437 name with no flag and one UTF-8 name flagged 0x800 must both come out as written.
    ArchiveProcessor::extractArchive(dir / "names.zip", dir / "out");
    EXPECT_EQ(treeOf(dir / "out"),
              (std::vector<std::string>{"Dossier/", "Dossier/\u00E9t\u00E9.txt=e", "R\u00E9sum\u00E9.txt=r"}));
}

TEST(ArchiveAsToolsMakeThem, AMethodThatCannotBeReadIsNamed)
{
    struct Case {
        std::string label;
        std::function<void(const TempDir& dir, const fs::path& archive)> make;
        std::string password; // "" for extractArchive
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Zstandard",
         [](const TempDir& dir, const fs::path& archive) {
             // A stored entry relabelled as Zstandard (93), which neither reads.
             zipWithPython(archive, "    z.writestr('plain.txt', 'plain')\n"
                                    "    z.writestr('packed.bin', 'packed')\n");
             // Sets the method field of the second entry to 93. In its local header that field is
             // at offset 8, and in the central directory record at offset 10. rfind finds the last
             // central record, which belongs to packed.bin, the second entry written.
             python("import sys, struct, zipfile\n"
                    "info = zipfile.ZipFile(sys.argv[1]).infolist()[1]\n"
                    "data = bytearray(open(sys.argv[1], 'rb').read())\n"
                    "struct.pack_into('<H', data, info.header_offset + 8, 93)\n"
                    "central = data.rfind(b'PK\\x01\\x02')\n"
                    "struct.pack_into('<H', data, central + 10, 93)\n"
                    "open(sys.argv[1], 'wb').write(data)",
                    {archive.string()});
             (void)dir;
         },
         "", "holds \u201Cpacked.bin\u201D, compressed with Zstandard, which cannot be read here."},
        {"7-Zip AES-256 with LZMA",
         [](const TempDir& dir, const fs::path& archive) {
             zipWith7z(archive, source(dir), {"-p" + password, "-mem=AES256", "-mm=LZMA"});
         },
         password, "compressed with LZMA and encrypted, which cannot be read here."},
        {"7-Zip ZipCrypto with PPMd",
         [](const TempDir& dir, const fs::path& archive) {
             zipWith7z(archive, source(dir), {"-p" + password, "-mm=PPMd"});
         },
         password, "compressed with PPMd and encrypted, which cannot be read here."},
        {"Deflate64 with a password longer than unzip takes",
         [](const TempDir& dir, const fs::path& archive) {
             // The 90-byte password is over the 80-byte limit that the expected message names.
             zipWith7z(archive, source(dir), {"-p" + std::string(90, 'x'), "-mm=Deflate64"});
         },
         std::string(90, 'x'), "compressed with Deflate64, which can be opened here only with a password of at most 80 bytes"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        TempDir dir;
        const auto archive = dir / "in/archive.zip";
        fs::create_directories(archive.parent_path());
        row.make(dir, archive);
        try {
            if (row.password.empty())
                ArchiveProcessor::extractArchive(archive, dir / "out");
            else
                ArchiveProcessor::extractArchiveWithPassword(archive, row.password, dir / "out");
            // Reaching this line means no exception was thrown, which is the failure.
            ADD_FAILURE() << "extracted";
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(row.expected), std::string::npos) << error.what();
            // The message names the archive by its file name, not its full path.
            EXPECT_TRUE(std::string(error.what()).starts_with("The archive \u201Carchive.zip\u201D holds")) << error.what();
        }
        // A method that cannot be read is found before the out folder is created.
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

// unzip ends with status 1 for warnings alone. A Deflate64 archive, which only unzip reads,
// shows that its work is kept; an entry it left out is extracted by libarchive.
TEST(ArchiveAsToolsMakeThem, UnzipsWarningsAreNoFailureWhenEveryEntryIsWritten)
{
    TempDir dir;
    zipWith7z(dir / "deflate64.zip", source(dir), {"-mm=Deflate64"});
    runIn(dir / "src", "/usr/bin/zip", {"-q", "-r", (dir / "deflate.zip").string(), "Folder"});
    struct Case {
        std::string archive;
        std::string afterUnzip;
        bool extracted;
    };
    // deflate64.zip left whole extracts. deflate.zip missing a.txt after unzip extracts, because
    // that entry is written by libarchive. deflate64.zip missing a.txt fails, since only unzip
    // reads Deflate64.
    const std::vector<Case> cases = {
        {"deflate64.zip", "", true},
        {"deflate.zip", "rm \"$into/Folder/a.txt\"", true},
        {"deflate64.zip", "rm \"$into/Folder/a.txt\"", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.archive + " / " + row.afterUnzip);
        ToolPathsOverride tools;
        // The fake unzip picks up the folder given after -d and runs the real unzip, passing on
        // any failure. It then runs the row's command and exits with status 1, unzip's status for
        // warnings.
        tools->unzip = executable(dir, "tools/unzip",
                                  "for a; do [ \"$prev\" = -d ] && into=$a; prev=$a; done\n"
                                  "/usr/bin/unzip \"$@\" || exit $?\n"
                                      + row.afterUnzip + "\nexit 1")
                           .string();
        // The rows share one folder and two of them use the same archive, so the command's length
        // (0 or not) keeps their output folders apart.
        const auto out = dir / ("out-" + row.archive + std::to_string(row.afterUnzip.size()));
        try {
            ArchiveProcessor::extractArchive(dir / row.archive, out);
            EXPECT_TRUE(row.extracted);
            EXPECT_EQ(treeOf(out), sourceTree(dir));
        } catch (const std::exception& error) {
            EXPECT_FALSE(row.extracted) << error.what();
            EXPECT_NE(std::string(error.what()).find("compressed with Deflate64, which cannot be read here"), std::string::npos)
                << error.what();
            // A failed extraction leaves nothing of unzip's partial work behind.
            EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out));
        }
    }
}

TEST(ArchiveAsToolsMakeThem, ASingleCompressedFileIsDecompressed)
{
    struct Case {
        std::string tool;
        std::string name;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/usr/bin/gzip", "notes.txt.gz", "notes.txt"},
        {"/usr/bin/bzip2", "notes.txt.bz2", "notes.txt"},
        {"/usr/bin/gzip", "NOTES.TXT.GZ", "NOTES.TXT"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        // 5005 bytes, enough for the compressed file to differ from its content.
        const std::string content = std::string(5000, 'n') + "otes\n";
        dir.write("in/" + row.expected, content);
        // -k keeps the original and -f overwrites any earlier output.
        runIn(dir / "in", row.tool, {"-k", "-f", row.expected});
        // gzip names its output NOTES.TXT.gz, so the upper-case ".GZ" row renames it. This tests
        // that the suffix is recognised regardless of case.
        if (!fs::exists(dir / ("in/" + row.name)))
            fs::rename(dir / ("in/" + row.expected + (row.tool.ends_with("gzip") ? ".gz" : ".bz2")), dir / ("in/" + row.name));
        // The original is removed, so only the compressed file is in the input folder.
        fs::remove(dir / ("in/" + row.expected));
        ArchiveProcessor::extractArchive(dir / ("in/" + row.name), dir / "out");
        // The output is the one file, named without its compression suffix.
        EXPECT_EQ(treeOf(dir / "out"), std::vector<std::string>{row.expected + "=" + content});
    }

    // A compressed tar archive is still extracted as an archive.
    TempDir dir;
    // A gzip-compressed tar is unpacked into its entries rather than decompressed into a single
    // .tar file.
    tarWithPython(dir / "bundle.tar.gz", "w:gz", "    add(t, 'inside.txt', b'inside')\n");
    ArchiveProcessor::extractArchive(dir / "bundle.tar.gz", dir / "out");
    EXPECT_EQ(treeOf(dir / "out"), std::vector<std::string>{"inside.txt=inside"});
}

// A volume already short when extraction starts stops it, whichever reads the archive.
TEST(ArchiveAsToolsMakeThem, AVolumeShortOfSpaceStopsEveryWayOfExtracting)
{
    TempDir dir;
    zipWith7z(dir / "aes.zip", source(dir), {"-p" + password, "-mem=AES256"});
    runIn(dir / "src", "/usr/bin/zip", {"-q", "-r", (dir / "plain.zip").string(), "Folder"});
    // Compresses one sample file with gzip and moves it out of src, as the third way of
    // extracting.
    runIn(dir / "src", "/usr/bin/gzip", {"-k", "Folder/a.txt"});
    fs::rename(dir / "src/Folder/a.txt.gz", dir / "a.txt.gz");
    // Room enough by the archives' own account; none once something is being written.
    const FreeSpaceOverride free([](const fs::path& folder) -> std::uint64_t {
        // A folder whose name starts with that prefix reports 0 bytes free, and every other folder
        // reports 1ull << 40 = 1099511627776 bytes.
        return folder.filename().string().starts_with(".vantory-extract") ? 0 : 1ull << 40;
    });
    const std::vector<std::function<void(const fs::path&)>> extractions = {
        [&](const fs::path& out) { ArchiveProcessor::extractArchiveWithPassword(dir / "aes.zip", password, out); },
        [&](const fs::path& out) { ArchiveProcessor::extractArchive(dir / "plain.zip", out); },
        [&](const fs::path& out) { ArchiveProcessor::extractArchive(dir / "a.txt.gz", out); },
    };
    for (std::size_t i = 0; i < extractions.size(); ++i) {
        SCOPED_TRACE(i);
        const auto out = dir / ("out" + std::to_string(i));
        try {
            extractions[i](out);
            ADD_FAILURE() << "extracted";
        } catch (const PlatformError& error) {
            // The same message is expected whichever tool would have read the archive.
            EXPECT_STREQ(error.what(), "Not enough disk space");
        }
        // fs::is_empty throws when the path is missing, so each failed extraction must leave out
        // created but empty.
        EXPECT_TRUE(fs::is_empty(out));
    }
}
