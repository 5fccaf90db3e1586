/*
 * Walks an XML property list once, left to right, jumping from each '<' past the construct it
 * opens, so that only real tags reach the element check. Comments, CDATA, processing instructions
 * and a document type are skipped whole, and any other "<!" ends the scan as not understood. Tags
 * count open arrays and dictionaries against a depth limit and, when asked, record each integer
 * and real element. Both public functions run the same scan; the number list uses an unreachable
 * limit, so only refusals for other reasons empty it.
 */
#include "Converters/Data/XmlPropertyListNesting.h"

#include <limits>

namespace vantory::data {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isTagNameEnd(char c)
{
    return isXmlSpace(c) || c == '<' || c == '>';
}

std::string_view trimXmlSpace(std::string_view text)
{
    while (!text.empty() && isXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The first position at or after `from` where `matches` holds, stepping over
// double-quoted runs whole (single quotes are plain characters to the library).
template <class Match>
std::size_t findOutsideQuotes(std::string_view text, std::size_t from, Match matches)
{
    for (std::size_t at = from; at < text.size(); ++at) {
        if (text[at] == '"') {
            // The loop's increment then steps past the closing quote; a quote that never closes
            // leaves nothing to find.
            at = text.find('"', at + 1);
            if (at == npos)
                return npos;
        } else if (matches(at)) {
            return at;
        }
    }
    return npos;
}

std::size_t findOutsideQuotes(std::string_view text, std::size_t from, std::string_view needle)
{
    return findOutsideQuotes(text, from, [&](std::size_t at) { return text.substr(at).starts_with(needle); });
}

class NestingScan {
public:
    // `numbers`: where to collect the number elements, if anywhere.
    NestingScan(std::string_view text, int maxDepth, std::vector<XmlNumberElement>* numbers = nullptr)
        : text_(text), maxDepth_(maxDepth), numbers_(numbers)
    {
    }

    bool run()
    {
        // Every branch either moves position_ past what it read or ends the scan, so the loop
        // ends; text between tags is passed over by the find.
        for (;;) {
            const std::size_t open = text_.find('<', position_);
            if (open == npos)
                return true;
            const std::string_view rest = text_.substr(open);
            bool understood = false;
            // The three known "<!" forms must be tested before the bare "<!" that refuses the
            // rest.
            if (rest.starts_with("<!--"))
                understood = skipPast(open + 4, "-->");
            else if (rest.starts_with("<![CDATA["))
                understood = skipPast(open + 9, "]]>");
            else if (rest.starts_with("<!DOCTYPE"))
                understood = doctype(open + 9);
            else if (rest.starts_with("<!"))
                understood = false;
            else if (rest.starts_with("<?"))
                understood = skipPastOutsideQuotes(open + 2, "?>");
            else
                understood = tag(open + 1);
            if (!understood)
                return false;
        }
    }

private:
    bool skipPast(std::size_t from, std::string_view terminator)
    {
        return moveTo(text_.find(terminator, from), terminator.size());
    }

    bool skipPastOutsideQuotes(std::size_t from, std::string_view terminator)
    {
        return moveTo(findOutsideQuotes(text_, from, terminator), terminator.size());
    }

    bool moveTo(std::size_t found, std::size_t length)
    {
        if (found == npos)
            return false;
        position_ = found + length;
        return true;
    }

    // A document type ends at its first '>', or with "]>" once an internal subset opens.
    bool doctype(std::size_t from)
    {
        const std::size_t end = findOutsideQuotes(text_, from,
                                                  [&](std::size_t at) { return text_[at] == '[' || text_[at] == '>'; });
        if (end == npos)
            return false;
        // Example: "<!DOCTYPE plist [ <!ENTITY x "]>"> ]>" meets '[' first, then ends at the "]>"
        // after the quoted one.
        if (text_[end] == '>')
            return moveTo(end, 1);
        return skipPastOutsideQuotes(end + 1, "]>");
    }

    bool tag(std::size_t nameStart)
    {
        std::size_t nameEnd = nameStart;
        // The name runs to white space, '<' or '>', so a '/' stays in it: "<dict/>" reads as
        // "dict/" and "</dict>" as "/dict".
        while (nameEnd < text_.size() && !isTagNameEnd(text_[nameEnd]))
            ++nameEnd;
        if (nameEnd == text_.size())
            return false;
        // With attributes, the tag ends at the first '<' or '>' outside quotes, and only a '>'
        // closes it: "<dict a="x>y">" ends after the quoted value.
        const std::size_t end = text_[nameEnd] == '>' ? nameEnd : findOutsideQuotes(text_, nameEnd, [&](std::size_t at) {
            return text_[at] == '<' || text_[at] == '>';
        });
        if (end == npos || text_[end] != '>')
            return false;
        std::string_view name = text_.substr(nameStart, nameEnd - nameStart);
        // A '/' just before '>' makes an empty element, whether or not white space parts it from
        // the name.
        const bool empty = text_[end - 1] == '/';
        if (empty && name.ends_with('/'))
            name.remove_suffix(1);
        // Moved before element() so that numberElement reads the text right after the tag.
        position_ = end + 1;
        return element(name, empty);
    }

    bool element(std::string_view name, bool empty)
    {
        if (numbers_ && (name == "integer" || name == "real"))
            numberElement(name == "real", empty);
        if (name == "array" || name == "dict") {
            // An empty container still takes a level: with maxDepth 1, "<array><dict/></array>" is
            // refused.
            if (depth_ + 1 > maxDepth_)
                return false;
            if (!empty)
                ++depth_;
            return true;
        }
        if (name == "/array" || name == "/dict") {
            // Close tags without an open container are passed over, keeping depth_ at zero.
            if (depth_ > 0)
                --depth_;
            return true;
        }
        // "arrays", "dict2"... are no property-list elements; the library refuses them.
        return !(name.starts_with("array") || name.starts_with("dict") || name.starts_with("/array")
                 || name.starts_with("/dict"));
    }

    // The element's text runs up to the next '<', which must close it.
    void numberElement(bool isReal, bool empty)
    {
        XmlNumberElement number{isReal, std::nullopt};
        // Example: "<integer> 42 </integer>" gives "42"; "<integer>4<!-- -->2</integer>" stops at
        // the comment's '<' and gives no text.
        const std::size_t end = empty ? npos : text_.find('<', position_);
        if (end != npos && text_.substr(end).starts_with(isReal ? "</real>" : "</integer>"))
            number.text = trimXmlSpace(text_.substr(position_, end - position_));
        // Each number element is recorded, with or without text, in written order; the text views
        // point into the scanned text.
        numbers_->push_back(number);
    }

    std::string_view text_;
    int maxDepth_;
    std::vector<XmlNumberElement>* numbers_;
    // Where the next search for '<' starts; it only ever moves forward.
    std::size_t position_ = 0;
    // Containers open at this point, never more than maxDepth_.
    int depth_ = 0;
};

} // namespace

bool xmlPropertyListNestsWithin(std::string_view text, int maxDepth)
{
    return NestingScan(text, maxDepth).run();
}

std::vector<XmlNumberElement> xmlPropertyListNumbers(std::string_view text)
{
    std::vector<XmlNumberElement> numbers;
    // A refused scan empties the list, including the numbers found before the refusal.
    if (!NestingScan(text, std::numeric_limits<int>::max(), &numbers).run())
        numbers.clear();
    return numbers;
}

} // namespace vantory::data
