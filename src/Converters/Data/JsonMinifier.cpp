/*
 * Streams a JSON document from the reader's events straight to the output with no white space,
 * never building a value. A stack holds one flag per open container, recording whether it has
 * written a member yet, so a comma goes before every later one. A flag set after a key suppresses
 * the comma before its value. Numbers that are not plain integers are copied from the reader's
 * text, so their spelling survives, and a scalar outside any container is refused.
 */
#include "Converters/Data/JsonMinifier.h"

#include "Converters/Data/JsonErrors.h"
#include "Converters/Data/JsonEventTypes.h"
#include "Converters/Data/JsonNumberText.h"
#include "Converters/Data/JsonString.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <vector>

namespace vantory::data {

namespace {

using Json = nlohmann::json;

class Minifier : public JsonEventTypes {
public:
    explicit Minifier(OutputFile& out) : out_(out) { }

    bool null() { return literal("null"); }
    bool boolean(bool value) { return literal(value ? "true" : "false"); }
    // Only "-0" arrives as a signed 0, so it is written back as -0; every other integer goes
    // through to_chars.
    bool number_integer(number_integer_t value) { return isNegativeZero(value) ? literal("-0") : integer(value); }
    bool number_unsigned(number_unsigned_t value) { return integer(value); }
    // The value is ignored and only the text is written, its decimal point turned back into a dot,
    // so 1e2 stays 1e2 rather than becoming 100.0.
    bool number_float(number_float_t, const string_t& text)
    {
        scalarValue();
        writeNumberText(text);
        return true;
    }
    bool string(string_t& value)
    {
        scalarValue();
        writeJsonString(out_, value);
        return true;
    }
    bool binary(binary_t&) { throw malformedJsonError(); } // never produced by the text reader

    bool key(string_t& value)
    {
        separateFromPrevious();
        writeJsonString(out_, value);
        out_.push_back(':');
        // The key has already marked its object as having a member; this makes the following value
        // skip both the comma and that marking.
        afterKey_ = true;
        return true;
    }

    bool start_object(std::size_t) { return open('{'); }
    bool start_array(std::size_t) { return open('['); }
    bool end_object() { return close('}'); }
    bool end_array() { return close(']'); }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&)
    {
        throw malformedJsonError();
    }

private:
    bool literal(std::string_view text)
    {
        scalarValue();
        out_.append(text);
        return true;
    }

    template <class Integer>
    bool integer(Integer value)
    {
        scalarValue();
        // 24 characters hold any 64-bit integer: at most 20 digits plus a minus sign.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
        return true;
    }

    void writeNumberText(std::string_view readerText)
    {
        for (const char c : readerText)
            out_.push_back(asWritten(c));
    }

    void scalarValue()
    {
        if (hasMembers_.empty())
            throw malformedJsonError(); // a bare scalar is not a document here
        separateFromPrevious();
    }

    bool open(char bracket)
    {
        separateFromPrevious();
        out_.push_back(bracket);
        // The new level starts with no members, so its first item writes no comma.
        hasMembers_.push_back(false);
        return true;
    }

    bool close(char bracket)
    {
        // The closing bracket needs no comma, and the parent's flag was already set when this
        // container opened.
        hasMembers_.pop_back();
        out_.push_back(bracket);
        return true;
    }

    // A comma before every member or element but the first; none between key and value.
    void separateFromPrevious()
    {
        // Trace for {"a":[1,2]}: the key finds its level empty and writes no comma; the array
        // follows a key and writes none; 1 is the array's first item, so only 2 gets a comma.
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        // Reached only by the top-level container, which has no parent to separate it from.
        if (hasMembers_.empty())
            return;
        if (hasMembers_.back())
            out_.push_back(',');
        hasMembers_.back() = true;
    }

    OutputFile& out_;
    std::vector<bool> hasMembers_;
    bool afterKey_ = false;
};

} // namespace

void writeMinifiedJson(std::string_view bytes, OutputFile& out)
{
    Minifier minifier(out);
    // Output is written while reading, so a document that fails partway throws after part of it is
    // already in out.
    JsonReader::sax_parse(bytes.begin(), bytes.end(), &minifier);
}

} // namespace vantory::data
