/*
 * Finds how an XML document's bytes are encoded and hands back UTF-8: the UTF-16 forms are decoded
 * with iconv into the caller's storage, and anything else comes back as a view of the input
 * itself.
 */
#include "Converters/Data/XmlEncoding.h"

#include <iconv.h>

namespace vantory::data {

namespace {

bool decodeUtf16(std::string_view bytes, const char* encoding, std::string& utf8)
{
    const iconv_t converter = ::iconv_open("UTF-8", encoding);
    // No converter for the encoding counts the same as text that does not decode.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    // Two bytes become at most three, a surrogate pair's four at most four.
    utf8.resize(bytes.size() / 2 * 3);
    // iconv takes non-const pointers but only reads the input.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* out = utf8.data();
    std::size_t outLeft = utf8.size();
    const std::size_t converted = ::iconv(converter, &in, &inLeft, &out, &outLeft);
    ::iconv_close(converter);
    // Shrinks the buffer to what iconv wrote, even when it stopped early.
    utf8.resize(utf8.size() - outLeft);
    return converted != static_cast<std::size_t>(-1) && inLeft == 0;
}

} // namespace

std::optional<std::string_view> xmlTextAsUtf8(std::string_view bytes, std::string& storage)
{
    struct Form {
        std::string_view start;
        std::size_t markLength;
        const char* encoding;
    };
    using namespace std::string_view_literals;
    // Forms with a markLength of 0 begin with the document's own "<?", so those bytes are decoded
    // too rather than skipped.
    static constexpr Form utf16Forms[] = {
        {"\xFF\xFE"sv, 2, "UTF-16LE"},
        {"\xFE\xFF"sv, 2, "UTF-16BE"},
        {"<\0?\0"sv, 0, "UTF-16LE"},
        {"\0<\0?"sv, 0, "UTF-16BE"},
    };
    for (const Form& form : utf16Forms) {
        if (!bytes.starts_with(form.start))
            continue;
        if (!decodeUtf16(bytes.substr(form.markLength), form.encoding, storage))
            return std::nullopt;
        // The view points into storage, which must outlive it.
        return storage;
    }
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return bytes.substr(3);
    return bytes;
}

} // namespace vantory::data
