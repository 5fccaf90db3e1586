#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantory::data {

// The text of an XML document as UTF-8, the way XML readers tell its encoding: UTF-16 in
// either byte order, after its byte-order mark or (without one) starting "<?", is decoded;
// a UTF-8 byte-order mark is dropped; anything else is returned as it is. `storage` holds
// the decoded text. Nothing for UTF-16 that does not decode (an odd byte, a lone surrogate).
std::optional<std::string_view> xmlTextAsUtf8(std::string_view bytes, std::string& storage);

} // namespace vantory::data
