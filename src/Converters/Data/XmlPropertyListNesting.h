#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace vantory::data {

// Whether the XML property list in `text` nests its arrays and dictionaries at most
// `maxDepth` deep (the outermost container is depth 1), measured without building the
// tree: the property-list library frees its trees recursively, so a deeper one must
// never reach it. The text is read the way that library reads it (comments, CDATA,
// declarations and double-quoted attribute values hide what looks like tags). False too
// for anything that library could read differently, such as an unknown declaration or
// a tag that does not end in '>'; the library rejects those anyway.
bool xmlPropertyListNestsWithin(std::string_view text, int maxDepth);

// One <integer> or <real> element.
struct XmlNumberElement {
    bool isReal;
    // What the element holds, less white space at both ends, when it holds nothing but
    // text; nothing for an empty element or one with comments or CDATA inside.
    std::optional<std::string_view> text;
};

// The list's number elements in the order they are written, read the same way as above;
// empty when xmlPropertyListNestsWithin would refuse the text for reasons other than depth.
std::vector<XmlNumberElement> xmlPropertyListNumbers(std::string_view text);

} // namespace vantory::data
