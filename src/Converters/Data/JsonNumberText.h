#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The JSON library keeps a number as a double or a 64-bit integer, which would round
// 3.14159265358979323846, turn 12345678901234567890123 into 1.2345678901234568e+22 and 1e2
// into 100.0, and drop the sign of -0. So a number that is not a plain 64-bit integer is
// kept in the documents this folder builds as its own text, in the library's byte-string
// slot (which reading JSON text or a property list never fills) under a subtype of its
// own, and this folder's writer (JsonWriter.h) writes it exactly as it stood.
namespace vantory::data {

// "num" in ASCII.
inline constexpr std::uint64_t numberTextSubtype = 0x6E756D;

// Whether `text` is a number as JSON spells one (an optional minus, an integer part
// without leading zeros, then an optional fraction and an optional exponent) that this
// folder's JSON reader takes back (JsonEventTypes.h): not past about 1e4932.
bool isJsonNumber(std::string_view text);

// The JSON library's reader hands over a number's text with the C locale's decimal point
// in place of the dot: the character of `text` as it stood in the document.
inline char asWritten(char readerCharacter)
{
    const char c = readerCharacter;
    const bool numberCharacter = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E';
    return numberCharacter ? c : '.';
}

// A number given as its text: one that passes isJsonNumber, or the reader's text of one.
template <class Json>
typename Json::binary_t numberTextBytes(std::string_view text)
{
    typename Json::binary_t::container_type bytes(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(asWritten(text[i]));
    return typename Json::binary_t(std::move(bytes), numberTextSubtype);
}

template <class Json>
Json numberText(std::string_view text)
{
    return Json(numberTextBytes<Json>(text));
}

// The text of a number made by numberText; nothing for any other value.
template <class Json>
std::optional<std::string_view> numberTextOf(const Json& value)
{
    if (!value.is_binary())
        return std::nullopt;
    const auto& bytes = value.get_binary();
    if (!bytes.has_subtype() || bytes.subtype() != numberTextSubtype)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace vantory::data
