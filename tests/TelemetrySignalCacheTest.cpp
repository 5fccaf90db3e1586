/*
 * Tests SignalCache and its cache file under a temporary folder, with every log line captured from
 * debug up. Most tests start from loadedCache, which runs the background load and waits in the
 * event loop for its callback. They then push, pop or call backupCache, and check the count, the
 * exact error lines, and the entries on disk. Four concerns are covered: what load does with a bad
 * entry at the cache path; dropping records that are out of range or over the count limit; how a
 * save replaces the path, including links and pipes, without leaving temporary files; and the size
 * and permission limits of the saved file.
 */
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "Telemetry/Signals/SignalCache.h"
#include "Telemetry/Signals/SignalCacheFile.h"

#include <QCoreApplication>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory::test {
namespace {

namespace fs = std::filesystem;

// Fixed base time; every record's receivedAt is an offset in seconds from it.
const QDateTime start(QDate(2025, 3, 1), QTime(14, 0), Qt::UTC);

// Only the time, type and payload vary; the other fields are the same in every record.
SignalPostBody recordAt(int second, std::string type = "t", SignalParameters payload = {})
{
    return {start.addSecs(second), "app", "user", "SESSION", std::move(type), std::nullopt, std::move(payload), "false"};
}

// Types are "t" plus the second, so order checks can read each record's age from its type.
std::vector<SignalPostBody> records(int count, int firstSecond = 0)
{
    std::vector<SignalPostBody> made;
    for (int i = 0; i < count; ++i)
        made.push_back(recordAt(firstSecond + i, "t" + std::to_string(firstSecond + i)));
    return made;
}

// Uses symlink_status so that a dangling link still counts as something at the path.
bool nothingAt(const fs::path& path)
{
    std::error_code error;
    return !fs::exists(fs::symlink_status(path, error));
}

// Uses lstat, so a link reports its own mode, not its target's.
mode_t modeOf(const fs::path& path)
{
    struct stat status { };
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
}

// A cache whose file sits in a temporary cache folder, every log line captured.
class TelemetrySignalCacheTest : public ::testing::Test {
protected:
    fs::path cacheFolder() const { return folder_ / "cache"; }
    fs::path cachePath() const { return cacheFolder() / "telemetrysignalcache"; }

    std::shared_ptr<SignalCache> makeCache()
    {
        return std::make_shared<SignalCache>(QString::fromStdString(cachePath().string()), log_.handler(LogLevel::debug));
    }

    // A cache that has read its file in the background.
    std::shared_ptr<SignalCache> loadedCache()
    {
        auto cache = makeCache();
        bool loaded = false;
        cache->load(QCoreApplication::instance(), [&] { loaded = true; });
        EXPECT_TRUE(spinUntil([&] { return loaded; }));
        return cache;
    }

    void writeCacheFile(const std::vector<SignalPostBody>& content) const
    {
        folder_.write("cache/telemetrysignalcache", SignalPostBodyCoding::cacheJson(content));
    }

    // Pops batch after batch until an empty one comes back, keeping the pop order.
    std::vector<SignalPostBody> popAll(SignalCache& cache) const
    {
        std::vector<SignalPostBody> all;
        for (auto batch = cache.pop(); !batch.empty(); batch = cache.pop())
            all.insert(all.end(), batch.begin(), batch.end());
        return all;
    }

    // An unreadable or missing file gives an empty list.
    std::vector<SignalPostBody> savedRecords() const
    {
        const auto read = SignalPostBodyCoding::fromCacheJson(readFile(cachePath()));
        return read ? read->records : std::vector<SignalPostBody>{};
    }

    TempDir folder_;
    LogCapture log_;
};

// Every case must log exactly one error carrying its reason, remove whatever sat at the path, and
// leave the target of any link untouched.
TEST_F(TelemetrySignalCacheTest, AnEntryThatIsNoSmallRegularFileIsDiscardedWithoutBeingReadAndRemoved)
{
    struct Case {
        const char* description;
        std::function<void(const fs::path& cachePath, const fs::path& outside)> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a pipe nobody writes to", [](const fs::path& path, const fs::path&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "it is not a regular file"},
        {"a link to an endless device", [](const fs::path& path, const fs::path&) { fs::create_symlink("/dev/zero", path); },
         "it is not a regular file"},
        {"a dangling link", [](const fs::path& path, const fs::path& outside) { fs::create_symlink(outside, path); },
         "it is not a regular file"},
        {"a link to a good cache file elsewhere",
         [](const fs::path& path, const fs::path& outside) {
             std::ofstream(outside) << SignalPostBodyCoding::cacheJson(records(2));
             fs::create_symlink(outside, path);
         },
         "it is not a regular file"},
        {"a file one byte over the limit",
         [](const fs::path& path, const fs::path&) {
             std::ofstream(path) << "[";
             // Writing "[" and then extending the file gives maximumBytes + 1 bytes, which is just
             // over the limit.
             fs::resize_file(path, SignalCacheFile::maximumBytes + 1); // sparse: nothing is allocated
         },
         "it is larger than 16777216 bytes"},
        {"a file that is no list of signals", [](const fs::path& path, const fs::path&) { std::ofstream(path) << "[{\"type\":"; },
         "it is not a list of signals"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        log_.clear();
        fs::create_directories(cacheFolder());
        // Removed before each case, so only the case itself decides whether the outside target
        // exists.
        const fs::path outside = folder_ / "outside";
        fs::remove(outside);
        testCase.make(cachePath(), outside);
        // Remembered so the check afterwards can show that the load neither deleted nor created
        // the target.
        const bool outsideExisted = fs::exists(outside);

        const auto cache = loadedCache();

        EXPECT_EQ(cache->count(), 0u);
        EXPECT_EQ(log_.lines(LogLevel::error),
                  std::vector<std::string>{std::string("Discarded the Telemetry cache file: ") + testCase.reason});
        EXPECT_TRUE(nothingAt(cachePath())) << "it would come back at every start";
        EXPECT_EQ(fs::exists(outside), outsideExisted) << "a link's target stays as it was";
        // Lets a reader that waits on the pipe go, should the test fail there.
        if (const int writer = open(cachePath().c_str(), O_WRONLY | O_NONBLOCK); writer >= 0)
            close(writer);
    }
}

// The log handler records which thread logs "Loaded". The push comes right after load, before the
// file is read, yet must still come after the file's records.
TEST_F(TelemetrySignalCacheTest, TheFileIsReadOffTheCallingThreadAndRecordsPushedMeanwhileComeAfterIt)
{
    writeCacheFile(records(2));
    // Atomic because the loading thread writes it while this thread reads it.
    std::atomic<QThread*> loadingThread = nullptr;
    auto cache = std::make_shared<SignalCache>(
        QString::fromStdString(cachePath().string()), LogHandler(LogLevel::info, [&](LogLevel, const std::string& message) {
            if (message.starts_with("Loaded"))
                loadingThread = QThread::currentThread();
        }));
    bool loaded = false;

    cache->load(QCoreApplication::instance(), [&] { loaded = true; });
    cache->push(recordAt(100, "pushed"));
    ASSERT_TRUE(spinUntil([&] { return loaded; }));

    EXPECT_NE(loadingThread.load(), nullptr);
    EXPECT_NE(loadingThread.load(), QThread::currentThread());
    std::vector<std::string> types;
    for (const auto& record : popAll(*cache))
        types.push_back(record.type);
    EXPECT_EQ(types, (std::vector<std::string>{"t0", "t1", "pushed"}));
}

TEST_F(TelemetrySignalCacheTest, RecordsDatedOutOfRangeAreDroppedWithALogLine)
{
    nlohmann::json file = nlohmann::json::parse(SignalPostBodyCoding::cacheJson(records(3)));
    // A receivedAt of 1e300 cannot be a valid time, so this one record must be dropped while the
    // other two load.
    file[1]["receivedAt"] = 1e300;
    folder_.write("cache/telemetrysignalcache", file.dump());

    const auto cache = loadedCache();

    EXPECT_EQ(cache->count(), 2u);
    EXPECT_EQ(log_.lines(LogLevel::error), std::vector<std::string>{"Dropped 1 cached signals dated out of range"});
    EXPECT_TRUE(log_.contains(LogLevel::info, "Loaded 2 signals"));
}

// The file holds limit + 1 records, and the one from second 0 sits at index 7, not at the front;
// it is still the one dropped.
TEST_F(TelemetrySignalCacheTest, BeyondItsLimitTheCacheDropsTheOldestRecordsWithALogLine)
{
    const std::size_t limit = SignalCache::maximumNumberOfSignals;
    // The file holds one record too many: the oldest, wherever it stands, goes at the load.
    auto stored = records(static_cast<int>(limit), 10);
    stored.insert(stored.begin() + 7, recordAt(0, "oldest"));
    writeCacheFile(stored);

    const auto cache = loadedCache();
    EXPECT_EQ(cache->count(), limit);
    EXPECT_EQ(log_.lines(LogLevel::error),
              std::vector<std::string>{"Dropped the 1 oldest signals: the cache keeps at most 5000 signals"});

    // A batch that failed comes back at the end, yet its records are older than those in front.
    log_.clear();
    // Puts limit + 100 records in the cache. Per the checks below, the 100 dropped are seconds 10
    // to 109 from the re-pushed batch, and the newest push then drops second 110, leaving 111 as
    // the earliest.
    auto batch = cache->pop();
    cache->push(records(100, 100'000));
    cache->push(std::move(batch));
    EXPECT_EQ(cache->count(), limit);
    EXPECT_EQ(log_.lines(LogLevel::error),
              std::vector<std::string>{"Dropped the 100 oldest signals: the cache keeps at most 5000 signals"});
    log_.clear();
    cache->push(recordAt(200'000, "newest"));
    EXPECT_EQ(cache->count(), limit);
    EXPECT_EQ(log_.lines(LogLevel::error),
              std::vector<std::string>{"Dropped the 1 oldest signals: the cache keeps at most 5000 signals"});

    const auto kept = popAll(*cache);
    const auto earliest =
        std::min_element(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.receivedAt < b.receivedAt; });
    EXPECT_EQ(earliest->receivedAt, start.addSecs(10 + 100 + 1)) << "the batch's records were the oldest";
    EXPECT_EQ(kept[kept.size() - 2].type, "t100099") << "the others keep their order";
    EXPECT_EQ(kept.back().type, "newest");
}

// The cache is loaded while its folder is absent. The folder and the case's entry are created just
// before the save, which must leave a regular file with the 3 records, an empty cache, an
// unchanged outside, and a single entry in the folder.
TEST_F(TelemetrySignalCacheTest, ASavedFileReplacesWhateverIsAtThePathAndNeverWritesThroughALink)
{
    struct Case {
        const char* description;
        std::function<void(const fs::path& cachePath, const fs::path& outside)> make;
    };
    const std::vector<Case> cases = {
        {"nothing", [](const fs::path&, const fs::path&) {}},
        {"a dangling link", [](const fs::path& path, const fs::path& outside) { fs::create_symlink(outside, path); }},
        {"a link to a file",
         [](const fs::path& path, const fs::path& outside) {
             std::ofstream(outside) << "someone else's";
             fs::create_symlink(outside, path);
         }},
        {"a pipe", [](const fs::path& path, const fs::path&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"an old file", [](const fs::path& path, const fs::path&) { std::ofstream(path) << "[]"; }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        fs::remove_all(cacheFolder());
        const fs::path outside = folder_ / "outside";
        fs::remove(outside);
        const auto cache = loadedCache();
        cache->push(records(3));
        fs::create_directories(cacheFolder());
        testCase.make(cachePath(), outside);
        // An empty string stands for a missing outside target, so cases with no target compare
        // equal after the save.
        const std::string outsideBefore = fs::exists(outside) ? readFile(outside) : "";

        cache->backupCache();

        EXPECT_EQ(cache->count(), 0u);
        EXPECT_TRUE(S_ISREG(modeOf(cachePath())));
        EXPECT_EQ(savedRecords(), records(3));
        EXPECT_EQ(fs::exists(outside) ? readFile(outside) : "", outsideBefore) << "nothing written outside the cache folder";
        EXPECT_EQ(std::distance(fs::directory_iterator(cacheFolder()), fs::directory_iterator()), 1)
            << "no temporary file left";
    }
}

// Both the load and the save run into the folder. The two error lines show the folder is reported
// as discarded but left in place, and the save then fails.
TEST_F(TelemetrySignalCacheTest, AFolderAtTheCachePathIsLeftWithEverythingInIt)
{
    folder_.write("cache/telemetrysignalcache/inside/notes.txt", "the user's");

    const auto cache = loadedCache();
    cache->push(records(3));
    cache->backupCache();

    EXPECT_EQ(log_.lines(LogLevel::error), (std::vector<std::string>{"Discarded the Telemetry cache file: it is a folder, left where it is",
                                                                      "Error saving Telemetry cache"}));
    EXPECT_EQ(readFile(cachePath() / "inside/notes.txt"), "the user's");
    EXPECT_EQ(cache->count(), 3u) << "the records stay for a later save";
}

TEST_F(TelemetrySignalCacheTest, AFailedSaveKeepsTheRecordsAndLeavesNoTemporaryFile)
{
    struct Case {
        const char* description;
        std::function<void()> before;
        std::vector<fs::path> entriesAfter;
    };
    // Writes past this size fail (EFBIG) instead of ending the process.
    std::optional<FileSizeLimit> smallDisk;
    const std::vector<Case> cases = {
        {"a folder at its path", [this] { fs::create_directories(cachePath() / "inside"); }, {cachePath()}},
        {"a write that fails part of the way", [&] { smallDisk.emplace(1000); }, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        fs::remove_all(cacheFolder());
        log_.clear();
        const auto cache = loadedCache();
        cache->push(records(50));
        fs::create_directories(cacheFolder());
        testCase.before();

        cache->backupCache();
        // Lifted right after the save, so the checks that follow and later cases can write
        // normally.
        smallDisk.reset();

        EXPECT_EQ(log_.lines(LogLevel::error), std::vector<std::string>{"Error saving Telemetry cache"});
        EXPECT_EQ(cache->count(), 50u);
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(cacheFolder()))
            entries.push_back(entry.path());
        // The folder case must leave only the folder; the failed write must leave the cache folder
        // empty.
        EXPECT_EQ(entries, testCase.entriesAfter) << "nothing half-written is left";
    }
}

TEST_F(TelemetrySignalCacheTest, TheSavedFileAndItsFolderAreTheUsersAlone)
{
    fs::create_directories(cacheFolder());
    // The folder starts wider than expected, to show that the save narrows an existing folder to
    // 0700.
    fs::permissions(cacheFolder(), fs::perms(0755));
    const auto cache = loadedCache();
    cache->push(records(1));

    cache->backupCache();

    EXPECT_EQ(modeOf(cachePath()) & 07777, 0600u);
    EXPECT_EQ(modeOf(cacheFolder()) & 07777, 0700u) << "an existing folder is narrowed too";
}

TEST_F(TelemetrySignalCacheTest, ASaveTooLargeToBeReadBackDropsTheOldestRecordsFirst)
{
    const auto cache = loadedCache();
    // Twenty payloads of 1 MiB go far past maximumBytes, so the save must drop records, oldest
    // first, until the file fits.
    const std::string large(1024 * 1024, 'x');
    for (int i = 0; i < 20; ++i)
        cache->push(recordAt(i, "t" + std::to_string(i), {{"large", large}}));

    cache->backupCache();

    EXPECT_LE(fs::file_size(cachePath()), SignalCacheFile::maximumBytes);
    const auto errors = log_.lines(LogLevel::error);
    ASSERT_FALSE(errors.empty());
    EXPECT_TRUE(errors[0].ends_with("oldest signals: the cache file keeps at most 16777216 bytes")) << errors[0];
    const auto reloaded = loadedCache();
    const auto kept = popAll(*reloaded);
    // The records kept must be the newest run without gaps: with n kept, they are t(20-n) through
    // t19.
    ASSERT_GE(kept.size(), 14u);
    EXPECT_EQ(kept.back().type, "t19");
    EXPECT_EQ(kept.front().type, "t" + std::to_string(20 - kept.size()));
}

} // namespace
} // namespace vantory::test
