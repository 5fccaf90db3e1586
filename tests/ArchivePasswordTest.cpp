/*
 * Tests ArchiveProcessor's password path end to end against the real zip, zipcloak, expect and
 * unzip tools, with scripts put in their place through ToolPathsOverride where a tool must crash,
 * lie or record what it was given. Compressing with a password must produce one archive in which
 * every entry is encrypted, or raise an error and leave no archive behind. Extraction and
 * testPassword must tell a wrong password apart from a damaged archive, a missing tool and a
 * killed or silent unzip, and the error kind for each case is checked. The password must never
 * appear in any tool's arguments, and only expect's environment may hold it.
 */
#include "Converters/Archive/ArchiveProcessor.h"
#include "Converters/ConversionError.h"
#include "Platform/PlatformError.h"
#include "support/ArchiveFixtures.h"
#include "support/ConversionErrors.h"

#include <gtest/gtest.h>

using namespace vantory;
using namespace vantory::test;
namespace fs = std::filesystem;

namespace {

// Passwords that a script language or a shell would read as code, and output folders
// whose names would too.
const std::vector<std::string> trickyPasswords = {
    "a\"b\\c", "-x", "a$b", "p[set x 1]q", "with spaces", "[", "}", "{", "$env(HOME)", "\\r", "caf\u00E9 \u2603", "'; rm -rf x '",
};
// Each of these three folders is paired with each of the twelve passwords above, which gives 36
// round trips; the last folder name holds brackets, braces, a dollar sign, a semicolon and a quote
// at once.
const std::vector<std::string> trickyFolders = {"out", "out with spaces", "out [1] {2} $x;y \"q\""};

// zip -P gives each entry the password, and -j stores the two files under their bare names at the
// archive's root, which is why the extraction tests read out/secret.txt directly. A failed zip is
// recorded by EXPECT_EQ, and the path is returned all the same.
fs::path encryptedZip(const TempDir& dir, const std::string& password, const std::string& name = "locked.zip")
{
    const auto first = dir.write("plain/secret.txt", "the secret");
    const auto second = dir.write("plain/other.txt", "other secret");
    const auto archive = dir / name;
    EXPECT_EQ(
        runProcess("/usr/bin/zip", {"-q", "-j", "-P", password, archive.string(), first.string(), second.string()}).exitStatus,
        0);
    return archive;
}

// Flips bytes well inside the stored (uncompressed) data of the first entry, past its
// encryption header, so the password is accepted and the content fails its check.
void damageFirstEntry(const fs::path& archive)
{
    // The offsets follow the ZIP local header: 30 fixed bytes, with the name and extra-field
    // lengths as little-endian 16-bit values at offsets 26 and 28, then the name, the extra field
    // and the 12-byte encryption header. The loop inverts data bytes 2 to 5 past that header. For
    // a header at offset 0 with a 7-byte name and no extra field, start is 49 and bytes 51 to 54
    // flip.
    python("import sys, struct, zipfile\n"
           "info = zipfile.ZipFile(sys.argv[1]).infolist()[0]\n"
           "data = bytearray(open(sys.argv[1], 'rb').read())\n"
           "o = info.header_offset\n"
           "name, extra = struct.unpack('<HH', data[o + 26:o + 30])\n"
           "start = o + 30 + name + extra + 12\n"
           "for i in range(start + 2, start + 6): data[i] ^= 0xFF\n"
           "open(sys.argv[1], 'wb').write(data)",
           {archive.string()});
}

} // namespace

TEST(ArchivePassword, EveryPasswordAndFolderRoundTrips)
{
    // A fresh TempDir for each pair keeps each archive alone in its folder, so zipsIn must find
    // exactly one; the input file's name also holds brackets and a dollar sign.
    for (const auto& folder : trickyFolders) {
        for (const auto& password : trickyPasswords) {
            SCOPED_TRACE(folder + " / " + password);
            TempDir dir;
            const auto file = dir.write("in/My [file] $1.txt", "content");
            ArchiveProcessor::compressToZipWithPassword({file}, password, dir / folder);
            const auto zips = zipsIn(dir / folder);
            ASSERT_EQ(zips.size(), 1u);
            const auto archive = zips.front();
            // unzip's own test must pass with the right password and fail with the empty one, and
            // allEntriesEncrypted looks at the entries themselves, so an archive that asks for a
            // password only somewhere is not enough.
            EXPECT_EQ(unzipTestStatus(archive, password), 0);
            EXPECT_NE(unzipTestStatus(archive, ""), 0);
            EXPECT_TRUE(allEntriesEncrypted(archive));

            // The right password with one extra character must be refused, so a password that
            // merely begins with the right one fails; extraction must then restore the odd file
            // name unchanged.
            EXPECT_TRUE(ArchiveProcessor::testPassword(archive, password));
            EXPECT_FALSE(ArchiveProcessor::testPassword(archive, password + "x"));
            ArchiveProcessor::extractArchiveWithPassword(archive, password, dir / folder / "extracted");
            EXPECT_EQ(readFile(dir / folder / "extracted/My [file] $1.txt"), "content");
        }
    }
}

TEST(ArchivePassword, FolderAndSeveralInputsAreAllEncrypted)
{
    TempDir dir;
    dir.write("in/Folder/a.txt", "a");
    dir.write("in/Folder/empty/.keep", "");
    const auto other = dir.write("in2/b.txt", "b");
    // Two inputs, one a folder that holds an empty subfolder, go into one archive whose name
    // begins with archive_. The empty, wrong and right passwords are all tried, and every entry
    // must be encrypted.
    ArchiveProcessor::compressToZipWithPassword({dir / "in/Folder", other}, "pw", dir / "out");
    const auto archive = zipsIn(dir / "out").at(0);
    EXPECT_TRUE(archive.filename().string().starts_with("archive_"));
    EXPECT_EQ(unzipTestStatus(archive, "pw"), 0);
    EXPECT_NE(unzipTestStatus(archive, ""), 0);
    EXPECT_NE(unzipTestStatus(archive, "wrong"), 0);
    EXPECT_TRUE(allEntriesEncrypted(archive));
}

// Each row breaks the encryption step in one way: zipcloak killed before or after answering the
// prompts, failing with status 3, ending at once with 0, or answering both prompts and exiting 0
// without encrypting; one row points a tool path at a file that does not exist, and one passes an
// empty password. All must raise encryptionFailed and leave out without a ZIP, so an exit status
// of 0 alone is not taken as success.
TEST(ArchivePassword, EncryptionThatDoesNotHappenIsAFailureAndLeavesNoArchive)
{
    struct Case {
        std::string label;
        std::string zipcloak; // a stand-in for zipcloak, or "" for the real one
        std::string expect; // a path for expect, or "" for the real one
        std::string password = "pw";
    };
    TempDir tools;
    // Like the real tool, the stand-ins switch echo off before they read an answer.
    const std::string dialogue = "printf 'Enter password: '; stty -echo; read a; printf 'Verify password: '; read b; ";
    const std::vector<Case> cases = {
        {"zipcloak killed", "kill -9 $$", ""},
        {"zipcloak killed after the dialogue", dialogue + "kill -9 $$", ""},
        {"zipcloak fails", dialogue + "exit 3", ""},
        {"zipcloak ends at once with 0", "exit 0", ""},
        {"zipcloak answers but does not encrypt", dialogue + "exit 0", ""},
        {"zipcloak missing", "", (tools / "no-such-zipcloak").string()},
        {"empty password", "", "", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        TempDir dir;
        ToolPathsOverride paths;
        // A nonempty script is written as an executable under tools, and its path replaces
        // zipcloak's.
        if (!row.zipcloak.empty())
            paths->zipcloak = executable(dir, "tools/zipcloak", row.zipcloak).string();
        if (!row.expect.empty())
            paths->zipcloak = row.expect;
        const auto file = dir.write("in/a.txt", "a");
        // conversionErrorOf runs the call and returns the ConversionError it raised, so only the
        // kind is compared.
        EXPECT_EQ(
            conversionErrorOf([&] { ArchiveProcessor::compressToZipWithPassword({file}, row.password, dir / "out"); }).kind(),
            ConversionError::Kind::encryptionFailed);
        // The failed attempt must leave neither a partial nor an unencrypted archive in out.
        EXPECT_TRUE(zipsIn(dir / "out").empty());
    }
}

// With expect's path set to a file that does not exist, compression must raise a PlatformError
// naming that file in curly quotes, not report success, and must leave no archive. Extraction
// through the same path also raises PlatformError, while testPassword answers false instead of
// throwing.
TEST(ArchivePassword, MissingExpectIsAFailureNotASuccess)
{
    TempDir dir;
    ToolPathsOverride paths;
    paths->expect = (dir / "no-such-expect").string();
    const auto file = dir.write("in/a.txt", "a");
    try {
        ArchiveProcessor::compressToZipWithPassword({file}, "pw", dir / "out");
        ADD_FAILURE() << "reported success";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("\u201Cno-such-expect\u201D could not be started"), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(zipsIn(dir / "out").empty());

    const auto archive = encryptedZip(dir, "pw");
    EXPECT_THROW(ArchiveProcessor::extractArchiveWithPassword(archive, "pw", dir / "extracted"), PlatformError);
    EXPECT_FALSE(ArchiveProcessor::testPassword(archive, "pw"));
}

TEST(ArchivePassword, RightPasswordExtractsWrongOneIsIncorrect)
{
    TempDir dir;
    const auto archive = encryptedZip(dir, "open sesame");
    ArchiveProcessor::extractArchiveWithPassword(archive, "open sesame", dir / "out");
    EXPECT_EQ(readFile(dir / "out/secret.txt"), "the secret");
    EXPECT_EQ(readFile(dir / "out/other.txt"), "other secret");

    // The wrong passwords are a prefix of the right one, the empty string, the right one with a
    // trailing space, and a lone carriage return; each must raise exactly incorrectPassword, with
    // the description Incorrect password.
    for (const std::string wrong : {"open", "", "open sesame ", "\r"}) {
        SCOPED_TRACE(wrong);
        try {
            ArchiveProcessor::extractArchiveWithPassword(archive, wrong, dir / "wrong");
            ADD_FAILURE() << "a wrong password was accepted";
        } catch (const ConversionError& error) {
            EXPECT_EQ(error, ConversionError::incorrectPassword());
            EXPECT_EQ(error.errorDescription(), "Incorrect password");
        }
        // fs::is_empty throws for a path that does not exist, so this check also requires the
        // target folder to exist after the refused attempt and to hold nothing.
        EXPECT_TRUE(fs::is_empty(dir / "wrong"));
        EXPECT_FALSE(ArchiveProcessor::testPassword(archive, wrong));
    }
}

TEST(ArchivePassword, ArchiveOfEntriesWithDifferentPasswordsIsIncorrectAndEnds)
{
    TempDir dir;
    const auto archive = encryptedZip(dir, "first");
    // Several entries under the second password: a wrong password passes one entry's
    // one-byte check one time in 256, and then reads as damage rather than as refused.
    for (const std::string name : {"third.txt", "fourth.txt", "fifth.txt"}) {
        const auto file = dir.write("plain/" + name, name);
        ASSERT_EQ(runProcess("/usr/bin/zip", {"-q", "-j", "-P", "second", archive.string(), file.string()}).exitStatus, 0);
    }
    // The first password opens two of the five entries, yet the whole archive must count as
    // incorrect, and testPassword must give false as well.
    EXPECT_EQ(conversionErrorOf([&] { ArchiveProcessor::extractArchiveWithPassword(archive, "first", dir / "out"); }).kind(),
              ConversionError::Kind::incorrectPassword);
    EXPECT_FALSE(ArchiveProcessor::testPassword(archive, "first"));
}

TEST(ArchivePassword, DamagedArchiveIsNotAnIncorrectPassword)
{
    TempDir dir;
    const auto file = dir.write("plain/big.txt", std::string(4000, 'q'));
    const auto archive = dir / "damaged.zip";
    // -0 stores big.txt without compression, so the 4000 bytes of q are the encrypted data itself
    // and damageFirstEntry corrupts content without touching the password check. The error must
    // then be exportFailed carrying unzip's exit 2, not incorrectPassword.
    ASSERT_EQ(runProcess("/usr/bin/zip", {"-q", "-0", "-j", "-P", "pw", archive.string(), file.string()}).exitStatus, 0);
    damageFirstEntry(archive);
    try {
        ArchiveProcessor::extractArchiveWithPassword(archive, "pw", dir / "out");
        ADD_FAILURE() << "a damaged archive was extracted";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error, ConversionError::exportFailed(archive, "Failed to extract archive (exit 2)"));
    }
    EXPECT_FALSE(ArchiveProcessor::testPassword(archive, "pw"));

    dir.write("garbage.zip", "not a zip at all, just text");
    const auto kind = conversionErrorOf([&] {
                          ArchiveProcessor::extractArchiveWithPassword(dir / "garbage.zip", "pw", dir / "out2");
                      }).kind();
    EXPECT_EQ(kind, ConversionError::Kind::exportFailed);
    EXPECT_FALSE(ArchiveProcessor::testPassword(dir / "garbage.zip", "pw"));
}

TEST(ArchivePassword, PlainArchiveAndEmptyArchiveThroughThePasswordPath)
{
    TempDir dir;
    zipWithPython(dir / "plain.zip", "    z.writestr('a.txt', 'a')\n");
    // An archive without encryption extracts through the password path whatever password is given,
    // while an archive with no entries raises PlatformError whose message contains is empty.
    ArchiveProcessor::extractArchiveWithPassword(dir / "plain.zip", "anything", dir / "out");
    EXPECT_EQ(readFile(dir / "out/a.txt"), "a");

    zipWithPython(dir / "empty.zip", "    pass\n");
    try {
        ArchiveProcessor::extractArchiveWithPassword(dir / "empty.zip", "pw", dir / "out2");
        ADD_FAILURE() << "extracted";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("is empty"), std::string::npos) << error.what();
    }
}

TEST(ArchivePassword, KilledOrSilentUnzipIsAFailure)
{
    TempDir dir;
    const auto archive = encryptedZip(dir, "pw");
    ToolPathsOverride paths;
    struct Case {
        std::string script;
        std::string reason;
    };
    // A script replaces unzip in each row: killed by signal 9, which is reported as exit 255;
    // ending with 9; or ending with 0 while writing nothing. Each must raise exportFailed with
    // exactly that reason, so extraction also requires that files appeared.
    for (const auto& [script, reason] : std::vector<Case>{
             {"kill -9 $$", "Failed to extract archive (exit 255)"},
             {"exit 9", "Failed to extract archive (exit 9)"},
             {"exit 0", "Failed to extract archive (nothing was extracted)"},
         }) {
        SCOPED_TRACE(script);
        paths->unzip = executable(dir, "tools/unzip", script).string();
        try {
            ArchiveProcessor::extractArchiveWithPassword(archive, "pw", dir / "out");
            ADD_FAILURE() << "reported success";
        } catch (const ConversionError& error) {
            EXPECT_EQ(error, ConversionError::exportFailed(archive, reason));
        }
        // testPassword's answer follows unzip's exit status here: true only in the row whose
        // script ends with 0, even though that script extracts nothing.
        EXPECT_EQ(ArchiveProcessor::testPassword(archive, "pw"), script == "exit 0");
    }
}

TEST(ArchivePassword, ZipSlipThroughThePasswordPathIsStopped)
{
    TempDir dir;
    dir.write("elsewhere/victim.txt", "untouched");
    // The archive is built with link() and the elsewhere folder as its target. Extraction must
    // raise ConversionError and leave out existing but empty, so victim.txt is never reached
    // through it.
    zipWithPython(dir / "a.zip", "    link(z, 'link', '" + (dir / "elsewhere").string() + "')\n");
    EXPECT_THROW(ArchiveProcessor::extractArchiveWithPassword(dir / "a.zip", "pw", dir / "out"), ConversionError);
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

TEST(ArchivePassword, PasswordNeverStandsOnACommandLineNorReachesTheTools)
{
    TempDir dir;
    const std::string password = "Sup3r-Secret-Phrase";
    // Each stand-in records its arguments and its environment, then becomes the real tool.
    const auto recorder = [&](const std::string& tool) {
        // The script appends $0 and each argument, one per line, to arguments.txt and dumps env
        // into a file named after the tool, then execs the tool from /usr/bin with the same
        // arguments, so the run completes normally.
        return executable(dir, "tools/" + tool,
                          "printf '%s\\n' \"$0\" \"$@\" >> '" + (dir / "arguments.txt").string()
                              + "'\n"
                                "env >> '"
                              + (dir / ("environment-" + tool + ".txt")).string()
                              + "'\n"
                                "exec /usr/bin/"
                              + tool + " \"$@\"")
            .string();
    };
    ToolPathsOverride paths;
    // Each pair holds a tool name and a pointer to that tool's field in the override, so one loop
    // points all four tools at recording scripts.
    const std::vector<std::pair<std::string, std::string*>> tools = {
        {"expect", &paths->expect}, {"zipcloak", &paths->zipcloak}, {"unzip", &paths->unzip}, {"zip", &paths->zip}};
    for (const auto& [tool, path] : tools)
        *path = recorder(tool);

    const auto file = dir.write("in/a.txt", "a");
    ArchiveProcessor::compressToZipWithPassword({file}, password, dir / "out");
    const auto archive = zipsIn(dir / "out").at(0);
    EXPECT_TRUE(ArchiveProcessor::testPassword(archive, password));
    EXPECT_FALSE(ArchiveProcessor::testPassword(archive, password + "-wrong"));
    ArchiveProcessor::extractArchiveWithPassword(archive, password, dir / "extracted");
    EXPECT_EQ(readFile(dir / "extracted/a.txt"), "a");

    const std::string arguments = readFile(dir / "arguments.txt");
    // The log must name every recording script, which proves each tool ran and was recorded; only
    // then does the absence of Sup3r show the password never stood in any argument list.
    for (const std::string tool : {"tools/expect", "tools/zipcloak", "tools/unzip", "tools/zip"})
        EXPECT_NE(arguments.find(tool), std::string::npos) << tool << " never ran";
    EXPECT_EQ(arguments.find("Sup3r"), std::string::npos) << arguments;
    // expect is handed the password in its environment and takes it out before it starts a tool.
    EXPECT_NE(readFile(dir / "environment-expect.txt").find(password), std::string::npos);
    // An empty environment file would let the search pass trivially, hence the nonempty check
    // before looking for the password.
    for (const std::string tool : {"zipcloak", "unzip", "zip"}) {
        const std::string environment = readFile(dir / ("environment-" + tool + ".txt"));
        EXPECT_FALSE(environment.empty()) << tool;
        EXPECT_EQ(environment.find("Sup3r"), std::string::npos) << tool;
    }
}

TEST(ArchivePassword, ArchiveOfEmptyEntriesCountsAsEncryptedEvenWhenOneWrongPasswordPasses)
{
    TempDir dir;
    fs::create_directories(dir / "in/Empty Folder");
    ArchiveProcessor::compressToZipWithPassword({dir / "in/Empty Folder"}, "pw", dir / "out");
    const auto archive = zipsIn(dir / "out").at(0);
    EXPECT_TRUE(allEntriesEncrypted(archive));

    // An empty entry opens with a wrong password one time in 256: here the empty one does.
    ToolPathsOverride paths;
    // Compressing an empty folder gives only empty entries. This script exits 0 without running
    // unzip whenever its third argument is empty, and otherwise runs the real unzip; one such pass
    // by a wrong password must not make compression fail.
    paths->unzip = executable(dir, "tools/unzip", "[ -z \"$3\" ] && exit 0; exec /usr/bin/unzip \"$@\"").string();
    ArchiveProcessor::compressToZipWithPassword({dir / "in/Empty Folder"}, "pw", dir / "out2");
    EXPECT_EQ(zipsIn(dir / "out2").size(), 1u);

    // An archive that every wrong password opens is not encrypted.
    paths->unzip = executable(dir, "tools/unzip", "exit 0").string();
    EXPECT_EQ(conversionErrorOf([&] {
                  ArchiveProcessor::compressToZipWithPassword({dir / "in/Empty Folder"}, "pw", dir / "out3");
              }).kind(),
              ConversionError::Kind::encryptionFailed);
    EXPECT_TRUE(zipsIn(dir / "out3").empty());
}

TEST(ArchivePassword, PasswordsTheToolsCannotTakeAreRefusedWithoutWaiting)
{
    TempDir dir;
    const auto input = dir.write("in/notes.txt", "notes");
    const auto out = dir / "out";
    const auto started = std::chrono::steady_clock::now();
    std::string euros; // 27 characters, 81 bytes
    for (int i = 0; i < 27; ++i)
        euros += "\u20AC";
    // Each refused password raises PlatformError and leaves no ZIP: 81 ASCII bytes, 27 euro signs
    // at 3 UTF-8 bytes each (also 81 bytes), the bytes 0x7F and 0x15, and a tab.
    for (const std::string& password : {std::string(81, 'a'), euros,
                                        std::string("ab\x7f"
                                                    "cd"),
                                        std::string("ab\x15"
                                                    "cd"),
                                        std::string("tab\there")}) {
        EXPECT_THROW(ArchiveProcessor::compressToZipWithPassword({input}, password, out), PlatformError);
        EXPECT_TRUE(zipsIn(out).empty());
    }
    const auto archive = encryptedZip(dir, "right");
    try {
        // On extraction, a 300-byte password is answered as incorrectPassword rather than refused
        // as invalid, and testPassword with 81 bytes gives false; the 20-second bound over all of
        // these shows that none of them hangs.
        ArchiveProcessor::extractArchiveWithPassword(archive, std::string(300, 'x'), out);
        ADD_FAILURE() << "a password of 300 bytes opened the archive";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.kind(), ConversionError::Kind::incorrectPassword);
    }
    EXPECT_FALSE(ArchiveProcessor::testPassword(archive, std::string(81, 'y')));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));

    // 80 bytes is the longest password accepted: compression succeeds, and unzip's own test opens
    // the result with it.
    const std::string longest(80, 'z');
    ArchiveProcessor::compressToZipWithPassword({input}, longest, out);
    ASSERT_EQ(zipsIn(out).size(), 1u);
    EXPECT_EQ(unzipTestStatus(zipsIn(out).front(), longest), 0);
}
