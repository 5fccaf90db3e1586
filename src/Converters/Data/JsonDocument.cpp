/*
 * Parses text that must hold a JSON array or object into the library's plain or insertion-ordered
 * value, and tests text for being such a container without building it. The first significant
 * character is found past a UTF-8 byte-order mark and JSON white space; the container tests check
 * it before running the reader's full accept pass.
 */
#include "Converters/Data/JsonDocument.h"

#include "Converters/Data/JsonBuilder.h"

namespace vantory::data {

namespace {

template <class Json>
Json parseContainer(std::string_view bytes)
{
    Json value;
    JsonBuilder<Json> builder(value);
    JsonReader::sax_parse(bytes.begin(), bytes.end(), &builder);
    // A scalar document such as 42 parses, but it is refused here.
    if (!value.is_object() && !value.is_array())
        throw malformedJsonError();
    return value;
}

// The first character after a byte-order mark and JSON white space, or 0.
char firstSignificantCharacter(std::string_view bytes)
{
    const std::size_t at = jsonValueStart(bytes);
    // Example: a mark, two spaces and "[1]" give position 5 and so '['; empty or all-blank input
    // gives size() and so 0.
    return at == bytes.size() ? 0 : bytes[at];
}

} // namespace

nlohmann::json parseJsonContainer(std::string_view bytes)
{
    return parseContainer<nlohmann::json>(bytes);
}

nlohmann::ordered_json parseOrderedJsonContainer(std::string_view bytes)
{
    return parseContainer<nlohmann::ordered_json>(bytes);
}

bool isJsonContainer(std::string_view bytes)
{
    const char first = firstSignificantCharacter(bytes);
    // The cheap first-character check comes first, so text that starts with anything else is
    // refused without reading all of it.
    return (first == '{' || first == '[') && JsonReader::accept(bytes.begin(), bytes.end());
}

bool isJsonObject(std::string_view bytes)
{
    return firstSignificantCharacter(bytes) == '{' && JsonReader::accept(bytes.begin(), bytes.end());
}

std::size_t jsonValueStart(std::string_view bytes)
{
    // Only the UTF-8 mark is skipped, and only the four JSON white space characters; a form feed,
    // for instance, counts as the start of the value.
    const std::size_t afterMark = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const std::size_t at = bytes.find_first_not_of(" \t\r\n", afterMark);
    return at == std::string_view::npos ? bytes.size() : at;
}

} // namespace vantory::data
