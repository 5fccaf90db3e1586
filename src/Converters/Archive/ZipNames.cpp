#include "Converters/Archive/ZipNames.h"

#include "Platform/Utf8Text.h"

#include <algorithm>
#include <array>
#include <iconv.h>
#include <optional>
#include <string_view>

namespace vantory::ZipNames {

namespace {

// Code page 437's upper half, from 0x80 on.
constexpr std::array<char16_t, 128> cp437UpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5,
    0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC,
    0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569,
    0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518,
    0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6,
    0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

unsigned char byteAt(std::string_view text, std::size_t index)
{
    return static_cast<unsigned char>(text[index]);
}

void appendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string fromCp437(std::string_view name)
{
    std::string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char byte = byteAt(name, i);
        appendUtf8(text, byte < 0x80 ? byte : cp437UpperHalf[byte - 0x80]);
    }
    return text;
}

// None when a byte sequence is no Shift-JIS character.
std::optional<std::string> fromShiftJis(std::string_view name)
{
    const iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string text(name.size() * 3, '\0');
    char* in = const_cast<char*>(name.data());
    std::size_t inLeft = name.size();
    char* out = text.data();
    std::size_t outLeft = text.size();
    const bool converted = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!converted)
        return std::nullopt;
    text.resize(text.size() - outLeft);
    return text;
}

bool isAsciiLetter(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// The Latin letters of code page 437's upper half: accented letters and the sharp s.
bool isCp437Letter(unsigned char byte)
{
    return (byte >= 0x80 && byte <= 0x9A) || (byte >= 0xA0 && byte <= 0xA5) || byte == 0xE1;
}

// How much the name reads like a Western name in code page 437: a run of accented letters
// within a word ("Köln", "Größe") counts for it, any other run of upper-half bytes (box
// drawings, Greek, signs, or letters standing alone) against it.
int cp437Plausibility(std::string_view name)
{
    int score = 0;
    for (std::size_t start = 0; start < name.size();) {
        if (byteAt(name, start) < 0x80) {
            ++start;
            continue;
        }
        std::size_t end = start;
        bool letters = true;
        for (; end < name.size() && byteAt(name, end) >= 0x80; ++end)
            letters = letters && isCp437Letter(byteAt(name, end));
        const bool withinWord = (start > 0 && isAsciiLetter(byteAt(name, start - 1)))
                                || (end < name.size() && isAsciiLetter(byteAt(name, end)));
        const int length = static_cast<int>(end - start);
        score += letters && withinWord ? length : -length;
        start = end;
    }
    return score;
}

// How much the name reads like a Japanese name in Shift-JIS: kana count twice, kanji of
// the first (common) level once, rarer kanji not at all, and other characters (symbols,
// full-width Latin, Greek, Cyrillic) against it. None when it is no Shift-JIS at all.
std::optional<int> shiftJisPlausibility(std::string_view name)
{
    int score = 0;
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char lead = byteAt(name, i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xA1 && lead <= 0xDF) { // half-width katakana
            ++score;
            ++i;
            continue;
        }
        const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        if (!isLead || i + 1 == name.size())
            return std::nullopt;
        const unsigned char trail = byteAt(name, i + 1);
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
            return std::nullopt;
        const unsigned code = lead << 8 | trail;
        if ((code >= 0x829F && code <= 0x82F1) || (code >= 0x8340 && code <= 0x8396))
            score += 2;
        else if (code >= 0x889F && code <= 0x9872)
            score += 1;
        else if (code < 0x989F || code > 0xEAA4)
            score -= 1;
        i += 2;
    }
    return score;
}

// All the names are read in one code page: a Windows system writes them all in its own.
bool readAsShiftJis(const std::vector<std::string_view>& legacyNames)
{
    int japanese = 0;
    int western = 0;
    for (const auto name : legacyNames) {
        const auto score = shiftJisPlausibility(name);
        if (!score || !fromShiftJis(name))
            return false;
        japanese += *score;
        western += cp437Plausibility(name);
    }
    return japanese > western;
}

std::string withSlashes(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

} // namespace

std::vector<std::string> decoded(const std::vector<std::string>& stored)
{
    std::vector<std::string_view> legacyNames;
    for (const auto& name : stored)
        if (!isValidUTF8(name))
            legacyNames.push_back(name);
    const bool shiftJis = !legacyNames.empty() && readAsShiftJis(legacyNames);

    std::vector<std::string> names;
    names.reserve(stored.size());
    for (const auto& name : stored) {
        if (isValidUTF8(name))
            names.push_back(withSlashes(name));
        else
            names.push_back(withSlashes(shiftJis ? *fromShiftJis(name) : fromCp437(name)));
    }
    return names;
}

} // namespace vantory::ZipNames
