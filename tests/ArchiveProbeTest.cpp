/*
 * Tests zipNeedsPassword against archives made by zip, 7-Zip and unzipsfx, and against damaged,
 * missing, non-ZIP and folder inputs. Each row's make builds its input in a fresh TempDir, and the
 * probe's answer is compared with protectedArchive. A recording unzip that exits with chosen
 * statuses shows the answer does not follow unzip's test. The last test checks that DropPayload
 * probes while it is built, keeps that answer in copies and for ActionResolver, and probes again
 * only when a new payload is built.
 */
#include "Platform/ArchiveProbe.h"
#include "Models/DropPayload.h"
#include "State/ActionResolver.h"
#include "support/ArchiveFixtures.h"
#include "support/TempDir.h"
#include "support/ZipFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantory;
namespace fs = std::filesystem;

namespace {

// Makes password-protected archives until one lets the empty password through its
// one-byte header check (one in 256 does), as unzip's test shows with exit status 2.
fs::path writeZipTheEmptyPasswordPassesTheCheckOf(const fs::path& archive)
{
    // Each try rebuilds the archive. At 1 in 256 per try, all 5000 failing has odds of about
    // (255/256)^5000, roughly 3e-9, after which the loop throws rather than return an archive that
    // never passed.
    for (int attempt = 0; attempt < 5000; ++attempt) {
        fs::remove(archive);
        test::writeZip(archive, "secret");
        if (runProcess("/usr/bin/unzip", {"-t", "-P", "", archive.string()}).exitStatus == 2)
            return archive;
    }
    throw std::runtime_error("no archive passed the empty password's check");
}

// label names the row in SCOPED_TRACE, make builds the input inside the given TempDir and returns
// its path, and protectedArchive is what zipNeedsPassword must answer.
struct ProbeCase {
    std::string label;
    std::function<fs::path(const test::TempDir&)> make;
    bool protectedArchive;
};

// Archives as people make them. Those that hold unencrypted folder entries beside their
// encrypted files, or plain files beside encrypted ones, make unzip's test with the empty
// password end with status 1, not 82; those in AES make it end with 81.
std::vector<ProbeCase> archivesAsToolsMakeThem()
{
    // Runs zip inside the TempDir and returns the archive's path, which is the second-to-last
    // argument: for {-q, -r, plain.zip, Folder} that is element 2, plain.zip.
    const auto zipIn = [](const test::TempDir& dir, const std::vector<std::string>& arguments) {
        test::runIn(dir.path(), "/usr/bin/zip", arguments);
        return dir / arguments.at(arguments.size() - 2);
    };
    return {
        {"zip of a file", [](const test::TempDir& dir) { return test::writeZip(dir / "plain.zip"); }, false},
        {"zip -r of a folder",
         [&](const test::TempDir& dir) {
             test::sampleFolder(dir.path());
             return zipIn(dir, {"-q", "-r", "plain.zip", "Folder"});
         },
         false},
        {"zip -P of a file", [](const test::TempDir& dir) { return test::writeZip(dir / "secret.zip", "secret"); }, true},
        {"zip -r -P of a folder",
         [&](const test::TempDir& dir) {
             test::sampleFolder(dir.path());
             return zipIn(dir, {"-q", "-r", "-P", "secret", "secret.zip", "Folder"});
         },
         true},
        {"zip -r -e of a folder",
         [](const test::TempDir& dir) {
             test::zipEncryptingAtThePrompt(dir / "secret.zip", test::sampleFolder(dir.path()), "secret");
             return dir / "secret.zip";
         },
         true},
        {"a plain file added to a protected archive",
         [&](const test::TempDir& dir) {
             dir.write("secret.txt", "secret");
             dir.write("notes.txt", "notes");
             zipIn(dir, {"-q", "-P", "secret", "mixed.zip", "secret.txt"});
             // The second call adds notes.txt without -P, so mixed.zip holds one encrypted and one
             // plain entry and must still count as protected.
             return zipIn(dir, {"-q", "mixed.zip", "notes.txt"});
         },
         true},
        {"7-Zip ZipCrypto of a folder",
         [](const test::TempDir& dir) {
             test::zipWith7z(dir / "secret.zip", test::sampleFolder(dir.path()), {"-psecret"});
             return dir / "secret.zip";
         },
         true},
        {"7-Zip AES-256 of a folder",
         [](const test::TempDir& dir) {
             test::zipWith7z(dir / "secret.zip", test::sampleFolder(dir.path()), {"-psecret", "-mem=AES256"});
             return dir / "secret.zip";
         },
         true},
        {"7-Zip AES-128 of a folder",
         [](const test::TempDir& dir) {
             test::zipWith7z(dir / "secret.zip", test::sampleFolder(dir.path()), {"-psecret", "-mem=AES128"});
             return dir / "secret.zip";
         },
         true},
        {"7-Zip LZMA without a password",
         [](const test::TempDir& dir) {
             test::zipWith7z(dir / "plain.zip", test::sampleFolder(dir.path()), {"-mm=LZMA"});
             return dir / "plain.zip";
         },
         false},
        {"self-extracting: unzipsfx before a protected archive",
         [](const test::TempDir& dir) {
             const auto archive = test::writeZip(dir / "inner.zip", "secret");
             // unzipsfx's bytes come before the protected archive, and the probe must still answer
             // true for the combined file.
             return dir.write("setup.zip", test::readFile("/usr/bin/unzipsfx") + test::readFile(archive));
         },
         true},
        {"the empty password passes the header check",
         [](const test::TempDir& dir) { return writeZipTheEmptyPasswordPassesTheCheckOf(dir / "lucky.zip"); }, true},
        {"damaged",
         [](const test::TempDir& dir) {
             const std::string sound = test::readFile(test::writeZip(dir / "sound.zip"));
             // Keeping only the first half of a plain archive drops its end records; the damaged
             // file must answer false rather than throw.
             return dir.write("damaged.zip", sound.substr(0, sound.size() / 2));
         },
         false},
        {"not a ZIP archive", [](const test::TempDir& dir) { return dir.write("text.zip", "just text"); }, false},
        {"missing", [](const test::TempDir& dir) { return dir / "missing.zip"; }, false},
        {"a folder", [](const test::TempDir& dir) { return dir.path(); }, false},
    };
}

} // namespace

TEST(ArchiveProbe, TellsProtectedArchivesAsToolsMakeThem)
{
    for (const auto& row : archivesAsToolsMakeThem()) {
        SCOPED_TRACE(row.label);
        test::TempDir dir;
        const auto archive = row.make(dir);
        EXPECT_EQ(zipNeedsPassword(archive), row.protectedArchive);
    }
}

// The archive's own records decide, not what a tool's test of it says.
TEST(ArchiveProbe, UnzipsVerdictDoesNotDecide)
{
    test::TempDir dir;
    test::runIn(dir.path(), "/usr/bin/zip",
                {"-q", "-r", "-P", "secret", "secret.zip", test::sampleFolder(dir.path()).filename()});
    const auto plain = test::writeZip(dir / "plain.zip");
    // For each status 0, 1, 2 and 82, the recording unzip is installed, and the protected archive
    // must stay true and the plain one false every time.
    for (const int status : {0, 1, 2, 82}) {
        SCOPED_TRACE(status);
        test::UnzipReplacement unzip(test::writeRecordingUnzip(dir / "unzip", dir / "log", status));
        EXPECT_TRUE(zipNeedsPassword(dir / "secret.zip"));
        EXPECT_FALSE(zipNeedsPassword(plain));
    }
}

TEST(ArchiveProbe, WildcardCharactersInTheNameProbeThatVeryFile)
{
    test::TempDir dir;
    // a[1].zip is protected and a1.zip plain, and the reverse holds for b[2].zip and b2.zip. Read
    // as a pattern, [1] would match a1.zip, so each answer shows the probe opened the file with
    // the literal name.
    const auto bracketed = test::writeZip(dir / "a[1].zip", "secret");
    test::writeZip(dir / "a1.zip");
    EXPECT_TRUE(zipNeedsPassword(bracketed));
    const auto plainBracketed = test::writeZip(dir / "b[2].zip");
    test::writeZip(dir / "b2.zip", "secret");
    EXPECT_FALSE(zipNeedsPassword(plainBracketed));
}

TEST(ArchiveProbe, RunsWhileThePayloadIsBuiltAndNeverAgain)
{
    test::TempDir dir;
    // Each archive is probed while it is protected, then made plain: what is asked later
    // must still give the first answer.
    const auto makePlain = [&](const std::string& name) {
        fs::remove(dir / name);
        test::writeZip(dir / name);
    };
    for (const std::string name : {"a.zip", "c.zip", "d.zip"})
        test::writeZip(dir / name, "secret");
    dir.write("b.tar", "");

    // A batch: only the first ZIP of the archives is asked about, while building.
    const auto batch = DropPayload::from({dir / "a.zip", dir / "b.tar", dir / "c.zip"});
    makePlain("a.zip");
    ActionResolver resolver{batch, batch.groups.front(), std::nullopt, {}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(resolver.suggestedActions().front().id, "unsupported");
    // The copy keeps a.zip's answer from build time, while c.zip, though protected, was never
    // probed and reads false.
    const DropPayload copy = batch;
    EXPECT_TRUE(copy.archiveNeedsPassword(dir / "a.zip"));
    EXPECT_FALSE(copy.archiveNeedsPassword(dir / "c.zip")); // never probed: no

    // A single archive: probed while building, never again.
    const auto single = DropPayload::from({dir / "d.zip"});
    EXPECT_TRUE(single.isEncryptedZIP);
    makePlain("d.zip");
    // d.zip was made plain after the payload was built, yet the resolver still suggests
    // unlock_extract_zip and archiveNeedsPassword still says true.
    EXPECT_EQ(ActionResolver({single, single.groups.front(), std::nullopt, {}}).suggestedActions().front().id,
              "unlock_extract_zip");
    EXPECT_TRUE(single.archiveNeedsPassword(dir / "d.zip"));

    // A new payload of the same file asks again: the answer may have changed.
    EXPECT_FALSE(DropPayload::from({dir / "d.zip"}).isEncryptedZIP);
}
