/*
 * Checks how DataFileProcessor turns flat YAML and property lists into JSON files. The
 * YamlAndPlist fixture writes each input into a fresh TempDir, runs yamlToJSON or xmlToJSON into
 * an "out" folder and reads back the one file written there. expectPlistRefused requires a single
 * exact invalidDataStructure error and an empty output folder. Property lists are built with
 * libplist, Python's plistlib or byte helpers, so XML in several encodings, binary form, nesting
 * limits and hostile references all reach the same converter.
 */
#include "Converters/ConversionError.h"
#include "Converters/Data/DataFileProcessor.h"
#include "Converters/Data/JsonErrors.h"
#include "support/OutputFolder.h"
#include "support/PlistFixtures.h"
#include "support/Python.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <plist/plist.h>
#include <regex>

using namespace vantory;
using namespace vantory::test;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class YamlAndPlist : public ::testing::Test {
protected:
    // Recreates the folder on each call, because several tests empty it with remove_all between
    // conversions.
    fs::path out() const
    {
        fs::create_directories(dir / "out");
        return dir / "out";
    }
    // Always writes the text to the same input name, so the output name is expected to start with
    // "config_".
    WrittenFile yaml(const std::string& text)
    {
        DataFileProcessor::yamlToJSON(dir.write("in/config.yaml", text), out());
        return onlyFileIn(out());
    }
    WrittenFile plist(const std::string& bytes)
    {
        DataFileProcessor::xmlToJSON(dir.write("in/settings.plist", bytes), out());
        return onlyFileIn(out());
    }
    // A refusal must throw exactly this error and leave nothing behind in the output folder.
    void expectPlistRefused(const std::string& bytes)
    {
        try {
            plist(bytes);
            // ADD_FAILURE rather than FAIL, so the empty-folder check below still runs when
            // nothing was thrown.
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& error) {
            EXPECT_EQ(error, ConversionError::invalidDataStructure("XML structure not supported for JSON conversion"));
        }
        EXPECT_TRUE(entriesIn(out()).empty());
    }

    TempDir dir;
};

// plist_t is a void pointer in libplist, so the owning pointer is declared over void and this
// deleter hands the node back to plist_free.
struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Plist = std::unique_ptr<void, PlistFree>;

// The serialised bytes can contain NUL, so the string is built from the reported length rather
// than from a C string. The library's buffer is released once it is copied.
std::string binaryPlist(plist_t root)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    std::string result(bytes, length);
    std::free(bytes);
    return result;
}

std::string xmlPlist(plist_t root)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &bytes, &length);
    std::string result(bytes, length);
    std::free(bytes);
    return result;
}

// Only the prologue: callers append a root element and the closing "</plist>" themselves.
const char* const plistHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";

} // namespace

TEST_F(YamlAndPlist, YamlValuesAreTyped)
{
    const std::string content = yaml("port: 8080\n"
                                         "ratio: 0.5\n"
                                         "debug: true\n"
                                         "off: false\n"
                                         "name: \"quoted # text\"\n"
                                         "single: 'x'\n"
                                         "lonely: \"\n"
                                         "empty:\n"
                                         "tilde: ~\n"
                                         "nothing: null\n"
                                         "capital: True\n"
                                         "quotedNumber: \"1.0\"\n"
                                         "a: b: c\n"
                                         "# comment: skipped\n"
                                         "    nested: 1\n"
                                         "- item\n"
                                         "- k: v\n"
                                         "---\n"
                                         "big: 9223372036854775808\n"
                                         "negative: -42\n"
                                         "plus: +7\n"
                                         "hex: 0x10\n"
                                         "infinite: inf\n"
                                         "notANumber: NaN\n"
                                         "huge: 1e999\n"
                                         "beyond: 1e99999\n"
                                         "trailing: x # kept\n"
                                         ": no key\n")
                                        .content;
    // Numbers past what a double or 64 bits hold are written as they stood (the JSON
    // library cannot read 1e999 back).
    const std::string huge = "  \"huge\": 1e999,\n";
    // The "huge" line must appear exactly like this, digits untouched, before it is cut out below.
    ASSERT_NE(content.find(huge), std::string::npos) << content;
    EXPECT_NE(content.find("\"big\": 9223372036854775808,"), std::string::npos) << content;
    // The "huge" line is removed before parsing, so the parsed object has no "huge" key and the
    // expected object lists none.
    const json object = json::parse(std::string(content).erase(content.find(huge), huge.size()));
    // Only lowercase true and false are booleans ("True" stays text). An unquoted "#" starts no
    // comment. Text splits at the first ": " ("a: b: c" gives key "a"). Indentation is ignored
    // ("nested" lands at top level). Lines starting "- " or "---" count only when they hold a
    // colon ("- k" becomes a key). An empty value and a lone quote both give "". "~" and "null"
    // give null. Hex becomes a float. inf, NaN and out-of-range exponents stay strings.
    const json expected = {
        {"port", 8080},
        {"ratio", 0.5},
        {"debug", true},
        {"off", false},
        {"name", "quoted # text"},
        {"single", "x"},
        {"lonely", ""},
        {"empty", ""},
        {"tilde", nullptr},
        {"nothing", nullptr},
        {"capital", "True"},
        {"quotedNumber", "1.0"},
        {"a", "b: c"},
        {"nested", 1},
        {"- k", "v"},
        {"big", 9223372036854775808ULL},
        {"negative", -42},
        {"plus", 7},
        {"hex", 16.0},
        {"infinite", "inf"},
        {"notANumber", "NaN"},
        {"beyond", "1e99999"},
        {"trailing", "x # kept"},
        {"", "no key"},
    };
    EXPECT_EQ(object, expected);
    // Integer and float must stay distinct kinds: 8080 may not come out as 8080.0.
    EXPECT_TRUE(object["port"].is_number_integer());
    EXPECT_TRUE(object["ratio"].is_number_float());
}

TEST_F(YamlAndPlist, YamlOutputIsPrettySortedAndLaterKeysWin)
{
    // CRLF endings, a no-break space before "c", a tab and an ideographic space around its value,
    // and U+2028 as a line break are all handled. The second "b" replaces the first, giving 2.
    const auto written = yaml("b: 1\r\na: x\r\n\u00A0c:\t2.5\u3000\u2028b: 2\n");
    // Keys are sorted, indented by two spaces, and the text has no trailing newline.
    EXPECT_EQ(written.content, "{\n  \"a\": \"x\",\n  \"b\": 2,\n  \"c\": 2.5\n}");
    // The output name is the input stem, an underscore and eight lowercase hex digits.
    EXPECT_TRUE(std::regex_match(written.path.filename().string(), std::regex("config_[0-9a-f]{8}\\.json")));
}

TEST_F(YamlAndPlist, YamlWithoutUsableLinesIsAnEmptyObject)
{
    EXPECT_EQ(yaml("# only a comment\n- item\n\n").content, "{}");
}

TEST_F(YamlAndPlist, YamlNumbersReadTheSameUnderACommaDecimalLocale)
{
    // Copied at once, because the pointer setlocale returns may be overwritten by the next call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // Under a comma-decimal locale "0.5" must still read as the number 0.5, while "0,5" stays a
    // string.
    const std::string content = yaml("ratio: 0.5\ncomma: 0,5\n").content;
    // Restored right after the conversion, so the assertion and later tests run in the previous
    // locale.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(json::parse(content), json({{"ratio", 0.5}, {"comma", "0,5"}}));
}

TEST_F(YamlAndPlist, XmlPropertyListBecomesSortedJson)
{
    // Covers entity decoding, a negative integer, the largest unsigned 64-bit value, and an empty
    // dict and array nested inside an array.
    const auto written = plist(std::string(plistHeader)
                               + "<dict>"
                                 "<key>name</key><string>A &amp; B/C</string>"
                                 "<key>count</key><integer>3</integer>"
                                 "<key>offset</key><integer>-5</integer>"
                                 "<key>max</key><integer>18446744073709551615</integer>"
                                 "<key>ratio</key><real>0.25</real>"
                                 "<key>on</key><true/>"
                                 "<key>list</key><array><string>x</string><dict/><array/></array>"
                                 "</dict></plist>");
    const json expected = {{"name", "A & B/C"},
                           {"count", 3},
                           {"offset", -5},
                           {"max", 18446744073709551615ULL},
                           {"ratio", 0.25},
                           {"on", true},
                           {"list", {"x", json::object(), json::array()}}};
    // Compared as exact text, so key order and two-space indentation must match nlohmann's sorted
    // dump(2).
    EXPECT_EQ(written.content, expected.dump(2));
    EXPECT_TRUE(std::regex_match(written.path.filename().string(), std::regex("settings_[0-9a-f]{8}\\.json")));
}

// Python's plistlib writes the XML form; re-encoded to UTF-16 in both byte orders, with
// the byte-order mark or without it (readers tell it by "<?"), and UTF-8 with a mark, it
// converts to the same JSON, which Python's json module writes the same way.
TEST_F(YamlAndPlist, XmlPropertyListsInUtf16AndWithByteOrderMarksAreRead)
{
    // The script gets the temporary folder as sys.argv[1]. It checks that plistlib reads back
    // every encoding before writing it, so any difference comes from the converter.
    python("import json, plistlib, sys\n"
           "value = {'name': 'caf\\u00e9 \\u4e2d\\u6587 \\U0001F600', 'count': 3, 'ratio': 0.25, 'big': 2**63,\n"
           "         'list': [True, 'x', -5, {'k': 1.5}], 'empty': {}}\n"
           "xml = plistlib.dumps(value, fmt=plistlib.FMT_XML).decode()\n"
           "utf16 = xml.replace('encoding=\"UTF-8\"', 'encoding=\"UTF-16\"')\n"
           "forms = {'utf8': xml.encode(), 'utf8-bom': b'\\xef\\xbb\\xbf' + xml.encode(),\n"
           "         'utf16le-bom': b'\\xff\\xfe' + utf16.encode('utf-16-le'), 'utf16be-bom': b'\\xfe\\xff' + utf16.encode('utf-16-be'),\n"
           "         'utf16le': utf16.encode('utf-16-le'), 'utf16be': utf16.encode('utf-16-be')}\n"
           "for name, data in forms.items():\n"
           "    assert plistlib.loads(data, fmt=plistlib.FMT_XML) == value, name\n"
           "    open(sys.argv[1] + '/' + name + '.plist', 'wb').write(data)\n"
           "open(sys.argv[1] + '/expected.json', 'w', encoding='utf-8').write(\n"
           "    json.dumps(value, indent=2, sort_keys=True, ensure_ascii=False))\n",
           {dir.path().string()});
    const std::string expected = readFile(dir / "expected.json");
    // Each form must give text byte-identical to Python's json.dumps output, including its
    // non-ASCII characters.
    for (const std::string form : {"utf8", "utf8-bom", "utf16le-bom", "utf16be-bom", "utf16le", "utf16be"}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(plist(readFile(dir / (form + ".plist"))).content, expected);
        // Emptied after each form, because the fixture expects exactly one file in the output
        // folder.
        fs::remove_all(out());
    }

    const std::string utf16 = readFile(dir / "utf16le-bom.plist");
    // A single extra byte leaves an odd length, which no UTF-16 text can have.
    expectPlistRefused(utf16 + "<"); // an odd byte
    // Finds the start of the name's value ("caf" in little-endian UTF-16), so the surrogate goes
    // inside a string.
    const std::size_t name = utf16.find(std::string("c\0a\0f\0", 6));
    ASSERT_NE(name, std::string::npos);
    // Two bytes keep the length even, so only the unpaired surrogate can cause the refusal.
    expectPlistRefused(std::string(utf16).insert(name, std::string("\0\xD8", 2))); // a lone surrogate
}

TEST_F(YamlAndPlist, BinaryPropertyListIsAccepted)
{
    // Items set into the dict or appended to the array belong to their container, so only the root
    // is freed.
    const Plist root(plist_new_dict());
    plist_dict_set_item(root.get(), "title", plist_new_string("caf\u00e9"));
    plist_dict_set_item(root.get(), "size", plist_new_uint(42));
    plist_t items = plist_new_array();
    plist_array_append_item(items, plist_new_bool(0));
    plist_array_append_item(items, plist_new_real(1.5));
    plist_dict_set_item(root.get(), "items", items);
    const std::string bytes = binaryPlist(root.get());
    // Confirms the bytes really are the binary form before converting them.
    ASSERT_TRUE(bytes.starts_with("bplist00"));

    EXPECT_EQ(json::parse(plist(bytes).content), json({{"title", "caf\u00e9"}, {"size", 42}, {"items", {false, 1.5}}}));
}

TEST_F(YamlAndPlist, NegativeIntegerSurvivesTheBinaryForm)
{
    plist_t parsed = nullptr;
    const std::string xml = std::string(plistHeader) + "<array><integer>-7</integer></array></plist>";
    // Read from XML so the -7 comes from libplist's own parse before being written as binary; it
    // must come out as -7.
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &parsed);
    const Plist root(parsed);
    // Stops here if libplist could not parse the XML.
    ASSERT_TRUE(root);
    EXPECT_EQ(json::parse(plist(binaryPlist(root.get())).content), json::parse("[-7]"));
}

TEST_F(YamlAndPlist, ValuesJsonCannotHoldAreRefused)
{
    const Plist withDate(plist_new_dict());
    // A date has no JSON counterpart, so it is refused in both the XML and the binary form.
    plist_dict_set_item(withDate.get(), "when", plist_new_date(0, 0));
    expectPlistRefused(xmlPlist(withDate.get()));
    expectPlistRefused(binaryPlist(withDate.get()));

    const Plist withData(plist_new_array());
    plist_array_append_item(withData.get(), plist_new_data("\x01\x02", 2));
    expectPlistRefused(binaryPlist(withData.get()));

    // A root that is neither a dictionary nor an array is refused too.
    const Plist topString(plist_new_string("alone"));
    expectPlistRefused(xmlPlist(topString.get()));
}

// A binary list of one dictionary whose key is the UTF-16 string `key` (two units) and
// whose value is "v": the property-list library asserts on a key holding U+0000.
std::string binaryDictionaryWithUtf16Key(const std::string& key)
{
    const std::string objects = std::string("bplist00\xd1\x01\x02\x62", 12) + key + "\x51v";
    const std::string offsets("\x08\x0b\x10", 3);
    std::string trailer(32, '\0');
    trailer[6] = 1; // offset size
    trailer[7] = 1; // reference size
    trailer[15] = 3; // objects
    // The last trailer byte gives where the offset table starts, which is directly after the
    // objects.
    trailer[31] = static_cast<char>(objects.size());
    return objects + offsets + trailer;
}

TEST_F(YamlAndPlist, DictionaryKeysTheLibraryCannotTakeAreRefusedWithoutEndingTheProcess)
{
    // A key of two non-zero UTF-16 units converts to the matching two-character key.
    EXPECT_EQ(json::parse(plist(binaryDictionaryWithUtf16Key(std::string("\x00\xe9\x00\xe8", 4))).content),
              json({{"\u00e9\u00e8", "v"}}));
    // Emptied first, because expectPlistRefused requires an empty output folder.
    std::filesystem::remove_all(out());
    // The second unit is zero, which must be refused with the ordinary error rather than reaching
    // the library's assertion.
    expectPlistRefused(binaryDictionaryWithUtf16Key(std::string("\x00\xe9\x00\x00", 4)));

    // A key that is no string at all: the integer 7.
    std::string integerKey = binaryDictionaryWithUtf16Key(std::string("\x00\xe9\x00\xe8", 4));
    // Five bytes replace five, so every later object keeps its place and the offsets still match.
    integerKey.replace(11, 5, std::string("\x10\x07\x00\x00\x00", 5));
    expectPlistRefused(integerKey);
}

TEST_F(YamlAndPlist, TextThatIsNoPropertyListIsRefused)
{
    // Foreign XML, JSON, empty input and a truncated binary header all get the same refusal.
    expectPlistRefused("<root><a>1</a></root>");
    expectPlistRefused("{\"a\": 1}");
    expectPlistRefused("");
    expectPlistRefused("bplist00 truncated");
}

TEST_F(YamlAndPlist, DeeplyNestedPropertyListsAreRefusedWithoutCrashing)
{
    // 200000 levels must end in the ordinary refusal, not in a stack overflow.
    expectPlistRefused(nestedXmlArrays(200000));
    expectPlistRefused(nestedBinaryArrays(200000));
}

TEST_F(YamlAndPlist, PropertyListsNestedToTheLimitConvert)
{
    for (const std::string& bytes : {nestedXmlArrays(data::maxJsonDepth), nestedBinaryArrays(data::maxJsonDepth)}) {
        const json value = json::parse(plist(bytes).content);
        // Counting starts at 1 for the outer array and descends through first elements until an
        // empty array, so the innermost array is counted too.
        int depth = 1;
        for (const json* node = &value; !node->empty(); node = &node->front())
            ++depth;
        EXPECT_EQ(depth, data::maxJsonDepth);
        fs::remove_all(out());
    }
    // One level past data::maxJsonDepth is refused in both forms.
    expectPlistRefused(nestedXmlArrays(data::maxJsonDepth + 1));
    expectPlistRefused(nestedBinaryArrays(data::maxJsonDepth + 1));
}

TEST_F(YamlAndPlist, BinaryReferenceCyclesAndSharedContainersAreRefused)
{
    // Two containers, each referring to the other, form a cycle that must be refused rather than
    // followed forever.
    expectPlistRefused(binaryPlistBytes({containerMarker(0xA, 1) + '\x01', containerMarker(0xA, 1) + '\x00'}, 1));
    // Each array holds the next one twice: 2^60 arrays once every use is copied.
    std::vector<std::string> doubling;
    for (int level = 1; level < 60; ++level)
        doubling.push_back(containerMarker(0xA, 2) + static_cast<char>(level) + static_cast<char>(level));
    // The final empty container ends the chain, so there is no cycle: the refusal has to come from
    // the sharing itself.
    doubling.push_back(containerMarker(0xA, 0));
    expectPlistRefused(binaryPlistBytes(doubling, 1));
}
