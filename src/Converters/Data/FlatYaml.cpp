/*
 * Reads "key: value" lines into a flat JSON object and types each value. It tries, in order:
 * boolean, 64-bit integer, a C-locale floating-point number, null, quoted text, and then plain
 * text. Numbers spelt as JSON keep their original text.
 */
#include "Converters/Data/FlatYaml.h"

#include "Converters/Data/JsonNumberText.h"
#include "Converters/Data/NumberLocale.h"
#include "Converters/Data/Utf8Text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace vantory::data {

namespace {

bool isDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// For example, "+42" gives 42 and "-7" gives -7. "+-1" fails the digit test. A value too large for
// 64 bits fails in from_chars and falls through to floatingPoint.
std::optional<std::int64_t> signedInteger(std::string_view value)
{
    std::string_view digits = value;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (!isDigits(digits))
        return std::nullopt;
    // from_chars takes a minus but not a plus.
    const std::string_view number = value.front() == '+' ? digits : value;
    std::int64_t result = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return result;
}

// The C library's reader in the "C" locale, which must take the whole value.
std::optional<double> floatingPoint(std::string_view value)
{
    // Leading whitespace is refused because strtod_l would otherwise skip it and accept the value.
    if (value.empty() || std::isspace(static_cast<unsigned char>(value.front())))
        return std::nullopt;
    const std::string text(value);
    char* end = nullptr;
    const double result = ::strtod_l(text.c_str(), &end, cNumberLocale());
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return result;
}

bool isQuoted(std::string_view value)
{
    return !value.empty() && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

} // namespace

nlohmann::json yamlScalar(std::string_view value)
{
    if (value == "true" || value == "false")
        return value == "true";
    if (const auto integer = signedInteger(value))
        return value == "-0" ? numberText<nlohmann::json>(value) : nlohmann::json(*integer);
    if (const auto number = floatingPoint(value)) {
        // "1.5" keeps its text, ".5" is read by strtod but is not spelt as JSON and becomes the
        // double 0.5, and "inf" or "nan" parse as non-finite and stay strings.
        if (isJsonNumber(value))
            return numberText<nlohmann::json>(value);
        // JSON has no infinity or not-a-number: such a value stays the text it was.
        if (std::isfinite(*number))
            return *number;
        return std::string(value);
    }
    if (value == "null" || value == "~")
        return nullptr;
    if (isQuoted(value))
        return value.size() == 1 ? std::string() : std::string(value.substr(1, value.size() - 2));
    return std::string(value);
}

nlohmann::json readFlatYaml(std::string_view text)
{
    nlohmann::json object = nlohmann::json::object();
    for (const std::string_view line : splitAtNewlines(text)) {
        const std::string_view trimmed = trimSpaces(line);
        if (trimmed.empty() || trimmed.front() == '#')
            continue;
        // Only the first colon splits the line: "time: 12:30" gives key "time" and value "12:30",
        // which fails both number readers and stays text.
        const std::size_t colon = trimmed.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string key(trimSpaces(trimmed.substr(0, colon)));
        // A repeated key replaces the earlier value.
        object[key] = yamlScalar(trimSpaces(trimmed.substr(colon + 1)));
    }
    return object;
}

} // namespace vantory::data
