/*
 * Switches the calling thread to a C.UTF-8 locale while the object lives, then restores the
 * previous one.
 */
#include "Platform/Utf8ThreadLocale.h"

namespace vantory {

Utf8ThreadLocale::Utf8ThreadLocale() : utf8_(newlocale(LC_ALL_MASK, "C.UTF-8", nullptr))
{
    if (utf8_)
        previous_ = uselocale(utf8_);
}

Utf8ThreadLocale::~Utf8ThreadLocale()
{
    if (!utf8_)
        return;
    uselocale(previous_);
    freelocale(utf8_);
}

} // namespace vantory
