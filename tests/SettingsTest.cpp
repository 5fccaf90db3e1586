/*
 * Checks the stored preferences and where converted files go. Each AppSettings test reads back
 * through a new AppSettings over a fresh store from the same TestSettings, which shows that values
 * reach the backing store and are not only held in memory. resolve() turns an OutputLocation, the
 * dropped path and optionally the whole batch into a base folder. It reads user folders from the
 * user-dirs.dirs file under XDG_CONFIG_HOME. OutputFolderManager then names and creates a fresh
 * subfolder under that base from folderWord and randomID, and
 * PlatformError::outputFolderNotCreated explains a failed creation.
 */
#include "Platform/PlatformError.h"
#include "State/AppSettings.h"
#include "State/OutputFolderManager.h"
#include "support/TempDir.h"
#include "support/TestSettings.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sys/stat.h>

using namespace vantory;

// A new store starts with trash off and sameFolder; values that are set survive a reload through a
// separate AppSettings.
TEST(AppSettings, DefaultsStoreAndReload)
{
    test::TestSettings settings;
    EXPECT_FALSE(settings->moveOriginalToTrash());
    EXPECT_EQ(settings->outputLocation(), OutputLocation::sameFolder);

    settings->setMoveOriginalToTrash(true);
    settings->setOutputLocation(OutputLocation::downloads);
    AppSettings reloaded(settings.makeStore());
    EXPECT_TRUE(reloaded.moveOriginalToTrash());
    EXPECT_EQ(reloaded.outputLocation(), OutputLocation::downloads);
    // The location is stored as its lowercase name in text, which is why the fallback test below
    // can write raw strings into the store.
    EXPECT_EQ(settings.makeStore()->value("outputLocation").toString(), "downloads");
}

// Each setLaunchAtLogin call must both write the store right away and emit launchAtLoginChanged
// with the new value.
TEST(AppSettings, LaunchAtLoginIsStoredAtOnceAndAnnounced)
{
    test::TestSettings settings;
    EXPECT_FALSE(settings->launchAtLogin());
    std::vector<bool> announced;
    // The vector records every emitted value in order, so duplicate or missing emissions show up
    // in the final comparison.
    QObject::connect(settings.settings.get(), &AppSettings::launchAtLoginChanged,
                     [&](bool value) { announced.push_back(value); });

    settings->setLaunchAtLogin(true);
    EXPECT_TRUE(settings->launchAtLogin());
    // A second AppSettings over a new store already sees true, so the write is not held back until
    // the first object goes away.
    EXPECT_TRUE(AppSettings(settings.makeStore()).launchAtLogin());
    EXPECT_EQ(settings.makeStore()->value("launchAtLogin").toBool(), true);

    settings->setLaunchAtLogin(false);
    EXPECT_FALSE(AppSettings(settings.makeStore()).launchAtLogin());
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
}

TEST(AppSettings, UnknownStoredLocationFallsBackToSameFolder)
{
    // Matching is case-sensitive: "Desktop" is not "desktop". An unknown word and the empty string
    // both fall back to sameFolder.
    for (const char* stored : {"Desktop", "elsewhere", ""}) {
        test::TestSettings settings;
        settings.makeStore()->setValue("outputLocation", stored);
        EXPECT_EQ(AppSettings(settings.makeStore()).outputLocation(), OutputLocation::sameFolder) << stored;
    }
    test::TestSettings settings;
    settings.makeStore()->setValue("outputLocation", "desktop");
    EXPECT_EQ(AppSettings(settings.makeStore()).outputLocation(), OutputLocation::desktop);
}

TEST(OutputLocation, ResolvesBaseFolders)
{
    test::TempDir home;
    // Pointing XDG_CONFIG_HOME at the temporary folder makes resolve read this user-dirs.dirs. The
    // variable stays set for the rest of the process, so tests that depend on it set it again.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / "config").string()));
    home.write("config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + (home / "My Desktop").string() + "\"\n");
    EXPECT_EQ(resolve(OutputLocation::sameFolder, "/photos/holiday.jpeg"), "/photos");
    // A trailing slash names the folder itself, so for a dropped folder the base is its parent.
    EXPECT_EQ(resolve(OutputLocation::sameFolder, "/photos/album/"), "/photos");
    // A configured Desktop folder that does not exist is not created, and resolution falls back to
    // the original's folder.
    EXPECT_EQ(resolve(OutputLocation::desktop, "/photos/holiday.jpeg"), "/photos"); // missing: not created
    EXPECT_FALSE(std::filesystem::exists(home / "My Desktop"));
    std::filesystem::create_directory(home / "My Desktop");
    // Once the folder exists, the path from user-dirs.dirs is used even though it contains a
    // space.
    EXPECT_EQ(resolve(OutputLocation::desktop, "/photos/holiday.jpeg"), home / "My Desktop");
    EXPECT_EQ(label(OutputLocation::sameFolder), "Same Folder as Original");
}

// When the Downloads base would put output inside something that was dropped, resolve moves up to
// the parent of what was dropped.
TEST(OutputLocation, NeverInsideADroppedFolder)
{
    test::TempDir dir;
    const auto home = dir / "home";
    const auto downloads = home / "Downloads";
    std::filesystem::create_directories(downloads);
    std::filesystem::create_directories(home / "Music");
    // The symlink shows that a dropped link to Downloads counts as Downloads itself, so the base
    // becomes the link's own parent.
    std::filesystem::create_directory_symlink(downloads, dir / "linked");
    const auto file = dir.write("home/Downloads/list.txt", "x");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "config").string()));
    dir.write("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + downloads.string() + "\"\n");

    struct Case {
        std::filesystem::path dropped;
        std::filesystem::path expectedBase;
    };
    // Traced: Downloads with or without a slash gives home; home contains Downloads, so the result
    // is dir; Music lies outside, so Downloads stays; a file inside Downloads is not a folder, so
    // Downloads stays.
    const std::vector<Case> cases = {
        {downloads, home},           {downloads.string() + "/", home},
        {home, dir.path()},          {dir / "linked", dir.path()},
        {home / "Music", downloads}, {file, downloads},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolve(OutputLocation::downloads, c.dropped), c.expectedBase) << c.dropped;
    // A later input of the batch counts as much as the first.
    EXPECT_EQ(resolve(OutputLocation::downloads, home / "Music", {home / "Music", downloads}), home);
    // The link and home both conflict here, and the expected base dir is the parent of each.
    EXPECT_EQ(resolve(OutputLocation::downloads, home / "Music", {home / "Music", dir / "linked", home}), dir.path());
}

TEST(OutputFolderManager, FolderWords)
{
    // convert_image uses the requested format as its word, and any unknown id falls back to
    // "converted".
    const std::vector<std::tuple<std::string, std::optional<std::string>, std::string>> rows = {
        {"remove_bg", {}, "transparent"},     {"compress_video", {}, "compressed"}, {"convert_image", "webp", "webp"},
        {"convert_audio", {}, "converted"},   {"merge_pdfs", {}, "merged_pdf"},     {"unlock_extract_zip", {}, "extracted"},
        {"compress_zip_pw", {}, "protected"}, {"something_else", {}, "converted"},
    };
    for (const auto& [id, format, word] : rows)
        EXPECT_EQ(OutputFolderManager::folderWord(id, format), word) << id;
}

TEST(OutputFolderManager, NamesFreshFolders)
{
    test::TempDir dir;
    const auto input = dir.write("holiday.jpeg", "x");
    const auto first = OutputFolderManager::createOutputFolder(dir.path(), input, "compress_image", {}, 1);
    // A single input gives the word, an underscore and the input's name without its extension.
    EXPECT_EQ(first, dir / "compressed_holiday");

    // A second run never reuses the first run's folder (a failure would remove its files).
    const auto second = OutputFolderManager::createOutputFolder(dir.path(), input, "compress_image", {}, 1);
    EXPECT_NE(second, first);
    // The name is taken, so the second folder gets an underscore and five lowercase letters or
    // digits.
    EXPECT_TRUE(std::regex_match(second.filename().string(), std::regex("compressed_holiday_[a-z0-9]{5}")));

    // With three inputs the input's name is left out, and the suffix is added even though no webp
    // folder exists yet.
    const auto batch = OutputFolderManager::createOutputFolder(dir.path(), input, "convert_image", "webp", 3);
    EXPECT_TRUE(std::regex_match(batch.filename().string(), std::regex("webp_[a-z0-9]{5}")));
}

TEST(OutputFolderManager, CreationFailuresNeverFallBackToTheBase)
{
    test::TempDir dir;
    const auto input = dir.write("report.pdf", "x");
    // A plain file already has the unsuffixed name, so the manager must produce a suffixed
    // directory instead of returning the base.
    dir.write("pages_report", "a file in the way");

    const auto inTheWay = OutputFolderManager::createOutputFolder(dir.path(), input, "pdf_to_images", {}, 1);
    EXPECT_NE(inTheWay, dir.path());
    EXPECT_TRUE(std::filesystem::is_directory(inTheWay));

    // A 250-character stem plus the word goes past the usual 255-byte limit for a file name, so
    // only the word and the suffix are kept.
    const auto longName = dir.write(std::string(250, 'n') + ".pdf", "x");
    const auto tooLong = OutputFolderManager::createOutputFolder(dir.path(), longName, "lock_pdf", {}, 1);
    EXPECT_TRUE(std::regex_match(tooLong.filename().string(), std::regex("locked_[a-z0-9]{5}")));

    // A base that does not exist throws instead of being created.
    EXPECT_THROW(OutputFolderManager::createOutputFolder(dir / "missing", input, "lock_pdf", {}, 1), PlatformError);
    // Root ignores directory permission bits, so the read-only case is tested only for other
    // users.
    if (geteuid() != 0) {
        const auto readOnly = dir / "readonly";
        std::filesystem::create_directory(readOnly);
        chmod(readOnly.c_str(), 0555);
        EXPECT_THROW(OutputFolderManager::createOutputFolder(readOnly, input, "lock_pdf", {}, 1), PlatformError);
        // Restores write permission so TempDir can remove the folder.
        chmod(readOnly.c_str(), 0755);
    }
}

TEST(OutputFolderManager, AFolderThatCannotBeMadeSaysWhy)
{
    // Each errno adds its cause after the fixed message and names the folder by its last path
    // component in curly quotes; EIO has no mapping and adds nothing.
    const std::vector<std::pair<int, std::string>> rows = {
        {ENOENT, ": the folder \u201CPhotos\u201D no longer exists"},
        {ENOTDIR, ": \u201CPhotos\u201D is not a folder"},
        {EACCES, ": you don\u2019t have permission to write in \u201CPhotos\u201D"},
        {EPERM, ": you don\u2019t have permission to write in \u201CPhotos\u201D"},
        {ENOSPC, ": there isn\u2019t enough space on the disk"},
        {EDQUOT, ": there isn\u2019t enough space on the disk"},
        {EROFS, ": \u201CPhotos\u201D is on a read-only volume"},
        {EIO, ""},
    };
    for (const auto& [error, cause] : rows)
        EXPECT_STREQ(PlatformError::outputFolderNotCreated(error, "/home/u/Photos").what(),
                     ("Could not create the output folder" + cause).c_str())
            << error;
}

TEST(OutputFolderManager, RandomIDDrawsEveryCharacterEquallyOften)
{
    // A source of 40 values: 36 characters fit into it once, and the 4 left over
    // must not make the first characters likelier.
    struct CyclingSource {
        using result_type = std::uint32_t;
        static constexpr result_type min() { return 0; }
        static constexpr result_type max() { return 39; }
        result_type operator()() { return next++ % 40; }
        result_type next = 0;
    } source;
    // The source yields 40 values per cycle, and the 4 left over are rejected, so each cycle gives
    // each of the 36 characters once. 360 characters therefore take 10 cycles, which is 400 draws,
    // and every character appears exactly 10 times.
    const std::string id = OutputFolderManager::randomID(36 * 10, source);
    std::map<char, int> counts;
    for (const char c : id)
        ++counts[c];
    EXPECT_EQ(counts.size(), 36u);
    for (const auto& [character, count] : counts)
        EXPECT_EQ(count, 10) << character;
}

TEST(OutputFolderManager, RandomIDAlphabet)
{
    // This overload supplies its own random source.
    const std::string id = OutputFolderManager::randomID(400);
    EXPECT_EQ(id.size(), 400u);
    EXPECT_TRUE(std::regex_match(id, std::regex("[a-z0-9]+")));
    // A length of zero returns an empty string.
    EXPECT_EQ(OutputFolderManager::randomID(0), "");
}

TEST(OutputLocation, UnusableUserFolderFallsBackToTheFilesFolder)
{
    test::TempDir home;
    // A regular file sits where the configured Downloads path needs a directory, so that folder
    // can never exist.
    std::ofstream(home / "blocker") << "a file where a folder should go";
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / "config").string()));
    home.write("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + (home / "blocker" / "Downloads").string() + "\"\n");
    // The unusable Downloads folder falls back to the input file's own folder.
    EXPECT_EQ(resolve(OutputLocation::downloads, "/photos/holiday.jpeg"), "/photos");
}
