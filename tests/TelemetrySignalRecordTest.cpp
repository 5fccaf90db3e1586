/*
 * Tests check how SignalPostBodyCoding writes and reads telemetry records. The wire form carries
 * the date as GMT text. The cache form carries it as seconds since 2001 and reads back into equal
 * records. Reading a cache drops only the records whose dates are out of range, and counts them.
 * It refuses the whole file when a required key is missing, when a key has the wrong type, or when
 * the file has another shape, and it must refuse a large file of another shape within a fixed
 * address-space budget. Further checks cover UTF-8 repair and the shortest decimal text for a
 * double.
 */
#include "Telemetry/Helpers/DecimalText.h"
#include "Telemetry/Signals/SignalPostBody.h"

#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <unistd.h>

namespace vantory::test {
namespace {

using nlohmann::json;

// The bytes of address space the process has now.
rlim_t addressSpaceInUse()
{
    // The first field of statm is the program's total size in pages; multiplying by the page size
    // gives bytes. If the read fails, pages stays 0 and the result is 0.
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Every field is fixed except floatValue, so two records differ only in whether that key is
// present. The 250 ms in the time lets the cache test show that fractions of a second survive a
// round trip.
SignalPostBody record(std::optional<double> floatValue)
{
    return {QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 250), Qt::UTC),
            "app",
            "hash",
            "0F8FAD5B-D9CB-469F-A165-70867728950E",
            "opened",
            floatValue,
            {{"locale", "de_DE"}},
            "false"};
}

TEST(TelemetrySignalRecordTest, TheWireFormWritesDatesAsGmtText)
{
    // A record with no float value and one with 0.0 show that the key is left out only when the
    // value is absent, not when it is zero.
    const auto posted = json::parse(SignalPostBodyCoding::wireJson({record(std::nullopt), record(0.0)}));

    ASSERT_EQ(posted.size(), 2u);
    // The 250 ms of the record's time is not in the wire text, which stops at whole seconds.
    EXPECT_EQ(posted[0]["receivedAt"], "2025-03-01T14:05:09+0000");
    EXPECT_FALSE(posted[0].contains("floatValue"));
    EXPECT_EQ(posted[1]["floatValue"], 0.0);
    EXPECT_EQ(posted[0]["isTestMode"], "false");
    EXPECT_EQ(posted[0]["sessionID"], "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(posted[0]["payload"], (json{{"locale", "de_DE"}}));
    // The seven keys are the ones the cache test requires, with no floatValue.
    EXPECT_EQ(posted[0].size(), 7u);
}

TEST(TelemetrySignalRecordTest, TheCacheFormCountsSecondsFrom2001AndReadsBack)
{
    const std::vector<SignalPostBody> records = {record(std::nullopt), record(1.5)};

    const std::string text = SignalPostBodyCoding::cacheJson(records);

    // 2025-03-01 14:05:09.25 UTC is 762530709.25 seconds after 2001-01-01.
    EXPECT_DOUBLE_EQ(json::parse(text)[0]["receivedAt"].get<double>(), 762530709.25);
    const auto read = SignalPostBodyCoding::fromCacheJson(text);
    ASSERT_TRUE(read);
    // Equality covers the 250 ms fraction and both the absent and the present float value.
    EXPECT_EQ(read->records, records);
    EXPECT_EQ(read->outOfRangeDates, 0u);
}

TEST(TelemetrySignalRecordTest, ACachedRecordWithADateOutOfRangeIsLeftOutAlone)
{
    struct Case {
        json receivedAt;
        // Holds the expected wire date when the seconds are in range; nullopt means the record
        // must be left out.
        std::optional<const char*> posted;
    };
    // Seconds since 2001: 1970 and the last second of 9999 are the ends of the range.
    const std::vector<Case> cases = {
        {762530709.25, "2025-03-01T14:05:09+0000"},
        {-978307200.0, "1970-01-01T00:00:00+0000"},
        {252423993599.0, "9999-12-31T23:59:59+0000"},
        {-978307200.5, std::nullopt},
        {252423993600.0, std::nullopt},
        {1e300, std::nullopt},
        {-1e300, std::nullopt},
        {std::numeric_limits<double>::max(), std::nullopt},
    };
    const json valid = json::parse(SignalPostBodyCoding::cacheJson({record(std::nullopt)}))[0];
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.receivedAt.dump());
        json dated = valid;
        dated["receivedAt"] = testCase.receivedAt;

        // The changed record sits between two good ones, so the result shows that only it is
        // dropped and that the order is kept; wire index 1 is that middle record.
        const auto read = SignalPostBodyCoding::fromCacheJson(json::array({valid, dated, valid}).dump());

        ASSERT_TRUE(read) << "one bad date does not cost the file";
        EXPECT_EQ(read->records.size(), testCase.posted ? 3u : 2u);
        // A date out of range costs one record and raises the count by one, rather than refusing
        // the file.
        EXPECT_EQ(read->outOfRangeDates, testCase.posted ? 0u : 1u);
        if (testCase.posted) {
            EXPECT_EQ(json::parse(SignalPostBodyCoding::wireJson(read->records))[1]["receivedAt"], *testCase.posted);
        }
    }
}

TEST(TelemetrySignalRecordTest, ACacheFileLackingAKeyOtherThanTheFloatValueIsRefused)
{
    const json complete = json::parse(SignalPostBodyCoding::cacheJson({record(2.0)}))[0];
    // Each required key is removed in turn from the second record only; unlike a bad date, a
    // missing key refuses the whole file.
    for (const char* key : {"receivedAt", "appID", "clientUser", "sessionID", "type", "payload", "isTestMode"}) {
        json lacking = complete;
        lacking.erase(key);
        EXPECT_FALSE(SignalPostBodyCoding::fromCacheJson(json::array({complete, lacking}).dump())) << key;
    }
    json withoutFloat = complete;
    withoutFloat.erase("floatValue");
    EXPECT_TRUE(SignalPostBodyCoding::fromCacheJson(json::array({withoutFloat}).dump()));
    EXPECT_FALSE(SignalPostBodyCoding::fromCacheJson(R"({"not": "a list"})"));
    // A date of the wrong type refuses the file, while a number out of range costs only its
    // record.
    EXPECT_FALSE(SignalPostBodyCoding::fromCacheJson(R"([{"receivedAt": "yesterday"}])"));
}

TEST(TelemetrySignalRecordTest, ACacheFileOfAnotherShapeIsRefusedWithoutBeingBuiltWhole)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit leaves";
#else
    const std::size_t size = 16 * 1024 * 1024;
    // Appends items until one more item plus the closing text would reach 16 MiB, so every case
    // text stays under that size.
    const auto repeated = [size](const std::string& opening, const std::string& item, const std::string& closing) {
        std::string text = opening;
        while (text.size() + item.size() + closing.size() < size)
            text += item;
        return text + closing;
    };
    json nestedPayload = json::parse(SignalPostBodyCoding::cacheJson({record(1.0)}));
    nestedPayload[0]["payload"]["locale"] = json::object({{"deeper", "x"}});
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"nested lists", std::string(size / 2, '[') + std::string(size / 2, ']')},
        {"nested objects", repeated("", "{\"a\":", "1") + std::string((size - 1) / 5, '}')},
        {"a list of lists", repeated("[", "[],", "[]]")},
        {"a list of numbers", repeated("[", "0,", "0]")},
        {"a list of empty records", repeated("[", "{},", "{}]")},
        {"a payload holding an object", nestedPayload.dump()},
    };
    // What the parse may take besides the text; building any of these whole takes hundreds of MiB.
    const rlim_t budget = 128 * 1024 * 1024;
    for (const auto& [description, text] : cases) {
        SCOPED_TRACE(description);
        rlimit saved{};
        getrlimit(RLIMIT_AS, &saved);
        // The new soft limit is the current use plus 128 MiB, with the hard limit kept. If the
        // parse builds the whole document, allocation fails, and that fails the test instead of
        // crashing it.
        const rlimit limit{addressSpaceInUse() + budget, saved.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
        bool refused = false;
        try {
            // Refusal is an empty optional; anything else, including a parsed result, leaves
            // refused false.
            refused = !SignalPostBodyCoding::fromCacheJson(text);
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "ran out of its budget";
        }
        // The saved limit is restored before the expectation, so gtest's reporting is not held to
        // the budget.
        setrlimit(RLIMIT_AS, &saved);
        EXPECT_TRUE(refused);
    }
#endif
}

TEST(TelemetrySignalRecordTest, TextThatIsNotUtf8IsSentWithReplacementCharacters)
{
    auto broken = record(std::nullopt);
    broken.payload["name"] = "caf\xE9";

    const auto posted = json::parse(SignalPostBodyCoding::wireJson({broken}));

    // The lone byte 0xE9 is not valid UTF-8 and comes out as U+FFFD, whose UTF-8 bytes are EF BF
    // BD.
    EXPECT_EQ(posted[0]["payload"]["name"], "caf\xEF\xBF\xBD");
}

TEST(TelemetrySignalRecordTest, DecimalTextIsTheShortestThatReadsBack)
{
    // Whole numbers keep a trailing ".0", and 0.1 and 12.034 show the shortest text that parses
    // back to the same double, not a longer expansion.
    const std::vector<std::pair<double, std::string>> cases = {
        {1080.0, "1080.0"}, {2.0, "2.0"}, {2.5, "2.5"}, {1.25, "1.25"}, {0.1, "0.1"}, {12.034, "12.034"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(shortestDecimalText(value), text) << value;
}

} // namespace
} // namespace vantory::test
