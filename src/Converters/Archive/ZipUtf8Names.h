#pragma once

#include <filesystem>

namespace vantory {

// Info-ZIP's zip stores a name as the file system's bytes without saying how they are
// encoded, so readers that follow the ZIP format (Windows, Python's zipfile) take a UTF-8
// name such as "Résumé.txt" for code page 437 and show "R├⌐sum├⌐.txt". This sets the
// format's UTF-8 flag, in the central directory and in the local header, of every entry
// of the archive zip just made whose name is UTF-8 beyond ASCII; nothing else changes.
// An archive whose records cannot be followed is left as it is. Throws PlatformError
// when the file cannot be read or written.
void markUtf8Names(const std::filesystem::path& archive);

} // namespace vantory
