#include "Platform/SettingsFile.h"
#include "support/EnvironmentVariable.h"
#include "support/FileSizeLimit.h"
#include "support/PipeWait.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QSettings>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory::test {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& path)
{
    struct stat status { };
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
}

// Values of every form the program stores, written by QSettings into `file`.
void writeWithQSettings(const fs::path& file, const std::map<QString, QVariant>& values)
{
    QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
    for (const auto& [key, value] : values)
        settings.setValue(key, value);
}

const std::map<QString, QVariant> storedForms = {
    {"recentSessions", QByteArray(R"([{"startedAt":1773050400,"durationInSeconds":12}])")},
    {"distinctDaysUsed", QStringList{"2026-03-08", "2026-03-09"}},
    {"deletedSessionsCount", 7LL},
    {"moveOriginalToTrash", true},
    {"outputLocation", QStringLiteral("downloads")},
    {"note", QStringLiteral("commas, \"quotes\" and \u00FCmlauts")},
};

} // namespace

TEST(SettingsFile, AnEntryThatIsNoSmallRegularFileIsNeitherReadNorWrittenThrough)
{
    struct Case {
        const char* description;
        std::function<void(const fs::path& path, const fs::path& outside)> make;
        bool written;
    };
    const std::string outsideSettings = "[General]\nsecret=1\n";
    const std::vector<Case> cases = {
        {"nothing", [](const fs::path&, const fs::path&) {}, true},
        {"a pipe nobody writes to", [](const fs::path& path, const fs::path&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, true},
        {"a link to settings elsewhere",
         [&](const fs::path& path, const fs::path& outside) {
             std::ofstream(outside) << outsideSettings;
             fs::permissions(outside, fs::perms(0644));
             fs::create_symlink(outside, path);
         },
         true},
        {"a dangling link", [](const fs::path& path, const fs::path& outside) { fs::create_symlink(outside, path); }, true},
        {"a file over the size limit",
         [&](const fs::path& path, const fs::path&) {
             std::ofstream(path) << outsideSettings;
             fs::resize_file(path, SettingsFile::maximumBytes + 1); // sparse: nothing is allocated
         },
         true},
        {"a folder", [](const fs::path& path, const fs::path&) { fs::create_directories(path / "inside"); }, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        TempDir folder;
        const fs::path path = folder / "app.conf";
        const fs::path outside = folder / "outside.conf";
        testCase.make(path, outside);
        const bool outsideExisted = fs::exists(outside);

        const PipeWatch watch(path);
        const auto settings = SettingsFile::open(path, AtomicFile::Access::ownerOnly);
        EXPECT_FALSE(settings->contains("secret"));
        settings->setValue("defaultUserIdentifier", "someone");

        EXPECT_EQ(settings->sync(), testCase.written);
        EXPECT_EQ(settings->value("defaultUserIdentifier").toString(), "someone");
        if (testCase.written) {
            EXPECT_TRUE(S_ISREG(modeOf(path)));
            EXPECT_EQ(modeOf(path) & 07777, 0600u);
            EXPECT_EQ(QSettings(settings->fileName(), QSettings::IniFormat).value("defaultUserIdentifier"), "someone");
        } else {
            EXPECT_TRUE(fs::exists(path / "inside")) << "a folder stays with what it holds";
        }
        EXPECT_EQ(fs::exists(outside), outsideExisted) << "nothing is made through a link";
        if (outsideExisted) {
            EXPECT_EQ(readFile(outside), outsideSettings) << "nothing is written through a link";
            EXPECT_EQ(modeOf(outside) & 07777, 0644u);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), outsideExisted ? 2 : 1)
            << "no temporary file is left";
    }
}

TEST(SettingsFile, StoredValuesKeepTheFormQSettingsGivesThem)
{
    TempDir folder;
    const fs::path path = folder / "settings.conf";
    writeWithQSettings(path, storedForms);

    const auto settings = SettingsFile::open(path);
    for (const auto& [key, value] : storedForms)
        EXPECT_EQ(settings->value(key).toString(), value.toString()) << key.toStdString();
    EXPECT_EQ(settings->value("recentSessions").toByteArray(), storedForms.at("recentSessions").toByteArray());
    EXPECT_EQ(settings->value("distinctDaysUsed").toStringList(), storedForms.at("distinctDaysUsed").toStringList());
    EXPECT_EQ(settings->value("deletedSessionsCount").toLongLong(), 7);
    EXPECT_TRUE(settings->value("moveOriginalToTrash").toBool());

    settings->setValue("completedRunCount", 3);
    ASSERT_TRUE(settings->sync());

    auto everything = storedForms;
    everything["completedRunCount"] = 3;
    const fs::path byQSettings = folder / "by-qsettings.conf";
    writeWithQSettings(byQSettings, everything);
    EXPECT_EQ(readFile(path), readFile(byQSettings));
}

TEST(SettingsFile, AWriteKeepsWhatAnotherWriterStoredMeanwhile)
{
    TempDir folder;
    const fs::path path = folder / "settings.conf";
    writeWithQSettings(path, {{"first", 1}});
    const auto settings = SettingsFile::open(path);

    writeWithQSettings(path, {{"first", 1}, {"fromElsewhere", "kept"}});
    settings->setValue("ours", "added");
    settings->remove("first");
    ASSERT_TRUE(settings->sync());

    const QSettings reread(settings->fileName(), QSettings::IniFormat);
    EXPECT_EQ(reread.allKeys(), (QStringList{"fromElsewhere", "ours"}));
    EXPECT_EQ(settings->value("fromElsewhere").toString(), "kept");
}

TEST(SettingsFile, HoldersOfOnePathShareItsValuesAndChangesReachTheFileUnasked)
{
    TempDir folder;
    const fs::path path = folder / "settings.conf";
    {
        const auto first = SettingsFile::open(path);
        const auto second = SettingsFile::open(folder.path() / "." / "settings.conf");
        first->setValue("identifier", "one");
        EXPECT_EQ(second->value("identifier").toString(), "one");

        QCoreApplication::processEvents();
        EXPECT_EQ(QSettings(first->fileName(), QSettings::IniFormat).value("identifier"), "one") << "from the event loop";
        first->setValue("identifier", "two");
    }
    EXPECT_EQ(QSettings(QString::fromStdString(path.string()), QSettings::IniFormat).value("identifier"), "two")
        << "when the last holder lets go";
}

TEST(SettingsFile, AFileThatCannotBeReadIsKeptAsItIs)
{
    struct Case {
        const char* description;
        // Makes the file at `path` unreadable until the returned guard goes.
        std::function<std::shared_ptr<void>(const fs::path& path, const TempDir& folder)> spoil;
    };
    std::vector<Case> cases = {
        {"no room to copy it for reading",
         [](const fs::path& path, const TempDir&) { return std::make_shared<FileSizeLimit>(fs::file_size(path) / 2); }},
        {"no folder to read it in",
         [](const fs::path&, const TempDir& folder) {
             fs::create_directory(folder / "elsewhere");
             fs::create_directory_symlink(folder / "elsewhere", folder / ("vantory-" + std::to_string(getuid())));
             return std::make_shared<EnvironmentVariable>("TMPDIR", folder.path().string());
         }},
    };
    if (geteuid() != 0) {
        cases.push_back({"no permission to read it", [](const fs::path& path, const TempDir&) {
                             fs::permissions(path, fs::perms::none);
                             return std::shared_ptr<void>(nullptr, [path](void*) { fs::permissions(path, fs::perms(0600)); });
                         }});
    }
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        TempDir folder;
        const std::string stored = "[General]\nidentifier=the user's\nnotes=" + std::string(8000, 'x') + "\n";
        const auto path = folder.write("settings.conf", stored);
        {
            const auto guard = testCase.spoil(path, folder);
            const auto settings = SettingsFile::open(path);
            settings->setValue("identifier", "new");
            EXPECT_FALSE(settings->sync());
        }
        EXPECT_EQ(readFile(path), stored);
    }
}

} // namespace vantory::test
