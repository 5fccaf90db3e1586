#include "Converters/Data/PropertyListJson.h"

#include "Converters/ConversionError.h"
#include "Converters/Data/BinaryPropertyListNesting.h"
#include "Converters/Data/JsonErrors.h"
#include "Converters/Data/JsonNumberText.h"
#include "Converters/Data/NumberLocale.h"
#include "Converters/Data/XmlEncoding.h"
#include "Converters/Data/XmlPropertyListNesting.h"
#include "Platform/Utf8Text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <plist/plist.h>
#include <vector>

namespace vantory::data {

namespace {

[[noreturn]] void notConvertible()
{
    throw ConversionError::invalidDataStructure("XML structure not supported for JSON conversion");
}

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

struct MallocDeleter {
    void operator()(void* memory) const { std::free(memory); }
};

std::string utf8(const char* bytes, std::size_t length)
{
    const std::string_view text(bytes, length);
    if (!isValidUTF8(text))
        notConvertible();
    return std::string(text);
}

// The library keeps every integer as 64 unsigned bits; only its XML writer tells a
// negative value from a large unsigned one.
nlohmann::json integer(plist_t node)
{
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return static_cast<int64_t>(value);
    const PlistPtr copy(plist_copy(node));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(copy.get()), &xml, &length);
    const std::unique_ptr<char, MallocDeleter> owned(xml);
    const bool negative = xml && std::string_view(xml, length).find("<integer>-") != std::string_view::npos;
    if (negative)
        return static_cast<int64_t>(value);
    return value;
}

double real(plist_t node)
{
    double value = 0;
    plist_get_real_val(node, &value);
    if (!std::isfinite(value))
        notConvertible();
    return value;
}

// The 64 bits the library keeps for an integer written as `text`; nothing when the text
// is out of their range.
std::optional<uint64_t> integerBits(std::string_view text)
{
    const auto reads = [&](auto& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size();
    };
    if (int64_t value = 0; reads(value))
        return static_cast<uint64_t>(value);
    if (uint64_t value = 0; reads(value))
        return value;
    return std::nullopt;
}

bool sameReal(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

// Turns the library's tree into JSON. The library reads numbers into doubles and 64-bit
// integers (clamping larger ones), so the number elements of an XML list, when given, are
// written from their own text instead: each must be of the node's kind and read as the
// node's value (an integer past 64 bits is taken on trust). Once one does not, as when a
// repeated dictionary key dropped a node, the rest are written from the tree.
class Converter {
public:
    explicit Converter(std::vector<XmlNumberElement> numbers = {}) : numbers_(std::move(numbers)) { }

    nlohmann::json convert(plist_t node, int depth)
    {
        if (depth > maxJsonDepth)
            notConvertible();
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return value != 0;
        }
        case PLIST_UINT: return integerValue(node);
        case PLIST_REAL: return realValue(node);
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return utf8(text ? text : "", text ? static_cast<std::size_t>(length) : 0);
        }
        case PLIST_ARRAY: return array(node, depth);
        case PLIST_DICT: return dictionary(node, depth);
        default: notConvertible(); // dates, data, UIDs
        }
    }

private:
    nlohmann::json integerValue(plist_t node)
    {
        const std::optional<std::string_view> text = nextNumberText(false);
        if (!text || !isJsonNumber(*text) || text->find_first_of(".eE") != std::string_view::npos)
            return integer(node);
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        if (const auto bits = integerBits(*text); bits && *bits != value) {
            numbersAligned_ = false;
            return integer(node);
        }
        return numberText<nlohmann::json>(*text);
    }

    nlohmann::json realValue(plist_t node)
    {
        const double value = real(node);
        const std::optional<std::string_view> text = nextNumberText(true);
        if (!text || !isJsonNumber(*text))
            return value;
        if (!sameReal(::strtod_l(std::string(*text).c_str(), nullptr, cNumberLocale()), value)) {
            numbersAligned_ = false;
            return value;
        }
        return numberText<nlohmann::json>(*text);
    }

    // The text of the number element that the node came from, if it can be trusted.
    std::optional<std::string_view> nextNumberText(bool isReal)
    {
        if (!numbersAligned_ || next_ == numbers_.size() || numbers_[next_].isReal != isReal) {
            numbersAligned_ = false;
            return std::nullopt;
        }
        return numbers_[next_++].text;
    }

    nlohmann::json array(plist_t node, int depth)
    {
        nlohmann::json result = nlohmann::json::array();
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i)
            result.push_back(convert(plist_array_get_item(node, i), depth + 1));
        return result;
    }

    nlohmann::json dictionary(plist_t node, int depth)
    {
        nlohmann::json result = nlohmann::json::object();
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        const std::unique_ptr<void, MallocDeleter> ownedIterator(iterator);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            const std::unique_ptr<char, MallocDeleter> ownedKey(key);
            if (!value)
                break;
            if (!key)
                notConvertible();
            result[utf8(key, std::char_traits<char>::length(key))] = convert(value, depth + 1);
        }
        return result;
    }

    std::vector<XmlNumberElement> numbers_;
    std::size_t next_ = 0;
    bool numbersAligned_ = true;
};

// The library reads a list as binary exactly when it starts with this magic.
constexpr std::string_view binaryMagic = "bplist00";

bool nestsWithinLimit(std::string_view bytes)
{
    if (bytes.starts_with(binaryMagic))
        return binaryPropertyListNestsWithin(bytes, maxJsonDepth);
    return xmlPropertyListNestsWithin(bytes, maxJsonDepth);
}

} // namespace

nlohmann::json jsonFromPropertyList(std::string_view bytes)
{
    std::string decoded;
    const bool binary = bytes.starts_with(binaryMagic);
    const std::optional<std::string_view> text = binary ? bytes : xmlTextAsUtf8(bytes, decoded);
    if (!text || text->empty() || text->size() > std::numeric_limits<uint32_t>::max())
        notConvertible();
    // Checked before parsing: the library parses and frees one recursion per level.
    if (!nestsWithinLimit(*text))
        notConvertible();
    plist_t root = nullptr;
    {
        // The library reads <real> with the C library's locale-dependent reader.
        const ScopedCNumberLocale cNumbers;
        plist_from_memory(text->data(), static_cast<uint32_t>(text->size()), &root);
    }
    const PlistPtr owned(root);
    if (!root)
        notConvertible();
    const plist_type type = plist_get_node_type(root);
    if (type != PLIST_ARRAY && type != PLIST_DICT)
        notConvertible();
    Converter converter(binary ? std::vector<XmlNumberElement>() : xmlPropertyListNumbers(*text));
    return converter.convert(root, 1);
}

} // namespace vantory::data
