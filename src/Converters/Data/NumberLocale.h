#pragma once

#include <locale.h>

namespace vantory::data {

// The "C" locale, whose numbers have a full stop as decimal point whatever the user's
// locale says: numbers in data files are written that way.
locale_t cNumberLocale();

// Makes the C library read and write numbers in cNumberLocale() on the calling thread
// while it lives, for libraries that read numbers with the locale-dependent functions.
class ScopedCNumberLocale {
public:
    ScopedCNumberLocale();
    ~ScopedCNumberLocale();
    ScopedCNumberLocale(const ScopedCNumberLocale&) = delete;
    ScopedCNumberLocale& operator=(const ScopedCNumberLocale&) = delete;

private:
    locale_t previous_;
};

} // namespace vantory::data
