#pragma once

#include "Platform/Utf8ThreadLocale.h"

#include <filesystem>
#include <memory>
#include <string>

struct archive;

namespace vantory {

// A libarchive reader of one file: a ZIP archive, a plain or compressed tar archive, or
// a single compressed file (read as one entry of raw data). Entry names read as UTF-8
// where the archive says they are, and as their stored bytes otherwise, whatever the
// process's locale: the reader must be used on the thread that made it.
class LibarchiveReader {
public:
    // `password` opens encrypted ZIP entries ("" for none).
    LibarchiveReader(const std::filesystem::path& path, const std::string& password);

    bool opened() const { return opened_; }
    archive* get() const { return reader_.get(); }
    // Whether a filter (gzip, bzip2, xz...) decompresses what is read.
    bool decompresses() const;

    // How the ZIP entry whose header was read last is compressed, as libarchive names it
    // ("deflation", "lzma", "aes"...); empty when it does not say.
    static std::string zipMethod(archive* reader);

private:
    struct Free {
        void operator()(archive* reader) const;
    };

    Utf8ThreadLocale locale_; // first: in force while the reader lives
    std::unique_ptr<archive, Free> reader_;
    bool opened_ = false;
};

} // namespace vantory
