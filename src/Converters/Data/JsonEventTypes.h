#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vantory::data {

// The JSON library's reader as this folder runs it. Every number that is not a plain
// integer is kept as its text (JsonNumberText.h) and its value never used, but the reader
// refuses a number whose value overflows: reading into long doubles, it takes every number
// up to about 1e4932, where a double would stop at 1e308.
using JsonReader = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, long double>;

// The value types the reader hands to an event receiver.
struct JsonEventTypes {
    using number_integer_t = JsonReader::number_integer_t;
    using number_unsigned_t = JsonReader::number_unsigned_t;
    using number_float_t = JsonReader::number_float_t;
    using string_t = JsonReader::string_t;
    using binary_t = JsonReader::binary_t;
};

// The parser reads every number without a sign as unsigned and "-0" as the signed
// integer 0, which would drop its sign: a signed integer event of 0 is a negative zero.
inline bool isNegativeZero(std::int64_t integer)
{
    return integer == 0;
}

} // namespace vantory::data
