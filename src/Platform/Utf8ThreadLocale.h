#pragma once

#include <locale.h>

namespace vantory {

// For its lifetime, the calling thread's locale reads and writes multibyte text as UTF-8,
// whatever locale the process runs in ("C", or a legacy one such as EUC-JP). libarchive
// converts entry names into the thread's locale: under this they arrive as UTF-8, and
// names that are not text in any encoding arrive as their bytes. Other threads are not
// affected. Where no UTF-8 locale exists the thread keeps its own.
class Utf8ThreadLocale {
public:
    Utf8ThreadLocale();
    ~Utf8ThreadLocale();

    Utf8ThreadLocale(const Utf8ThreadLocale&) = delete;
    Utf8ThreadLocale& operator=(const Utf8ThreadLocale&) = delete;

private:
    locale_t utf8_ = nullptr;
    locale_t previous_ = nullptr;
};

} // namespace vantory
