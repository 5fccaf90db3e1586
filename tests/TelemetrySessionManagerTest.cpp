/*
 * Tests SessionManager on a clock, tick scheduler, time zone and activity object that the fixture
 * drives by hand, with its settings in a temporary file. Each test sets now_, zone_ or suite_,
 * calls create, and then checks two things: the manager's in-memory answers, and what it wrote
 * under the keys "recentSessions", "deletedSessionsCount", "distinctDaysUsed" and
 * "firstSessionDate". A fresh create on the same suite acts as a new start of the application.
 * pass moves the clock and the scheduler together, so a tick always reads the matching time. The
 * last test checks the JSON coding of stored sessions directly.
 */
#include "support/ManualScheduler.h"
#include "support/TempDir.h"

#include "Telemetry/ApplicationActivity.h"
#include "Telemetry/Sessions/SessionManager.h"

#include <QSettings>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace vantory::test {
namespace {

// Seconds in one day, used with addSecs to step the clock by whole days.
constexpr qint64 day = 86'400;

// A session manager on a hand-driven clock and tick, its suite in a temporary file.
class TelemetrySessionManagerTest : public ::testing::Test {
protected:
    // The clock and time-zone lambdas capture this, so a manager already built sees later changes
    // to now_ and zone_. Without a suite, services.suite is left unset. Every call builds a new
    // manager over the same suite_, which is how the tests simulate a restart.
    std::shared_ptr<SessionManager> create(bool withSuite = true)
    {
        SessionManager::Services services;
        if (withSuite)
            services.suite = suite_;
        services.scheduler = &scheduler_;
        services.clock = [this] { return now_; };
        services.timeZone = [this] { return zone_; };
        services.activity = &activity_;
        services.announceNewInstall = [this](const std::string& date) { announcements_.push_back(date); };
        return SessionManager::create(std::move(services));
    }

    // Moves the clock and the tick on together.
    void pass(std::chrono::milliseconds span)
    {
        // A span is cut into steps of at most 250 ms, so 900 ms runs as 250, 250, 250 and 150. The
        // clock moves before the scheduler, so any tick that fires reads the new time.
        const auto step = 250ms;
        for (auto done = 0ms; done < span; done += step) {
            now_ = now_.addMSecs(std::min(step, span - done).count());
            scheduler_.advance(std::min(step, span - done));
        }
    }

    // Presets the history the manager reads at creation, under the same key it writes.
    void storeSessions(const std::vector<StoredSession>& sessions)
    {
        suite_->setValue("recentSessions", QByteArray::fromStdString(StoredSessionCoding::json(sessions)));
    }

    // A missing or undecodable value reads as an empty list, so "nothing stored" and "stored
    // garbage" look alike here.
    std::vector<StoredSession> storedSessions() const
    {
        return StoredSessionCoding::fromJson(suite_->value("recentSessions").toByteArray().toStdString())
            .value_or(std::vector<StoredSession>{});
    }

    // A session that started daysAgo whole days before now_ and lasted the given seconds.
    StoredSession session(qint64 daysAgo, long long seconds) const { return {now_.addSecs(-daysAgo * day), seconds}; }

    TempDir folder_;
    // Opened once per fixture. Table-driven tests reopen it on a new file for each case, so cases
    // never see each other's keys.
    std::shared_ptr<SettingsFile> suite_ = SettingsFile::open(folder_ / "suite.ini");
    ManualScheduler scheduler_;
    ApplicationActivity activity_;
    // The fixed start 2026-03-09 10:00 UTC is the date expected in the day lists and announcements
    // below.
    QDateTime now_ = QDateTime(QDate(2026, 3, 9), QTime(10, 0), Qt::UTC);
    QTimeZone zone_ = QTimeZone::utc();
    std::vector<std::string> announcements_;
};

// After 900 ms no whole second has passed, so nothing exists yet. At 2500 ms the single entry
// starts 2.5 s back, where startNewSession was called, and holds 2 s. At 5500 ms going inactive
// stores 5.
TEST_F(TelemetrySessionManagerTest, ActiveSecondsAreStoredCutToWholeSecondsInOneEntry)
{
    const auto sessions = create();
    sessions->startNewSession();

    pass(900ms);
    EXPECT_TRUE(sessions->recentSessions().empty()) << "under a second counts nothing";
    EXPECT_TRUE(storedSessions().empty());
    pass(1600ms);
    EXPECT_EQ(sessions->recentSessions(), (std::vector<StoredSession>{{now_.addMSecs(-2500), 2}}));
    pass(3s);
    Q_EMIT activity_.becameInactive();
    ASSERT_EQ(storedSessions().size(), 1u);
    EXPECT_EQ(storedSessions()[0].durationInSeconds, 5);
}

// The memory copy counts every second, but the store happens at 1 s and then not again until 31 s,
// thirty seconds later.
TEST_F(TelemetrySessionManagerTest, TheDurationIsCountedEachSecondAndStoredAtMostEveryThirtySeconds)
{
    const auto sessions = create();
    sessions->startNewSession();

    pass(10s);
    EXPECT_EQ(sessions->recentSessions()[0].durationInSeconds, 10);
    EXPECT_EQ(storedSessions()[0].durationInSeconds, 1) << "stored at the first whole second only";
    pass(20s);
    EXPECT_EQ(storedSessions()[0].durationInSeconds, 1);
    pass(1s);
    EXPECT_EQ(storedSessions()[0].durationInSeconds, 31);
    EXPECT_EQ(sessions->statistics().averageSessionSeconds, 31) << "what signals report comes from memory";
}

// Each case runs 10.5 s, which stores 10 whole seconds at once. The 2 s that follow must not be
// counted. stop at the end of each loop ends that manager before the next case opens its own file.
TEST_F(TelemetrySessionManagerTest, BecomingInactiveSleepingOrStoppingStoresTheDurationAtOnce)
{
    struct Case {
        const char* event;
        std::function<void(SessionManager&)> happen;
    };
    const std::vector<Case> cases = {
        {"inactive", [this](SessionManager&) { Q_EMIT activity_.becameInactive(); }},
        {"sleep", [this](SessionManager&) { Q_EMIT activity_.willSleep(); }},
        {"quit", [](SessionManager& sessions) { sessions.stop(); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.event);
        suite_ = SettingsFile::open(folder_ / (std::string(testCase.event) + ".ini"));
        const auto sessions = create();
        sessions->startNewSession();
        pass(10500ms);

        testCase.happen(*sessions);

        EXPECT_EQ(storedSessions()[0].durationInSeconds, 10);
        // Reads the file on disk rather than the settings object, so the event must also flush the
        // file.
        EXPECT_NE(readFile(suite_->fileName().toStdString()).find("recentSessions"), std::string::npos)
            << "the file itself is written";
        pass(2s);
        EXPECT_EQ(sessions->recentSessions()[0].durationInSeconds, 10) << "the clock stands still after each";
        sessions->stop();
    }
}

// Four active spans of 1.5 s give 6 s. If each span counted only the ticks that had fired, the
// result would be 4.
TEST_F(TelemetrySessionManagerTest, GoingInactivePartWayThroughATickCountsTheWholeActiveSpan)
{
    const auto sessions = create();
    sessions->startNewSession();

    for (int cycle = 0; cycle < 4; ++cycle) {
        pass(1500ms);
        Q_EMIT activity_.becameInactive();
        pass(5s);
        Q_EMIT activity_.becameActive();
    }

    ASSERT_EQ(storedSessions().size(), 1u);
    EXPECT_EQ(storedSessions()[0].durationInSeconds, 6);
}

TEST_F(TelemetrySessionManagerTest, InactiveTimeIsNotCountedAndActivationWithoutASessionIsIgnored)
{
    const auto sessions = create();
    // Activity before any session has started must not schedule a tick.
    Q_EMIT activity_.becameActive();
    EXPECT_EQ(scheduler_.pendingCount(), 0u) << "no tick without a session";
    pass(5s);
    EXPECT_TRUE(storedSessions().empty());

    sessions->startNewSession();
    pass(2s);
    Q_EMIT activity_.becameInactive();
    // These 60 inactive seconds are left out, giving 2 + 3 = 5.
    pass(60s);
    Q_EMIT activity_.becameActive();
    pass(3s);

    ASSERT_EQ(sessions->recentSessions().size(), 1u);
    EXPECT_EQ(sessions->recentSessions()[0].durationInSeconds, 5);
}


// Every case counts 10 s before sleep and never counts the 40 s frozen. The 5 s after waking count
// only if the activity state at wake is active, whether that state was set before or during sleep.
TEST_F(TelemetrySessionManagerTest, TimeAsleepIsNotCountedAndTheClockRunsAgainOnlyWhenActive)
{
    struct Case {
        const char* description;
        // Between the system's notice that it goes to sleep and its waking.
        std::function<void()> beforeSleep, whileAsleep;
        long long secondsAfterWaking;
    };
    const auto inactive = [this] { Q_EMIT activity_.becameInactive(); };
    const auto active = [this] { Q_EMIT activity_.becameActive(); };
    const std::vector<Case> cases = {
        {"active throughout", [] {}, [] {}, 10 + 5},
        {"inactive when it went to sleep", inactive, [] {}, 10},
        {"made active while going to sleep", inactive, active, 10 + 5},
        {"made inactive while going to sleep", [] {}, inactive, 10},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        suite_ = SettingsFile::open(folder_ / (std::string(testCase.description) + ".ini"));
        const auto sessions = create();
        sessions->startNewSession();
        pass(10s);
        testCase.beforeSleep();

        Q_EMIT activity_.willSleep();
        testCase.whileAsleep();
        // The process is frozen; its timers fire late, all at wake.
        pass(40s);
        Q_EMIT activity_.didWake();
        pass(5s);

        EXPECT_EQ(sessions->recentSessions()[0].durationInSeconds, testCase.secondsAfterWaking);
        sessions->stop();
    }
}
// As the expectations show: with no sessions the average is -1. With one session it counts itself
// and there is no previous. With three, the newest is left out and previous is the second newest,
// so {10, 11, 0} averages 21 / 2 = 10 after truncation.
TEST_F(TelemetrySessionManagerTest, AveragesLeaveOutTheRunningSession)
{
    struct Case {
        std::vector<long long> durations;
        int average;
        std::optional<long long> previous;
    };
    for (const Case& testCase :
         {Case{{}, -1, std::nullopt}, Case{{7}, 7, std::nullopt}, Case{{10, 20, 99}, 15, 20}, Case{{10, 11, 0}, 10, 11}}) {
        SCOPED_TRACE(testCase.durations.size());
        std::vector<StoredSession> stored;
        for (std::size_t i = 0; i < testCase.durations.size(); ++i)
            stored.push_back(session(static_cast<qint64>(testCase.durations.size() - i), testCase.durations[i]));
        storeSessions(stored);

        const auto sessions = create();

        EXPECT_EQ(sessions->averageSessionSeconds(), testCase.average);
        EXPECT_EQ(sessions->previousSessionSeconds(), testCase.previous);
        EXPECT_EQ(sessions->statistics().previousSessionSeconds, testCase.previous);
    }
}

// The sessions from 200 and 91 days ago, and the one from exactly 90 days ago, are pruned. The one
// a second younger than 90 days and the one from yesterday stay. So 4 + 3 = 7 are counted as
// deleted, and the total is 7 + 2 = 9.
TEST_F(TelemetrySessionManagerTest, SessionsOfNinetyDaysAgoArePrunedAndCountedOnce)
{
    suite_->setValue("deletedSessionsCount", 4);
    storeSessions(
        {session(200, 1), session(91, 2), {now_.addSecs(-90 * day), 3}, {now_.addSecs(-90 * day + 1), 4}, session(1, 5)});

    const auto sessions = create();

    EXPECT_EQ(sessions->recentSessions().size(), 2u);
    EXPECT_EQ(suite_->value("deletedSessionsCount").toInt(), 7);
    EXPECT_EQ(storedSessions().size(), 2u) << "the pruned list is written with the count";
    EXPECT_EQ(sessions->totalSessionsCount(), 9);

    create();
    EXPECT_EQ(suite_->value("deletedSessionsCount").toInt(), 7) << "a second start prunes nothing more";
}

// A day is appended only when it differs from the last entry. Two starts on 03-09 leave one entry,
// while 03-10 followed by 03-09 appends both again, giving three entries and a count of 3.
TEST_F(TelemetrySessionManagerTest, EachDayOfUseIsListedOnceInARow)
{
    create();
    create();
    EXPECT_EQ(suite_->value("distinctDaysUsed").toStringList(), QStringList{"2026-03-09"});
    suite_->sync();
    // Rereads the synced file with a separate QSettings, so the check covers the on-disk form, not
    // only the cached value.
    QSettings reread(suite_->fileName(), QSettings::IniFormat);
    EXPECT_EQ(reread.value("distinctDaysUsed").toStringList(), QStringList{"2026-03-09"}) << "a list of one from the file";

    now_ = now_.addSecs(day);
    create();
    now_ = now_.addSecs(-day);
    create();
    EXPECT_EQ(suite_->value("distinctDaysUsed").toStringList(), (QStringList{"2026-03-09", "2026-03-10", "2026-03-09"}));
    EXPECT_EQ(create()->statistics().distinctDaysUsed, 3);
}

// A plain single value must be read as a one-item list, so today is appended after it rather than
// replacing it.
TEST_F(TelemetrySessionManagerTest, AListOfOneDayWrittenAsPlainTextReadsBackAsAList)
{
    // How the settings file stores a list of one: no type, just the text.
    const auto file = folder_.write("plain.ini", "[General]\ndistinctDaysUsed=2026-03-08\n");
    suite_ = SettingsFile::open(file);

    create();

    EXPECT_EQ(suite_->value("distinctDaysUsed").toStringList(), (QStringList{"2026-03-08", "2026-03-09"}));
}

// The appended day is the Auckland date, 03-10. The 30-day window is counted from the UTC date
// 03-09, so 02-06 falls outside and 02-07, 02-08 and 03-10 give 3.
TEST_F(TelemetrySessionManagerTest, DaysAreCountedInTheLocalZoneAndTheLastMonthFromUtc)
{
    zone_ = QTimeZone(QByteArray("Pacific/Auckland"));
    now_ = QDateTime(QDate(2026, 3, 9), QTime(20, 0), Qt::UTC); // 10 March, 09:00 in Auckland
    suite_->setValue("distinctDaysUsed", QStringList{"2026-02-06", "2026-02-07", "2026-02-08"});

    const auto sessions = create();

    EXPECT_EQ(suite_->value("distinctDaysUsed").toStringList().last(), "2026-03-10");
    EXPECT_EQ(sessions->distinctDaysUsedLastMonthCount(), 3) << "cutoff 2026-02-07";
}

TEST_F(TelemetrySessionManagerTest, TheFirstSessionEverAnnouncesANewInstall)
{
    auto sessions = create();
    sessions->startNewSession();
    EXPECT_EQ(announcements_, (std::vector<std::string>{"2026-03-09"}));
    EXPECT_EQ(suite_->value("firstSessionDate").toString(), "2026-03-09");
    pass(2s);

    // The next day, the stored history is not empty, so there is no second announcement and the
    // first date is kept.
    now_ = now_.addSecs(day);
    sessions = create();
    sessions->startNewSession();
    EXPECT_EQ(announcements_.size(), 1u);
    EXPECT_EQ(sessions->firstSessionDate(), "2026-03-09");

    // 92 days after the first start, the only stored session is pruned. The empty history counts
    // as a new install dated 2026-06-09.
    now_ = now_.addSecs(91 * day);
    sessions = create();
    sessions->startNewSession();
    EXPECT_EQ(announcements_.size(), 2u) << "after 90 days unused the list is empty again";
    EXPECT_EQ(suite_->value("firstSessionDate").toString(), "2026-06-09");
}

// Without a suite, firstSessionDate falls back to today. The total counts only the running
// session, no days are recorded, and the average of 2 comes from memory. The suite file stays
// empty.
TEST_F(TelemetrySessionManagerTest, WithoutASuiteReadsGiveTheirFallbacks)
{
    const auto sessions = create(false);
    sessions->startNewSession();
    pass(2s);

    const auto statistics = sessions->statistics();
    EXPECT_EQ(statistics.firstSessionDate, "2026-03-09");
    EXPECT_EQ(statistics.totalSessionsCount, 1);
    EXPECT_EQ(statistics.distinctDaysUsed, 0);
    EXPECT_EQ(statistics.averageSessionSeconds, 2);
    EXPECT_TRUE(suite_->allKeys().isEmpty());
}

// A fractional start decodes to milliseconds and is written back truncated to whole seconds, with
// keys in sorted order. A non-numeric start or text that is not JSON decodes to an empty optional.
TEST_F(TelemetrySessionManagerTest, StoredStartsWithAFractionDecodeAndAreWrittenBackWhole)
{
    const auto decoded = StoredSessionCoding::fromJson(R"([{"startedAt": 1773050400.75, "durationInSeconds": 12}])");
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 1u);
    EXPECT_EQ((*decoded)[0].startedAt.toMSecsSinceEpoch(), 1773050400750);
    EXPECT_EQ(StoredSessionCoding::json(*decoded), R"([{"durationInSeconds":12,"startedAt":1773050400}])");
    EXPECT_FALSE(StoredSessionCoding::fromJson(R"([{"startedAt": "yesterday", "durationInSeconds": 1}])"));
    EXPECT_FALSE(StoredSessionCoding::fromJson("not json"));
}

} // namespace
} // namespace vantory::test
