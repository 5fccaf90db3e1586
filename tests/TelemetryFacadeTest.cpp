/*
 * Drives the static Telemetry facade and TelemetryManager through TelemetryFixture. The fixture
 * provides a configuration factory, start() which installs and returns a recording signal manager,
 * a fake clock now_, a manual scheduler_, captured error lines and a count of session accounting
 * starts. Time moves only when a test advances scheduler_ or changes now_. Work handed to Qt's
 * global thread pool is awaited with waitForDone before any result is checked. Each test starts a
 * manager, calls the facade, then compares what was recorded, what was logged and what is still
 * pending, and the per-app settings file is also checked for permissions, pipes and links.
 */
#include "support/PipeWait.h"
#include "support/TelemetryFixture.h"

#include "Telemetry/Helpers/CryptoHashing.h"
#include "Telemetry/PerAppDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <thread>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace vantory::test {
namespace {

// The exact lines the facade logs for a signal name or a parameter key that starts with the
// service prefix; errorLines() is compared line by line.
const std::string reservedPrefixWarning = "Sending signal with reserved prefix 'Telemetry.' will cause unexpected "
                                          "behavior. Please use another prefix instead.";
const std::string reservedKeyPrefixWarning = "Sending parameter with reserved key prefix 'Telemetry.' will cause "
                                             "unexpected behavior. Please use another prefix instead.";

// Reserved-name and reserved-key warnings quote the text as the caller passed it, keeping its
// case.
std::string reservedNameWarning(const std::string& name)
{
    return "Sending signal with reserved name '" + name + "' will cause unexpected behavior. Please use another name instead.";
}

std::string reservedKeyWarning(const std::string& key)
{
    return "Sending parameter with reserved key '" + key + "' will cause unexpected behavior. Please use another key instead.";
}

// Counts sync attempts instead of sending anything, so the throttling tests can see how many
// requests got through. The counter is atomic because the tests read it after waiting on the
// global thread pool.
class CountingSignalManager final : public RecordingSignalManager {
public:
    using RecordingSignalManager::RecordingSignalManager;
    void attemptToSendNextBatchOfCachedSignals() override { ++attempts; }
    std::atomic<int> attempts = 0;
};

using TelemetryFacadeTest = TelemetryFixture;

// configure adjusts the fresh configuration before start(); the expected fields are what must be
// logged and what must reach the recorder.
struct WarningCase {
    const char* description;
    std::function<void(TelemetryManagerConfiguration&)> configure;
    std::string name;
    SignalParameters parameters;
    std::vector<std::string> expectedWarnings;
    std::string expectedName;
    SignalParameters expectedParameters;
};

TEST_F(TelemetryFacadeTest, ReservedNamesAndKeysAreWarnedAboutAndStillSent)
{
    const auto none = [](TelemetryManagerConfiguration&) {};
    // A warning never blocks a signal: every case still records exactly one. The prefix check
    // ignores case and warns only once. A configured signal prefix is applied before the name
    // check, so "type" becomes "app.type" and does not warn. A parameter prefix leaves keys that
    // already carry the service prefix as they are but still warns about them, and it renames
    // ordinary keys such as "locale" to "my.locale".
    const std::vector<WarningCase> cases = {
        {"ordinary signal",
         none,
         "conversion.completed",
         {{"actionId", "to_png"}, {"fileCount", "2"}},
         {},
         "conversion.completed",
         {{"actionId", "to_png"}, {"fileCount", "2"}}},
        {"service prefix", none, "telemetry.custom", {}, {reservedPrefixWarning}, "telemetry.custom", {}},
        {"service prefix in mixed case warns once",
         none,
         "TeLeMeTrY.Custom",
         {},
         {reservedPrefixWarning},
         "TeLeMeTrY.Custom",
         {}},
        {"reserved name quoted as passed", none, "Platform", {}, {reservedNameWarning("Platform")}, "Platform", {}},
        {"reserved name and key",
         none,
         "isDebug",
         {{"appID", "x"}},
         {reservedNameWarning("isDebug"), reservedKeyWarning("appID")},
         "isDebug",
         {{"appID", "x"}}},
        {"reserved key quoted as passed",
         none,
         "opened",
         {{"Locale", "de"}},
         {reservedKeyWarning("Locale")},
         "opened",
         {{"Locale", "de"}}},
        {"key with service prefix",
         none,
         "opened",
         {{"telemetry.mine", "1"}},
         {reservedKeyPrefixWarning},
         "opened",
         {{"telemetry.mine", "1"}}},
        {"signal prefix frees a reserved name",
         [](TelemetryManagerConfiguration& c) { c.defaultSignalPrefix = "app."; },
         "type",
         {},
         {},
         "app.type",
         {}},
        {"parameter prefix spares service keys and frees reserved ones",
         [](TelemetryManagerConfiguration& c) { c.defaultParameterPrefix = "my."; },
         "opened",
         {{"Telemetry.x", "1"}, {"locale", "de"}},
         {reservedKeyPrefixWarning},
         "opened",
         {{"Telemetry.x", "1"}, {"my.locale", "de"}}},
        {"warnings disabled still warn about default parameter keys",
         [](TelemetryManagerConfiguration& c) {
             // With this flag off, the call's name and key produce no warnings, but the reserved
             // "locale" key from defaultParameters is still reported, and that default parameter
             // is still sent.
             c.reservedParameterWarningsEnabled = false;
             c.defaultParameters = [] { return SignalParameters{{"locale", "de_DE"}}; };
         },
         "platform",
         {{"type", "x"}},
         {reservedKeyWarning("locale")},
         "platform",
         {{"type", "x"}, {"locale", "de_DE"}}},
        {"prefixed default parameter key is free",
         [](TelemetryManagerConfiguration& c) {
             // The parameter prefix applies to default keys as well, so "locale" becomes
             // "my.locale" and needs no warning.
             c.defaultParameterPrefix = "my.";
             c.defaultParameters = [] { return SignalParameters{{"locale", "de_DE"}}; };
         },
         "opened",
         {},
         {},
         "opened",
         {{"my.locale", "de_DE"}}},
    };

    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // The log is cleared for each case so it compares only its own warnings, and each start()
        // replaces the earlier case's manager.
        clearLog();
        auto configuration = makeConfiguration();
        testCase.configure(*configuration);
        // Each case starts a fresh manager from its own configuration.
        const auto recorder = start(configuration);

        Telemetry::signal(testCase.name, testCase.parameters);

        EXPECT_EQ(errorLines(), testCase.expectedWarnings);
        const auto recorded = recorder->recordedSignals();
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].name, testCase.expectedName);
        // The recorded name and parameters must match the case's expected values exactly.
        EXPECT_EQ(recorded[0].parameters, testCase.expectedParameters);
    }
}

// The call's "mode" wins over the default with the same key, and both keys end up with the prefix.
TEST_F(TelemetryFacadeTest, CallParameterBeatsDefaultParameterWithTheSameKey)
{
    auto configuration = makeConfiguration();
    configuration->defaultParameterPrefix = "app.";
    configuration->defaultParameters = [] { return SignalParameters{{"mode", "default"}, {"theme", "dark"}}; };
    const auto recorder = start(configuration);

    Telemetry::signal("opened", {{"mode", "call"}});

    const auto recorded = recorder->recordedSignals();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].parameters, (SignalParameters{{"app.mode", "call"}, {"app.theme", "dark"}}));
}

TEST_F(TelemetryFacadeTest, InternalSignalTakesNoPrefixAndNoNameCheck)
{
    auto configuration = makeConfiguration();
    configuration->defaultSignalPrefix = "app.";
    const auto recorder = start(configuration);

    // internalSignal takes no prefix and skips the name and key checks. It also passes its float
    // value and user through unchanged.
    Telemetry::internalSignal("Telemetry.Custom.thing", {{"Telemetry.Signal.x", "1"}}, 2.5, "user-1");

    EXPECT_TRUE(errorLines().empty());
    const auto recorded = recorder->recordedSignals();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0], (RecordedSignal{"Telemetry.Custom.thing", {{"Telemetry.Signal.x", "1"}}, 2.5, std::string("user-1")}));
}

TEST_F(TelemetryFacadeTest, SignalPassesFloatValueAndCustomUserOn)
{
    const auto recorder = start(makeConfiguration());

    // A float value and user that are left out arrive as nullopt.
    Telemetry::signal("donation.shown");
    Telemetry::signal("rated", {}, 0.0, "someone");

    const auto recorded = recorder->recordedSignals();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0], (RecordedSignal{"donation.shown", {}, std::nullopt, std::nullopt}));
    // 0.0 is kept as a real value and is not treated as absent.
    EXPECT_EQ(recorded[1], (RecordedSignal{"rated", {}, 0.0, std::string("someone")}));
}

TEST_F(TelemetryFacadeTest, DisabledAnalyticsDropEverySignalButKeepSessionAccounting)
{
    auto configuration = makeConfiguration();
    configuration->analyticsDisabled = true;
    const auto recorder = start(configuration);

    Telemetry::signal("conversion.completed", {{"actionId", "to_png"}});
    Telemetry::internalSignal("Telemetry.Custom.thing");
    // Advancing past the 500 ms session start shows that session accounting still runs while every
    // signal is dropped.
    scheduler_.advance(500ms);

    EXPECT_TRUE(recorder->recordedSignals().empty());
    EXPECT_EQ(sessionAccountingStarts_, 1);
}

TEST_F(TelemetryFacadeTest, PreviewModeDropsSignals)
{
    auto configuration = makeConfiguration();
    configuration->setPreviewMode(true);
    const auto recorder = start(configuration);

    // No warning is logged even for the reserved name "Platform".
    Telemetry::signal("Platform");
    Telemetry::internalSignal("Telemetry.Custom.thing");

    EXPECT_TRUE(recorder->recordedSignals().empty());
    EXPECT_TRUE(errorLines().empty());
}

// Every facade entry point does nothing before initialize: no manager appears, nothing is
// scheduled, and no file, hidden ones included, is written to the settings folder.
TEST_F(TelemetryFacadeTest, CallsBeforeInitializeDoNothingAndCreateNothing)
{
    Telemetry::signal("conversion.completed", {{"actionId", "to_png"}, {"fileCount", "1"}});
    Telemetry::signal("donation.shown");
    Telemetry::internalSignal("Telemetry.Custom.thing");
    Telemetry::requestImmediateSync();
    Telemetry::updateDefaultUserID("someone");
    Telemetry::generateNewSession();
    TelemetryManager::send("legacy");
    scheduler_.advance(10s);
    QThreadPool::globalInstance()->waitForDone();

    EXPECT_FALSE(TelemetryManager::isInitialized());
    EXPECT_EQ(Telemetry::customDefaults(), nullptr);
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
    EXPECT_TRUE(QDir(settingsFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(TelemetryFacadeTest, FirstSessionStartsHalfASecondAfterInitialize)
{
    auto configuration = makeConfiguration();
    const QUuid initialSession = configuration->sessionID();
    const auto recorder = start(configuration);

    // At 499 ms nothing has happened yet.
    scheduler_.advance(499ms);
    EXPECT_TRUE(recorder->recordedSignals().empty());
    EXPECT_EQ(sessionAccountingStarts_, 0);

    // The 500th millisecond fires the single scheduled start. It sends Session.started, begins
    // accounting once and replaces the session ID, and nothing is left pending afterwards.
    scheduler_.advance(1ms);
    EXPECT_EQ(recorder->recordedSignals(),
              (std::vector<RecordedSignal>{{"Telemetry.Session.started", {}, std::nullopt, std::nullopt}}));
    EXPECT_EQ(sessionAccountingStarts_, 1);
    EXPECT_NE(configuration->sessionID(), initialSession);
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
}

TEST_F(TelemetryFacadeTest, SessionFlagsChooseWhatANewSessionIdStarts)
{
    struct Case {
        bool sendNewSessionBeganSignal;
        bool sessionStatsEnabled;
        std::size_t expectedSignals;
        int expectedAccountingStarts;
    };
    // The two flags act independently: the first controls the Session.started signal and the
    // second controls session accounting.
    for (const Case& testCase :
         {Case{true, true, 1, 1}, Case{false, true, 0, 1}, Case{true, false, 1, 0}, Case{false, false, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "signal " << testCase.sendNewSessionBeganSignal << ", stats "
                                        << testCase.sessionStatsEnabled);
        sessionAccountingStarts_ = 0;
        auto configuration = makeConfiguration();
        configuration->sendNewSessionBeganSignal = testCase.sendNewSessionBeganSignal;
        configuration->sessionStatsEnabled = testCase.sessionStatsEnabled;
        const auto recorder = start(configuration);

        // Setting a new session ID triggers both at once, with no scheduler advance.
        configuration->setSessionID(QUuid::createUuid());

        EXPECT_EQ(recorder->recordedSignals().size(), testCase.expectedSignals);
        EXPECT_EQ(sessionAccountingStarts_, testCase.expectedAccountingStarts);
        // Runs the initial half-second start after the checks, so that it is not left pending when
        // the next case starts a new manager.
        scheduler_.advance(1s);
    }
}

TEST_F(TelemetryFacadeTest, SessionStartScheduledByATerminatedManagerDoesNothing)
{
    const auto recorder = start(makeConfiguration());
    // terminate comes before the 500 ms start, so the scheduled task must find no manager and do
    // nothing.
    Telemetry::terminate();

    scheduler_.advance(1s);

    EXPECT_TRUE(recorder->recordedSignals().empty());
    EXPECT_EQ(sessionAccountingStarts_, 0);
    EXPECT_FALSE(TelemetryManager::isInitialized());
}

TEST_F(TelemetryFacadeTest, InitializeReplacesTheEarlierManager)
{
    // The second start() replaces the first manager, so only the second recorder receives signals
    // and the shared configuration belongs to second-app.
    const auto first = start(makeConfiguration("first-app"));
    const auto second = start(makeConfiguration("second-app"));

    Telemetry::signal("opened");

    EXPECT_TRUE(first->recordedSignals().empty());
    EXPECT_EQ(second->recordedSignals().size(), 1u);
    EXPECT_EQ(TelemetryManager::shared()->configuration()->telemetryAppID(), "second-app");
}

TEST_F(TelemetryFacadeTest, ImmediateSyncIsThrottledToOnePerTenSeconds)
{
    auto configuration = makeConfiguration();
    const auto counter = std::make_shared<CountingSignalManager>(configuration);
    start(configuration, counter);
    const QDateTime first = now_;
    // Each request first moves the fake clock, then advances past the 50 ms delay and waits for
    // the pool to finish the attempt.
    const auto requestAt = [&](int secondsAfterFirst) {
        now_ = first.addSecs(secondsAfterFirst);
        Telemetry::requestImmediateSync();
        scheduler_.advance(50ms);
        QThreadPool::globalInstance()->waitForDone();
    };

    // Traced: 0 s is accepted; 3 s and 10 s fall within 10 seconds of it; 11 s is accepted.
    requestAt(0);
    EXPECT_EQ(counter->attempts, 1);
    requestAt(3);
    EXPECT_EQ(counter->attempts, 1);
    requestAt(10);
    EXPECT_EQ(counter->attempts, 1) << "exactly 10 seconds is not more than 10 seconds";
    requestAt(11);
    EXPECT_EQ(counter->attempts, 2);
}

TEST_F(TelemetryFacadeTest, ImmediateSyncWaitsFiftyMillisecondsAndSkipsAGoneManager)
{
    auto configuration = makeConfiguration();
    const auto counter = std::make_shared<CountingSignalManager>(configuration);
    start(configuration, counter);

    Telemetry::requestImmediateSync();
    scheduler_.advance(49ms);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(counter->attempts, 0);

    // terminate comes before the delay has elapsed, so the scheduled sync finds no manager and
    // makes no attempt.
    Telemetry::terminate();
    scheduler_.advance(1ms);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(counter->attempts, 0);
}

TEST_F(TelemetryFacadeTest, CustomDefaultsExistOnlyWhileAManagerIsStored)
{
    EXPECT_EQ(Telemetry::customDefaults(), nullptr);

    // sha256("abc") ends in ...ff61f20015ad.
    start(makeConfiguration("abc"));
    const auto suite = Telemetry::customDefaults();
    ASSERT_NE(suite, nullptr);
    // The settings file is named with a fixed prefix and a hash tail taken from the app ID.
    EXPECT_EQ(QFileInfo(suite->fileName()).completeBaseName(), "app.vantory.stats.ff61f20015ad");
    EXPECT_EQ(QFileInfo(suite->fileName()).absolutePath(), QDir(settingsFolder()).absolutePath());

    Telemetry::terminate();
    // terminate removes the suite along with the manager.
    EXPECT_EQ(Telemetry::customDefaults(), nullptr);
}

TEST_F(TelemetryFacadeTest, ThePerAppSettingsFileHoldingTheUserIdentifierIsTheUsersAlone)
{
    // A new file and one that already existed readable by everyone must both end up readable and
    // writable by the owner alone; entries already in the old file are kept.
    for (const bool existedOpenToAll : {false, true}) {
        SCOPED_TRACE(existedOpenToAll);
        const std::string appID = existedOpenToAll ? "older-app" : "new-app";
        const QString file = QString::fromStdString(PerAppDefaults::filePath(appID).string());
        if (existedOpenToAll) {
            std::ofstream(file.toStdString()) << "[General]\nkept=1\n";
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        start(makeConfiguration(appID));

        const auto suite = Telemetry::customDefaults();
        suite->setValue("defaultUserIdentifier", "someone");
        suite->sync();

        // Qt reports the owner bits again as user bits when the process owns the file, so mode
        // 0600 appears as these four flags.
        EXPECT_EQ(QFile::permissions(file), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        const std::string content = readFile(file.toStdString());
        EXPECT_NE(content.find("defaultUserIdentifier=someone"), std::string::npos) << content;
        EXPECT_EQ(content.find("kept=1") != std::string::npos, existedOpenToAll) << content;
    }
}

TEST_F(TelemetryFacadeTest, TheUserIdentifierNeitherWaitsOnAPipeNorGoesThroughALink)
{
    const std::string someoneElses = "[General]\nsomeone=else\n";
    // The per-app file path is first made into a FIFO, or into a symlink to a file readable by
    // everyone, before the manager touches it.
    const std::vector<std::pair<const char*, std::function<void(const fs::path&, const fs::path&)>>> cases = {
        {"a pipe", [](const fs::path& path, const fs::path&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a link to another file",
         [&](const fs::path& path, const fs::path& outside) {
             std::ofstream(outside) << someoneElses;
             fs::permissions(outside, fs::perms(0644));
             fs::create_symlink(outside, path);
         }},
    };
    for (const auto& [description, make] : cases) {
        SCOPED_TRACE(description);
        const std::string appID = std::string("app with ") + description;
        const fs::path path = PerAppDefaults::filePath(appID);
        const fs::path outside = fs::path(settingsFolder().toStdString()) / (appID + " outside");
        make(path, outside);
        auto configuration = makeConfiguration(appID);
        // With no default user set, the manager has to read or create the identifier in the
        // per-app file.
        configuration->setDefaultUser(std::nullopt);
        {
            const test::PipeWatch watch(path);
            const auto recorder = start(configuration);
            recorder->defaultUserIdentifier();
            // terminate inside the scope finishes the manager's work before the watch goes away
            // and the checks run.
            Telemetry::terminate();
        }

        // Afterwards the path is a plain 0600 file rather than a pipe or a link, and the link's
        // target keeps its content and its 0644 mode.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));
        if (fs::exists(outside)) {
            EXPECT_EQ(readFile(outside), someoneElses);
            EXPECT_EQ(fs::status(outside).permissions(), fs::perms(0644));
        }
    }
}

TEST_F(TelemetryFacadeTest, DefaultUserIdentifierIsStoredOnceAndYieldsToTheDefaultUser)
{
    auto configuration = makeConfiguration("user-app");
    configuration->setDefaultUser(std::nullopt);
    const auto recorder = start(configuration);

    // The generated identifier is a UUID that stays the same on later calls, is stored in
    // customDefaults and is what hashedDefaultUser hashes.
    const std::string generated = recorder->defaultUserIdentifier();
    EXPECT_FALSE(QUuid::fromString(QString::fromStdString(generated)).isNull());
    EXPECT_EQ(recorder->defaultUserIdentifier(), generated);
    EXPECT_EQ(Telemetry::customDefaults()->value("defaultUserIdentifier").toString().toStdString(), generated);
    EXPECT_EQ(TelemetryManager::shared()->hashedDefaultUser(), CryptoHashing::sha256(generated, ""));

    // An explicit default user set through the facade overrides the stored identifier.
    Telemetry::updateDefaultUserID("chosen-user");
    EXPECT_EQ(configuration->defaultUser(), "chosen-user");
    EXPECT_EQ(recorder->defaultUserIdentifier(), "chosen-user");
}

TEST_F(TelemetryFacadeTest, HashedDefaultUserAppendsTheSalt)
{
    // The configuration is built with "pepper" as its second argument.
    auto configuration = std::make_shared<TelemetryManagerConfiguration>("salted-app", "pepper");
    configuration->setDefaultUser("user");
    start(configuration);

    // The salt is joined after the user before hashing, so the input is "userpepper".
    EXPECT_EQ(TelemetryManager::shared()->hashedDefaultUser(), CryptoHashing::sha256("userpepper", ""));
}

TEST_F(TelemetryFacadeTest, ForegroundAfterFiveMinutesInBackgroundStartsANewSession)
{
    auto configuration = makeConfiguration();
    const auto recorder = start(configuration);
    const auto manager = TelemetryManager::shared();

    manager->didEnterBackground();
    // Exactly 300 seconds in the background is not enough to start a new session.
    now_ = now_.addSecs(300);
    manager->willEnterForeground();
    EXPECT_TRUE(recorder->recordedSignals().empty());

    // At 301 seconds, returning to the foreground sends one signal and replaces the session ID.
    now_ = now_.addSecs(1);
    const QUuid before = configuration->sessionID();
    manager->willEnterForeground();
    EXPECT_EQ(recorder->recordedSignals().size(), 1u);
    EXPECT_NE(configuration->sessionID(), before);
}

TEST_F(TelemetryFacadeTest, SignalsFromManyThreadsAreAllHandedOn)
{
    const auto recorder = start(makeConfiguration());
    constexpr int threadCount = 8;
    constexpr int signalsPerThread = 200;

    // 8 threads times 200 gives 1600 signals, sent while the default user ID changes at the same
    // time, and every one must reach the recorder.
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < signalsPerThread; ++i) {
                Telemetry::signal("busy", {{"index", std::to_string(i)}});
                Telemetry::updateDefaultUserID(std::to_string(i));
            }
        });
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(recorder->recordedSignals().size(), std::size_t(threadCount * signalsPerThread));
}

} // namespace
} // namespace vantory::test
