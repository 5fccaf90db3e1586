#include "Converters/Archive/ZipNames.h"

#include <gtest/gtest.h>

using namespace vantory;

// Names as Windows systems store them without the UTF-8 flag, in the code page of the
// system: 437 in the West, 932 (Shift-JIS) in Japan. Each row is one archive.
TEST(ArchiveNames, LegacyNamesAreReadInTheirWritersCodePage)
{
    struct Case {
        std::vector<std::string> stored;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // Code page 437: accented letters within words, some of which pair up as Shift-JIS.
        {{"K\x94ln.txt"}, {"K\u00F6ln.txt"}},
        {{"Gr\x94\xE1"
          "e.txt"},
         {"Gr\u00F6\u00DFe.txt"}},
        {{"na\x8Bve.txt"}, {"na\u00EFve.txt"}},
        {{"Stra\xE1"
          "e.txt"},
         {"Stra\u00DFe.txt"}},
        {{"M\x81ller", "Espa\xA4"
                       "a"},
         {"M\u00FCller", "Espa\u00F1a"}},
        {{"R\x82sum\x82.txt"}, {"R\u00E9sum\u00E9.txt"}},
        {{"\x99lfeld"}, {"\u00D6lfeld"}},
        // Shift-JIS: kanji alone, kana, half-width kana, second bytes like "\".
        {{"\x8E\x91\x97\xBF.xlsx"}, {"\u8CC7\u6599.xlsx"}},
        {{"\x93\x8C\x8B\x9E.jpg"}, {"\u6771\u4EAC.jpg"}},
        {{"\x89\xEF\x8B"
          "c.docx"},
         {"\u4F1A\u8B70.docx"}},
        {{"\x83\x5C\x83t\x83g.txt"}, {"\u30BD\u30D5\u30C8.txt"}},
        {{"\x95\x5C.txt"}, {"\u8868.txt"}},
        {{"\x8E\xCA\x90^"}, {"\u5199\u771F"}},
        {{"\xB6\xC0\xB6\xC5.txt"}, {"\uFF76\uFF80\uFF76\uFF85.txt"}},
        // One code page for the whole archive, decided by all its names together.
        {{"\x8E\xCA\x90^\\\x83\x5C\x83t\x83g.txt", "K\x94ln.txt", "plain.txt"},
         {"\u5199\u771F/\u30BD\u30D5\u30C8.txt", "K\u7F75n.txt", "plain.txt"}},
        // A byte sequence that is no Shift-JIS is code page 437, whatever else it holds.
        {{"\x8E\x91\x97\xBF.xlsx", "Caf\x82"}, {"\u00C4\u00E6\u00F9\u2510.xlsx", "Caf\u00E9"}},
        // UTF-8 stays as written; "\" separates folders; control characters stay.
        {{"R\u00E9sum\u00E9.txt", "Folder\\inner.txt", "two\nlines.txt", ""},
         {"R\u00E9sum\u00E9.txt", "Folder/inner.txt", "two\nlines.txt", ""}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::PrintToString(row.stored));
        EXPECT_EQ(ZipNames::decoded(row.stored), row.expected);
    }
}
