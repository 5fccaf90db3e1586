/*
 * Checks OutputNaming: stem drops the last extension of a file or folder name, and uniqueURL
 * builds "<stem>_<8 hex digits>.<ext>" in the given folder, shortening long stems to fit a
 * 255-byte name. normalize maps extension spellings to one form.
 */
#include "Converters/OutputNaming.h"
#include "Platform/Utf8Text.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>

using namespace vantory;

TEST(OutputNaming, Stem)
{
    // Only the last extension goes, and a trailing slash or a folder's extension is handled like a
    // file's.
    EXPECT_EQ(OutputNaming::stem("/x/archive.tar.gz"), "archive.tar");
    EXPECT_EQ(OutputNaming::stem("/x/readme"), "readme");
    EXPECT_EQ(OutputNaming::stem("/x/Holiday Photo.JPEG"), "Holiday Photo");
    EXPECT_EQ(OutputNaming::stem("/x/Photos/"), "Photos");
    EXPECT_EQ(OutputNaming::stem("/x/Backup.zip/"), "Backup");
}

TEST(OutputNaming, UniqueURLPattern)
{
    const auto first = OutputNaming::uniqueURL("/out", "Holiday Photo_nobg", "png");
    EXPECT_EQ(first.parent_path(), "/out");
    EXPECT_TRUE(std::regex_match(first.filename().string(), std::regex("Holiday Photo_nobg_[0-9a-f]{8}\\.png"))) << first;
    // Two calls with the same inputs give different names.
    EXPECT_NE(first, OutputNaming::uniqueURL("/out", "Holiday Photo_nobg", "png"));
}

// A stem of `character` repeated to `bytes` bytes.
std::string repeated(const std::string& character, std::size_t bytes)
{
    std::string text;
    // Adds whole copies only, so the result stays valid UTF-8 and may fall short. The four-byte
    // emoji repeated to 255 bytes gives 63 copies, 252 bytes.
    while (text.size() + character.size() <= bytes)
        text += character;
    return text;
}

TEST(OutputNaming, LongStemsAreShortenedOnAWholeCharacterAndTheEndingStays)
{
    test::TempDir dir;
    for (const std::string character : {"e", "\u00E9", "\u540D", "\U0001F600"}) {
        for (const std::size_t bytes : {240, 250, 255}) {
            const std::string stem = repeated(character, bytes);
            const auto url = OutputNaming::uniqueURL(dir.path(), stem, "_page12", "jpeg");
            const std::string name = url.filename().string();
            SCOPED_TRACE(character + " x " + std::to_string(stem.size()));
            EXPECT_EQ(url.parent_path(), dir.path());
            EXPECT_LE(name.size(), 255u);
            EXPECT_TRUE(isValidUTF8(name));
            EXPECT_TRUE(std::regex_search(name, std::regex("_page12_[0-9a-f]{8}\\.jpeg$"))) << name;
            // The 21 bytes are "_page12", "_", eight hex digits and ".jpeg", so the stem keeps at
            // most 234 bytes. Example: 250 bytes of "é" keep 117 characters, 234 bytes. 240 bytes
            // of the emoji keep 58 characters, 232 bytes, since 59 would need 236.
            const std::string kept = name.substr(0, name.size() - std::string("_page12_12345678.jpeg").size());
            EXPECT_TRUE(stem.starts_with(kept));
            // Shortened no further than it must be.
            EXPECT_GT(kept.size() + character.size(), std::min<std::size_t>(stem.size(), 255 - 21));
            // The name is one the file system takes.
            EXPECT_TRUE(std::ofstream(url).good()) << name;
        }
    }
}

TEST(OutputNaming, Normalize)
{
    const std::vector<std::pair<std::string, std::string>> rows = {{"JPEG", "jpg"}, {"TIF", "tiff"}, {"Heif", "heic"},
                                                                   {"PNG", "png"},  {"", ""},        {"jpg", "jpg"}};
    for (const auto& [in, out] : rows)
        EXPECT_EQ(OutputNaming::normalize(in), out) << in;
}
