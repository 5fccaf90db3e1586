/*
 * Creates the C numeric locale once and lets a scope switch the calling thread to it, restoring
 * the previous locale afterwards.
 */
#include "Converters/Data/NumberLocale.h"

namespace vantory::data {

locale_t cNumberLocale()
{
    static const locale_t locale = ::newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

ScopedCNumberLocale::ScopedCNumberLocale() : previous_(::uselocale(cNumberLocale()))
{
}

ScopedCNumberLocale::~ScopedCNumberLocale()
{
    ::uselocale(previous_);
}

} // namespace vantory::data
