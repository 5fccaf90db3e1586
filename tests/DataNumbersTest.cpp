#include "Converters/ConversionError.h"
#include "Converters/Data/DataFileProcessor.h"
#include "Converters/Data/SortedJsonFormatter.h"
#include "Converters/OutputFile.h"
#include "support/OutputFolder.h"

#include <clocale>
#include <gtest/gtest.h>

using namespace vantory;
using namespace vantory::test;
namespace fs = std::filesystem;

namespace {

// Sets the process's locale for the test's duration; inactive when it is not installed.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr))
    {
        active_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

class NumberText : public ::testing::Test {
protected:
    // The one file `operation` wrote for an input file of that name and text.
    std::string converted(void (*operation)(const fs::path&, const fs::path&), const std::string& name,
                          const std::string& text)
    {
        const fs::path out = dir / "out";
        fs::remove_all(out);
        fs::create_directories(out);
        operation(dir.write("in/" + name, text), out);
        return onlyFileIn(out).content;
    }

    // writeSortedPrettyJson writing every container from where it lies in the text.
    std::string formattedFromMemberIndex(const std::string& text)
    {
        const fs::path path = dir / "indexed.json";
        fs::remove(path);
        OutputFile out(path, OutputFile::Mode::direct);
        data::writeSortedPrettyJson(text, out, 0);
        out.commit();
        return readFile(path);
    }

    static void jsonToCsv(const fs::path& url, const fs::path& outputFolder)
    {
        DataFileProcessor::jsonToCSV(url, outputFolder);
    }

    TempDir dir;
};

struct NumberCase {
    std::string text;
    // A property list holds it as <integer> rather than <real>.
    bool integer;
};

const NumberCase numbers[] = {
    {"12345678901234567890123", true}, {"3.14159265358979323846", false}, {"-0", true},
    {"1e2", false},                    {"2.5e-400", false},               {"1e400", false},
    {"0", true},                       {"42", true},                      {"-7", true},
    {"18446744073709551615", true},    {"-9223372036854775808", true},    {"1.5E+3", false},
    {"2.50", false},                   {"1e-7", false},                   {"-2.5E-3", false},
    {"-0.0", false},                   {"0.1", false},                    {"100.0", false},
};

} // namespace

// Every action that writes JSON or CSV writes a number exactly as the input spelt it:
// nothing rounded, nothing lost past a double's range or precision, no sign or digit
// added, whatever the locale says about decimal points.
TEST_F(NumberText, EveryActionWritesNumbersAsTheyStood)
{
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        const ScopedLocale scoped(locale);
        if (!scoped.active())
            continue;
        for (const auto& [n, integer] : numbers) {
            SCOPED_TRACE(std::string(locale) + " " + n);
            const std::string object = R"({"n": )" + n + R"(, "a": [)" + n + R"(, {"m": )" + n + "}]}";
            const std::string formattedObject = "{\n  \"a\": [\n    " + n + ",\n    {\n      \"m\": " + n
                                                + "\n    }\n  ],\n  \"n\": " + n + "\n}";
            EXPECT_EQ(converted(DataFileProcessor::formatJSON, "data.json", object), formattedObject);
            EXPECT_EQ(formattedFromMemberIndex(object), formattedObject);
            EXPECT_EQ(converted(DataFileProcessor::formatJSON, "data.json", "[" + n + ", [" + n + "]]"),
                      "[\n  " + n + ",\n  [\n    " + n + "\n  ]\n]");
            EXPECT_EQ(converted(DataFileProcessor::minifyJSON, "data.json", "[ " + n + " , {\"m\" : " + n + "} ]"),
                      "[" + n + ",{\"m\":" + n + "}]");
            EXPECT_EQ(converted(jsonToCsv, "data.json", R"([{"n": )" + n + R"(, "o": {"m": [)" + n + "]}}]"),
                      "n,o\n" + n + ",\"{\"\"m\"\":[" + n + "]}\"\n");
            EXPECT_EQ(converted(DataFileProcessor::yamlToJSON, "data.yaml", "n: " + n + "\n"), "{\n  \"n\": " + n + "\n}");

            const std::string element = integer ? "integer" : "real";
            const std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>n</key><"
                                      + element + ">" + n + "</" + element + "><key>a</key><array><" + element + ">" + n
                                      + "</" + element + "></array></dict></plist>";
            if (n == "1e400") { // a real past a double's range is no value JSON can hold
                EXPECT_THROW(converted(DataFileProcessor::xmlToJSON, "data.plist", plist), ConversionError);
                continue;
            }
            EXPECT_EQ(converted(DataFileProcessor::xmlToJSON, "data.plist", plist),
                      "{\n  \"a\": [\n    " + n + "\n  ],\n  \"n\": " + n + "\n}");
        }
    }
}

// A property list's XML text is read twice, by the list library and for the numbers'
// text; where the two could part (a repeated key drops a value, markup inside a number),
// the numbers still come out with their right values.
TEST_F(NumberText, PropertyListNumbersStayRightWhereTheirTextCannotBeUsed)
{
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    struct Case {
        std::string body;
        std::string json;
    };
    const std::vector<Case> cases = {
        {"<dict><key>a</key><real>5</real><key>a</key><real>2.50</real><key>b</key><real>2.5</real></dict>",
         "{\n  \"a\": 2.5,\n  \"b\": 2.5\n}"},
        {"<dict><key>a</key><integer>7</integer><key>a</key><real>0.5</real><key>b</key><integer>8</integer></dict>",
         "{\n  \"a\": 0.5,\n  \"b\": 8\n}"},
        {"<array><real><![CDATA[2.5]]></real><real>+1.5</real><integer> 12 </integer><integer>-0</integer><real/></array>",
         "[\n  2.5,\n  1.5,\n  12,\n  -0,\n  0.0\n]"},
        {"<array><!-- <real>9</real> --><string>&lt;real&gt;9&lt;/real&gt;</string><real>0.125</real></array>",
         "[\n  \"<real>9</real>\",\n  0.125\n]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(converted(DataFileProcessor::xmlToJSON, "data.plist", header + c.body + "</plist>"), c.json);
    }
}
