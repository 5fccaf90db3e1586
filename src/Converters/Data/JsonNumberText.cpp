/*
 * Decides whether a text may stand as a JSON number kept as its own text. A hand-written scanner
 * checks the JSON spelling, then the C-locale long double reader checks that the value is finite.
 */
#include "Converters/Data/JsonNumberText.h"

#include "Converters/Data/NumberLocale.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace vantory::data {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Past the digits from `at`; `at` itself when there are none.
std::size_t skipDigits(std::string_view text, std::size_t at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// Spelt as JSON spells a number.
bool isJsonNumberSpelling(std::string_view text)
{
    // Example: "-0.5e+3" passes the sign, the single zero, the fraction and the exponent; "01"
    // stops after its 0 with at = 1 and fails the final test.
    std::size_t at = text.starts_with('-') ? 1 : 0;
    if (at == text.size())
        return false;
    if (text[at] == '0')
        ++at;
    else if (const std::size_t end = skipDigits(text, at); end > at)
        at = end;
    else
        return false;
    if (at < text.size() && text[at] == '.') {
        const std::size_t end = skipDigits(text, at + 1);
        // A dot must be followed by a digit, so "1." is refused.
        if (end == at + 1)
            return false;
        at = end;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        const std::size_t end = skipDigits(text, at);
        // An exponent needs digits, so "1e" and "1e+" are refused.
        if (end == at)
            return false;
        at = end;
    }
    return at == text.size();
}

} // namespace

bool isJsonNumber(std::string_view text)
{
    // The C locale makes the dot the decimal point whatever the user's locale is; a value past the
    // long double range, such as 1e5000, reads as infinity and is refused.
    return isJsonNumberSpelling(text) && std::isfinite(::strtold_l(std::string(text).c_str(), nullptr, cNumberLocale()));
}

} // namespace vantory::data
