#pragma once

#include "Converters/Data/JsonNumberText.h"
#include "Converters/Data/JsonString.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

namespace vantory::data {

enum class JsonLayout {
    // Indented by two spaces, one member or element per line, "key": value.
    pretty,
    // No white space at all.
    compact,
};

namespace detail {

template <class Sink>
void writeIndent(Sink& sink, unsigned width)
{
    static constexpr std::string_view spaces = "                                                                ";
    for (; width > spaces.size(); width -= spaces.size())
        sink.append(spaces);
    sink.append(spaces.substr(0, width));
}

template <class Integer, class Sink>
void writeInteger(Integer value, Sink& sink)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    sink.append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// Calls `each(item)` for every member or element, writing what comes before each and the
// closing bracket after the last.
template <class Items, class Each, class Sink>
void writeItems(bool empty, const Items& items, char open, char close, JsonLayout layout, unsigned indent, Sink& sink,
                Each each)
{
    sink.push_back(open);
    if (empty) {
        sink.push_back(close);
        return;
    }
    bool first = true;
    for (const auto& item : items) {
        if (!std::exchange(first, false))
            sink.push_back(',');
        if (layout == JsonLayout::pretty) {
            sink.push_back('\n');
            writeIndent(sink, indent + 2);
        }
        each(item);
    }
    if (layout == JsonLayout::pretty) {
        sink.push_back('\n');
        writeIndent(sink, indent);
    }
    sink.push_back(close);
}

} // namespace detail

// Writes `value` as the JSON library's writer does, slashes plain and no line end after
// it, except that a number kept as text (JsonNumberText.h) is written as it stood.
// `indent`: the indentation of the line the value starts on, so that a value written
// inside a hand-written enclosing container lines up with its neighbours.
// Sink: anything with append(std::string_view) and push_back(char).
template <class Json, class Sink>
void writeJson(const Json& value, Sink& sink, JsonLayout layout, unsigned indent = 0)
{
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
    case Type::object:
        detail::writeItems(value.empty(), value.items(), '{', '}', layout, indent, sink, [&](const auto& member) {
            writeJsonString(sink, member.key());
            sink.append(layout == JsonLayout::pretty ? ": " : ":");
            writeJson(member.value(), sink, layout, indent + 2);
        });
        return;
    case Type::array:
        detail::writeItems(value.empty(), value, '[', ']', layout, indent, sink,
                           [&](const Json& element) { writeJson(element, sink, layout, indent + 2); });
        return;
    case Type::string: writeJsonString(sink, value.template get_ref<const typename Json::string_t&>()); return;
    case Type::number_integer: detail::writeInteger(value.template get<std::int64_t>(), sink); return;
    case Type::number_unsigned: detail::writeInteger(value.template get<std::uint64_t>(), sink); return;
    case Type::boolean: sink.append(value.template get<bool>() ? "true" : "false"); return;
    case Type::null: sink.append("null"); return;
    case Type::binary:
        if (const auto text = numberTextOf(value)) {
            sink.append(*text);
            return;
        }
        break;
    default: break;
    }
    sink.append(value.dump()); // a double in the library's own spelling
}

} // namespace vantory::data
