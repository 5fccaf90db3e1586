/*
 * Tests a telemetry signal manager that builds records from queued signals, keeps them in a cache,
 * posts them as JSON batches to a local service on scheduler ticks, and saves unsent records to a
 * file when stopped. Most tests start a manager through the fixture, which supplies a manual
 * scheduler, a fixed clock, a temporary cache path and a fixed default payload as its services.
 * They then queue signals, drive ticks or stop the manager, and check what the loopback server
 * received, what was logged and what stayed cached or saved. Records are built only when posted
 * events are delivered, so tests flush them before ticking or stopping.
 */
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/LoopbackListener.h"
#include "support/LoopbackServer.h"
#include "support/ManualScheduler.h"
#include "support/ResettingServer.h"
#include "support/SendTick.h"
#include "support/TempDir.h"

#include "Telemetry/Helpers/CryptoHashing.h"
#include "Telemetry/SignalManager.h"
#include "Telemetry/Signals/PayloadEnvironment.h"
#include "Telemetry/TelemetryManagerConfiguration.h"

#include <QFile>
#include <QElapsedTimer>
#include <QTcpServer>
#include <cmath>
#include <future>
#include <thread>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;

namespace vantory::test {
namespace {

// Returns the same parameters for every signal, whatever its type, user or float value, so a test
// can see which enricher's keys survive in the merged payload.
class FixedEnricher final : public SignalEnricher {
public:
    explicit FixedEnricher(SignalParameters parameters) : parameters_(std::move(parameters)) { }
    SignalParameters enrich(const std::string&, const std::optional<std::string>&, std::optional<double>) override
    {
        return parameters_;
    }

private:
    SignalParameters parameters_;
};

// A signal manager posting to a local server, on a hand-driven send tick, with its cache
// file in a temporary folder and every log line captured.
class TelemetrySignalManagerTest : public ::testing::Test {
protected:
    // The configuration carries app ID "app-id" and salt "salt" and points at the fixture's
    // loopback server unless a base URL is given. It sets "user" as the default user and sends log
    // lines down to debug level into log_, since some tests look for debug lines.
    std::shared_ptr<TelemetryManagerConfiguration> makeConfiguration(std::optional<QUrl> baseURL = std::nullopt,
                                                                     std::optional<std::string> namespace_ = std::nullopt)
    {
        auto configuration = std::make_shared<TelemetryManagerConfiguration>(
            "app-id", "salt", baseURL.value_or(QUrl(QString::fromStdString(server_.origin()))), std::move(namespace_));
        configuration->setDefaultUser("user");
        configuration->logHandler = log_.handler(LogLevel::debug);
        return configuration;
    }

    // Keeps the configuration in configuration_ so that queue can pass it on, then starts the
    // manager with the fixture's services. It waits until the cache has loaded, so a test never
    // queues signals or checks counts before the load is done.
    std::shared_ptr<SignalManager> startManager(std::shared_ptr<TelemetryManagerConfiguration> configuration)
    {
        configuration_ = configuration;
        SignalManager::Services services;
        services.scheduler = &scheduler_;
        // The clock returns now_, and now_ never changes, so every record's receivedAt equals
        // now_; the restart test relies on this.
        services.clock = [this] { return now_; };
        services.cacheFilePath = cacheFile();
        // This payload is the first layer of the merge: the enricher test expects "platform" to
        // stay as it is and "locale" to be replaced by an enricher.
        services.defaultPayload = [] { return SignalParameters{{"platform", "Linux"}, {"locale", "en_US"}}; };
        // The quit wait is copied when the manager starts, so a test must set answerWaitAtQuit_
        // before calling startManager, as both quit tests do.
        services.answerWaitAtQuit = answerWaitAtQuit_;
        auto manager = SignalManager::start(std::move(configuration), std::move(services));
        EXPECT_TRUE(spinUntil([&] { return manager->hasLoadedCache(); }));
        return manager;
    }

    // The cache file lives in a "cache" subfolder of the temporary folder; the malformed-cache
    // test writes its file to the same relative path before starting the manager.
    QString cacheFile() const { return QString::fromStdString((folder_ / "cache" / "telemetrysignalcache").string()); }

    // Hands `count` signals named type0, type1, ... over and lets the main thread build them.
    void queue(SignalManager& manager, int count, const std::string& prefix = "type")
    {
        for (int i = 0; i < count; ++i)
            manager.processSignal(prefix + std::to_string(i), {}, std::nullopt, std::nullopt, configuration_);
        // Delivering the posted events on this thread runs the work that processSignal posted, so
        // the records exist before the caller ticks or stops.
        QCoreApplication::sendPostedEvents();
    }

    // The signal types of one posted body, in order.
    static std::vector<std::string> typesOf(const std::string& body)
    {
        std::vector<std::string> types;
        // The body must be a JSON array whose records all have "type"; otherwise parse or at
        // throws and the test fails instead of getting a shorter list.
        for (const auto& record : nlohmann::json::parse(body))
            types.push_back(record.at("type").get<std::string>());
        return types;
    }

    // Reads the file the manager writes at stop. A missing file and one that fromCacheJson rejects
    // both give an empty list, so an expected size of zero cannot tell them apart.
    std::vector<SignalPostBody> savedRecords() const
    {
        QFile file(cacheFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const auto read = SignalPostBodyCoding::fromCacheJson(file.readAll().toStdString());
        return read ? read->records : std::vector<SignalPostBody>{};
    }

    LoopbackServer server_;
    ManualScheduler scheduler_;
    // Fixed UTC time returned by the clock service.
    QDateTime now_ = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9), Qt::UTC);
    TempDir folder_;
    std::shared_ptr<TelemetryManagerConfiguration> configuration_;
    // Short default wait for an answer at quit; the quit tests override it per case.
    std::chrono::milliseconds answerWaitAtQuit_ = 100ms;
    LogCapture log_;
};

// 250 queued signals go out in batches of at most 100. The first tick sends 100 and leaves 150
// (250 − 100), as the log line states; the second leaves 50; the third sends those 50. The fourth
// finds nothing, so only three posts arrive. type0 first and type249 last show that the order is
// kept.
TEST_F(TelemetrySignalManagerTest, ABacklogGoesOutAHundredRecordsPerTick)
{
    const auto manager = startManager(makeConfiguration());
    queue(*manager, 250);

    sendTick(scheduler_, *manager);
    EXPECT_TRUE(log_.contains(LogLevel::info, "Sending 100 signals leaving a cache of 150 signals"));
    sendTick(scheduler_, *manager);
    sendTick(scheduler_, *manager);
    sendTick(scheduler_, *manager);

    const auto received = server_.received();
    ASSERT_EQ(received.size(), 3u);
    std::vector<std::size_t> sizes;
    for (const auto& request : received)
        sizes.push_back(typesOf(request.body).size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 50}));
    EXPECT_EQ(typesOf(received[0].body).front(), "type0");
    EXPECT_EQ(typesOf(received[2].body).back(), "type249");
    EXPECT_EQ(received[0].path, "/v2/");
    EXPECT_EQ(received[0].contentType, "application/json");
    EXPECT_EQ(manager->cachedSignalCount(), 0u);
    EXPECT_TRUE(log_.lines(LogLevel::error).empty());
}

// The batch on the wire holds old0 and old1 while the server holds its answer, and new0 is queued
// during that time. Only 2xx answers drop the batch, leaving just new0 cached. Any other status
// logs an error and brings the batch back, giving 3 cached records. The next body then reads new0,
// old0, old1: the returned batch comes after the record queued while it was away.
TEST_F(TelemetrySignalManagerTest, TheStatusDecidesWhetherABatchIsKept)
{
    struct Case {
        int status;
        bool sent;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {200, true, {}},
        {204, true, {}},
        {299, true, {}},
        {300, false, {"invalidStatusCode(statusCode: 300)"}},
        {401, false, {"unauthorised"}},
        {403, false, {"forbidden"}},
        {413, false, {"payloadTooLarge"}},
        {500, false, {"invalidStatusCode(statusCode: 500)"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.status);
        log_.clear();
        const auto manager = startManager(makeConfiguration());
        queue(*manager, 2, "old");
        server_.answerWith({testCase.status});
        server_.hold();

        scheduler_.advance(10s);
        queue(*manager, 1, "new");
        server_.release();
        // Waiting until no post is in flight makes sure the held answer has been handled before
        // the log and the cache are checked.
        ASSERT_TRUE(spinUntil([&] { return manager->postsInFlight() == 0; }));

        EXPECT_EQ(log_.lines(LogLevel::error), testCase.errors);
        EXPECT_EQ(manager->cachedSignalCount(), testCase.sent ? 1u : 3u);
        sendTick(scheduler_, *manager);
        const auto received = server_.received();
        const std::vector<std::string> expected = testCase.sent ? std::vector<std::string>{"new0"}
                                                                : std::vector<std::string>{"new0", "old0", "old1"};
        EXPECT_EQ(typesOf(received.back().body), expected);
    }
}

// Each 3xx answer points at a second server. The manager never contacts it, logs the status as
// invalid and keeps both records, so a redirect is never followed.
TEST_F(TelemetrySignalManagerTest, ARedirectIsAnAnswerAndNotAPlaceToSendTo)
{
    LoopbackServer elsewhere;
    server_.pointElsewhere(elsewhere.origin() + "/v2/");
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        log_.clear();
        const auto manager = startManager(makeConfiguration());
        queue(*manager, 2);
        server_.answerWith({status});

        sendTick(scheduler_, *manager);

        EXPECT_TRUE(elsewhere.received().empty()) << "the signals went where the redirect pointed";
        EXPECT_EQ(log_.lines(LogLevel::error),
                  std::vector<std::string>{"invalidStatusCode(statusCode: " + std::to_string(status) + ")"});
        EXPECT_EQ(manager->cachedSignalCount(), 2u) << "the batch is kept";
    }
}

// failureOf gives a status priority over Qt's error text: 500 together with "Internal Server
// Error" reports the status. With no status, the transport error text is reported. With neither,
// status 0 is reported as invalid.
TEST(TelemetrySendOutcomeTest, OnlyASuccessStatusMeansTheBatchArrived)
{
    struct Case {
        const char* description;
        SendOutcome outcome;
        std::optional<std::string> failure;
    };
    const std::vector<Case> cases = {
        {"success", {200, std::nullopt, {}}, std::nullopt},
        {"a status wins over the error Qt adds to it",
         {500, QStringLiteral("Internal Server Error"), {}},
         "invalidStatusCode(statusCode: 500)"},
        {"transport error", {std::nullopt, QStringLiteral("Connection refused"), {}}, "Connection refused"},
        {"neither status nor error", {std::nullopt, std::nullopt, {}}, "invalidStatusCode(statusCode: 0)"},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(failureOf(testCase.outcome), testCase.failure) << testCase.description;
}

// Listening and then closing yields a local port with nothing behind it, so the connection is
// refused. The single error line mentions "refused", and both records stay cached.
TEST_F(TelemetrySignalManagerTest, ARefusedConnectionKeepsTheBatch)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const auto manager = startManager(makeConfiguration(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port))));
    queue(*manager, 2);

    sendTick(scheduler_, *manager);

    const auto errors = log_.lines(LogLevel::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("refused"), std::string::npos) << errors[0];
    EXPECT_EQ(manager->cachedSignalCount(), 2u);
}

// A trailing slash on the base gives no doubled slash, and an empty namespace acts like no
// namespace. A namespace adds "namespace/<name>/" after "v2/", and a base path such as "/base" is
// kept in front. An empty QUrl gives no URL at all.
TEST_F(TelemetrySignalManagerTest, TheEndpointEndsInTheVersionAndTheNamespace)
{
    struct Case {
        const char* base;
        std::optional<std::string> namespace_;
        const char* expected;
    };
    for (const Case& testCase : {
             Case{"https://ingest.example.org", std::nullopt, "https://ingest.example.org/v2/"},
             Case{"https://ingest.example.org/", std::nullopt, "https://ingest.example.org/v2/"},
             Case{"https://ingest.example.org", std::string(), "https://ingest.example.org/v2/"},
             Case{"https://ingest.example.org/", std::string("team"), "https://ingest.example.org/v2/namespace/team/"},
             Case{"https://ingest.example.org/base", std::string("team"), "https://ingest.example.org/base/v2/namespace/team/"},
         }) {
        SCOPED_TRACE(testCase.base);
        const auto url = SignalManager::getServiceUrl(QUrl(QString::fromLatin1(testCase.base)), testCase.namespace_);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->toString().toStdString(), testCase.expected);
    }
    EXPECT_FALSE(SignalManager::getServiceUrl(QUrl(), std::nullopt));
}

// The namespace set in the configuration shows up in the path the server actually receives.
TEST_F(TelemetrySignalManagerTest, ANamespacedBatchReachesTheNamespacedPath)
{
    const auto manager = startManager(makeConfiguration(std::nullopt, "team"));
    queue(*manager, 1);

    sendTick(scheduler_, *manager);

    ASSERT_EQ(server_.received().size(), 1u);
    EXPECT_EQ(server_.received()[0].path, "/v2/namespace/team/");
}

// An empty base URL makes URL construction fail at send time. The two error lines name the
// namespace as nil, and the batch stays cached instead of being lost.
TEST_F(TelemetrySignalManagerTest, AnEndpointThatDoesNotParseKeepsTheBatch)
{
    const auto manager = startManager(makeConfiguration(QUrl()));
    queue(*manager, 2);

    sendTick(scheduler_, *manager);

    EXPECT_EQ(log_.lines(LogLevel::error),
              (std::vector<std::string>{"Unable to construct signal API URL for namespace nil", "invalidEndpointUrl"}));
    EXPECT_EQ(manager->cachedSignalCount(), 2u);
}

// With no file present, the first start logs only the loading line. Stopping saves the three
// records and logs the file's exact byte size, then empties the cache. The second start logs
// "Loaded 3 signals" and removes the file. It posts the three records in one batch without any
// tick, in their original order.
TEST_F(TelemetrySignalManagerTest, UnsentRecordsSurviveARestartThroughTheCacheFile)
{
    auto manager = startManager(makeConfiguration());
    EXPECT_EQ(log_.lines(LogLevel::info), (std::vector<std::string>{"Loading Telemetry cache from: "
                                                                    + QUrl::fromLocalFile(cacheFile()).toString().toStdString()}))
        << "no file: no loaded line";
    queue(*manager, 3);

    manager->stop();
    ASSERT_TRUE(QFile::exists(cacheFile()));
    const auto size = QFile(cacheFile()).size();
    EXPECT_TRUE(log_.contains(LogLevel::info, "Saved Telemetry cache " + std::to_string(size) + " bytes of 3 signals"));
    EXPECT_EQ(manager->cachedSignalCount(), 0u);
    const auto saved = savedRecords();
    manager.reset();
    log_.clear();

    manager = startManager(makeConfiguration());
    EXPECT_TRUE(log_.contains(LogLevel::info, "Loaded 3 signals"));
    EXPECT_FALSE(QFile::exists(cacheFile()));
    ASSERT_TRUE(spinUntil([&] { return manager->postsInFlight() == 0; }));
    ASSERT_EQ(server_.received().size(), 1u) << "the first batch goes out at start";
    EXPECT_EQ(typesOf(server_.received()[0].body), (std::vector<std::string>{"type0", "type1", "type2"}));
    ASSERT_EQ(saved.size(), 3u);
    // receivedAt survives the round trip through the file as the fixed clock value.
    EXPECT_EQ(saved[0].receivedAt, now_);
}

// The first record is complete, but the second lacks most fields. The whole file is thrown away,
// not just the bad record: nothing is cached, the file is removed, and only the loading line and
// one error are logged.
TEST_F(TelemetrySignalManagerTest, AMalformedCacheFileIsDroppedWhole)
{
    folder_.write("cache/telemetrysignalcache",
                  R"([{"receivedAt": 1, "appID": "a", "clientUser": "u", "sessionID": "S", "type": "t",)"
                  R"( "payload": {}, "isTestMode": "false"}, {"receivedAt": 2, "appID": "a"}])");

    const auto manager = startManager(makeConfiguration());

    EXPECT_EQ(manager->cachedSignalCount(), 0u);
    EXPECT_FALSE(QFile::exists(cacheFile()));
    EXPECT_EQ(log_.lines(LogLevel::info).size(), 1u) << "only the loading line";
    EXPECT_EQ(log_.lines(LogLevel::error),
              std::vector<std::string>{"Discarded the Telemetry cache file: it is not a list of signals"});
}

// Merge order traced: the default gives platform Linux and locale en_US. The first enricher
// replaces locale and adds shared and call. The second replaces shared with "second". The call's
// own parameters replace call with "caller". A user named in the call replaces the default user in
// clientUser, which hashes the user followed by the salt. isTestMode is stored as the string
// "true".
TEST_F(TelemetrySignalManagerTest, ARecordMergesDefaultsEnrichersAndCallParametersInThatOrder)
{
    auto configuration = makeConfiguration();
    configuration->metadataEnrichers = {
        std::make_shared<FixedEnricher>(SignalParameters{{"locale", "enricher"}, {"shared", "first"}, {"call", "enricher"}}),
        std::make_shared<FixedEnricher>(SignalParameters{{"shared", "second"}}),
    };
    configuration->setTestMode(true);
    const auto manager = startManager(configuration);

    manager->processSignal("opened", {{"call", "caller"}}, 2.5, std::nullopt, configuration);
    manager->processSignal("rated", {}, std::nullopt, std::string("someone"), configuration);
    QCoreApplication::sendPostedEvents();
    manager->stop();

    const auto records = savedRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].payload,
              (SignalParameters{{"platform", "Linux"}, {"locale", "enricher"}, {"shared", "second"}, {"call", "caller"}}));
    EXPECT_EQ(records[0].type, "opened");
    EXPECT_EQ(records[0].floatValue, 2.5);
    EXPECT_EQ(records[0].appID, "app-id");
    EXPECT_EQ(records[0].isTestMode, "true");
    EXPECT_EQ(records[0].clientUser, CryptoHashing::sha256("usersalt", ""));
    EXPECT_EQ(records[1].clientUser, CryptoHashing::sha256("someonesalt", ""));
    const std::string session = configuration->sessionID().toString(QUuid::WithoutBraces).toStdString();
    // The session ID is written in upper case without braces, which is why it differs from Qt's
    // lower-case form.
    EXPECT_EQ(records[0].sessionID, QString::fromStdString(session).toUpper().toStdString());
    EXPECT_NE(records[0].sessionID, session) << "upper case";
}

// NaN and infinity each log one error and drop floatValue from their record. Both records still go
// out in the same batch, and the cache ends up empty.
TEST_F(TelemetrySignalManagerTest, ANonFiniteFloatValueIsLeftOutWithAnErrorAndTheBatchStillGoesOut)
{
    auto configuration = makeConfiguration();
    const auto manager = startManager(configuration);

    manager->processSignal("nan", {}, std::nan(""), std::nullopt, configuration);
    manager->processSignal("infinite", {}, INFINITY, std::nullopt, configuration);
    QCoreApplication::sendPostedEvents();
    sendTick(scheduler_, *manager);

    EXPECT_EQ(log_.lines(LogLevel::error).size(), 2u);
    ASSERT_EQ(server_.received().size(), 1u);
    const auto body = nlohmann::json::parse(server_.received()[0].body);
    ASSERT_EQ(body.size(), 2u);
    EXPECT_FALSE(body[0].contains("floatValue"));
    EXPECT_FALSE(body[1].contains("floatValue"));
    EXPECT_EQ(manager->cachedSignalCount(), 0u);
}

// The silent server accepts the connection but never answers, so the batch stays in flight with
// nothing cached. Stopping puts both records back in time to be written to the file.
TEST_F(TelemetrySignalManagerTest, StoppingBringsABatchInFlightBackIntoTheSavedCache)
{
    QTcpServer silent; // accepts the connection and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const auto manager = startManager(makeConfiguration(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()))));
    queue(*manager, 2);
    scheduler_.advance(10s);
    ASSERT_TRUE(spinUntil([&] { return silent.hasPendingConnections(); }));
    EXPECT_EQ(manager->cachedSignalCount(), 0u);

    manager->stop();

    EXPECT_EQ(savedRecords().size(), 2u);
}

// The resetting server sees exactly one request, so the dropped connection is not retried. The
// batch stays cached, and one error is logged.
TEST_F(TelemetrySignalManagerTest, AResetConnectionIsNotPostedAgainAndKeepsTheBatch)
{
    ResettingServer resetting;
    const auto manager = startManager(makeConfiguration(QUrl(QString::fromStdString(resetting.origin()))));
    queue(*manager, 2);

    sendTick(scheduler_, *manager);

    EXPECT_EQ(resetting.requests(), 1) << "the network layer must not send it again by itself";
    EXPECT_EQ(manager->cachedSignalCount(), 2u);
    EXPECT_EQ(log_.lines(LogLevel::error).size(), 1u);
}

// The server sets a cookie on its first answer. The second request carries no Cookie header.
// Requests name the app as "<application name>/<app version>" and send "*" as the language.
TEST_F(TelemetrySignalManagerTest, RequestsNameTheAppAndCarryNoCookieAndNoLanguageOfTheUser)
{
    server_.setCookie("visitor=42; Path=/");
    const auto manager = startManager(makeConfiguration());
    for (int post = 0; post < 2; ++post) {
        queue(*manager, 1);
        sendTick(scheduler_, *manager);
    }

    const auto received = server_.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].header("Cookie"), std::nullopt) << "the service's cookie is neither kept nor sent back";
    const std::string appAndVersion =
        QCoreApplication::applicationName().toStdString() + "/" + DeviceFacts::current().appVersion;
    ASSERT_FALSE(DeviceFacts::current().appVersion.empty());
    EXPECT_EQ(received[0].header("User-Agent"), appAndVersion);
    EXPECT_EQ(received[0].header("Accept-Language"), "*") << "Qt would send the user's languages";
}

// The server sends a 256 MiB body. The manager treats the 200 as a success, and the server gets to
// send less than an eighth of the body. The debug log holds exactly maximumAnswerBytesRead
// characters of it, and no error is logged.
TEST_F(TelemetrySignalManagerTest, OnlyTheStartOfALargeAnswerIsRead)
{
    constexpr std::size_t answerBytes = 256 * 1024 * 1024;
    server_.answerWithBodyOf(answerBytes);
    const auto manager = startManager(makeConfiguration());
    queue(*manager, 1);

    sendTick(scheduler_, *manager);

    EXPECT_EQ(manager->cachedSignalCount(), 0u) << "a 200 is a success, however long its body";
    EXPECT_LT(server_.answerBytesSent(), answerBytes / 8) << "the rest of the body is refused";
    EXPECT_TRUE(log_.contains(LogLevel::debug, std::string(maximumAnswerBytesRead, 'a')));
    EXPECT_TRUE(log_.lines(LogLevel::error).empty());
}

// The server receives the batch and holds its answer. In the first case, a helper thread releases
// the answer once stop logs "appWillTerminate()"; the 20 s wait covers this, so the batch counts
// as delivered and nothing is saved. In the second case, the answer is released only after stop
// returns, so the 50 ms wait runs out and both records are saved.
TEST_F(TelemetrySignalManagerTest, AtQuitTheAnswerToABatchTheServiceReadIsAwaited)
{
    struct Case {
        const char* description;
        std::chrono::milliseconds wait;
        bool answeredDuringTheQuit;
        std::size_t saved;
    };
    for (const Case& testCase : {Case{"answered in time: it arrived, so it is not kept", 20s, true, 0},
                                 Case{"no answer in time: it may not have arrived, so it is kept", 50ms, false, 2}}) {
        SCOPED_TRACE(testCase.description);
        answerWaitAtQuit_ = testCase.wait;
        log_.clear();
        const auto manager = startManager(makeConfiguration());
        queue(*manager, 2);
        server_.hold();
        scheduler_.advance(10s);
        const auto before = server_.received().size();
        // The request must reach the server before stopping, so that the batch is known to be read
        // rather than still being sent.
        ASSERT_TRUE(spinUntil([&] { return server_.received().size() == before + 1; }));
        // The service answers once the quit has begun, or only once it is over (at the latest
        // after 20 s, so that a quit waiting for ever fails rather than hangs).
        std::promise<void> quitOver;
        // Both branches give up after 20 s, so a stop that waits for ever fails the test instead
        // of hanging it.
        std::thread answerer([this, &testCase, over = quitOver.get_future()] {
            if (testCase.answeredDuringTheQuit) {
                const auto giveUp = std::chrono::steady_clock::now() + 20s;
                while (!log_.contains(LogLevel::debug, "appWillTerminate()") && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::yield();
            } else {
                over.wait_for(20s);
            }
            server_.release();
        });

        manager->stop();

        quitOver.set_value();
        answerer.join();
        EXPECT_EQ(savedRecords().size(), testCase.saved);
        EXPECT_EQ(manager->postsInFlight(), 0);
    }
}

// 100 records of 100 KiB each make a body of about 10 MiB, which cannot pass a listener that never
// reads. Stop must not wait for an answer, even with a one-hour quit wait. It returns within 30 s
// and saves all 100 records.
TEST_F(TelemetrySignalManagerTest, AtQuitABatchNotYetSentWholeIsKeptWithoutWaitingForAnAnswer)
{
    // A server that never reads: a body larger than the connection's buffers stays half sent.
    const LoopbackListener neverReading(4096);
    answerWaitAtQuit_ = 1h;
    const auto configuration = makeConfiguration(QUrl(QString::fromStdString(neverReading.origin())));
    const auto manager = startManager(configuration);
    const std::string large(100 * 1024, 'x');
    for (int i = 0; i < 100; ++i)
        manager->processSignal("large", {{"large", large}}, std::nullopt, std::nullopt, configuration);
    QCoreApplication::sendPostedEvents();
    scheduler_.advance(10s);
    ASSERT_TRUE(spinUntil([&] { return neverReading.hasPendingConnection(); }));

    QElapsedTimer stopping;
    stopping.start();
    manager->stop();

    EXPECT_LT(stopping.elapsed(), 30'000) << "no wait for an answer, nor for the 60-second time-out";
    EXPECT_EQ(savedRecords().size(), 100u);
}

} // namespace
} // namespace vantory::test
