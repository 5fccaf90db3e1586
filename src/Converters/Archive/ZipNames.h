#pragma once

#include <string>
#include <vector>

// The names of a ZIP archive's entries as their writers meant them.
namespace vantory::ZipNames {

// `stored`: every entry's name as libarchive gives it under a UTF-8 locale, that is in
// UTF-8 where the archive says so (its UTF-8 flag, or Info-ZIP's Unicode path field) and
// as the stored bytes otherwise. Returns the names in the same order, each valid UTF-8:
// - a name that is UTF-8 stays as it is (what Linux and macOS tools write without the flag);
// - the other names were written in the legacy code page of a Windows system: all of them
//   are read as Shift-JIS (code page 932) when that is the more plausible reading of them
//   together, else as code page 437, which the ZIP format names for unflagged names;
// - a backslash separates folders, as it does on Windows (the format allows only "/",
//   and older Windows tools wrote "\"); a Shift-JIS character whose second byte is the
//   backslash's is one character, not a separator.
// Nothing else changes: control characters such as a newline stay as written.
std::vector<std::string> decoded(const std::vector<std::string>& stored);

} // namespace vantory::ZipNames
