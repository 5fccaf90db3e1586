#pragma once

#include <filesystem>

namespace vantory {

// Whether the ZIP archive's entries need a password that the empty one does not open:
// true exactly when the archive marks one of its entries' content as encrypted, as
// libarchive reads the archive's own records, whatever tool made it (Info-ZIP's zip,
// 7-Zip's ZipCrypto or AES, WinZip, WinRAR) and whatever else it holds (folders and
// files stored without encryption beside encrypted ones, bytes before the archive).
// No encryption can be opened by the empty password. A file that cannot be read as a
// ZIP archive, or that is missing, counts as not protected. Only the archive's records
// are read, not its content, so the answer is quick whatever the archive's size.
bool zipNeedsPassword(const std::filesystem::path& archive);

} // namespace vantory
