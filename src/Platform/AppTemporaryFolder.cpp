/*
 * Places a per-user working folder, named by real user id, in the system temporary folder, makes
 * it private before use, and creates unique private subfolders inside it.
 */
#include "Platform/AppTemporaryFolder.h"

#include "Platform/PlatformError.h"
#include "Platform/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace vantory::AppTemporaryFolder {

namespace fs = std::filesystem;

fs::path location()
{
    return fs::temp_directory_path() / ("vantory-" + std::to_string(getuid()));
}

fs::path ensure()
{
    const fs::path folder = location();
    PrivateFolder::ensure(folder);
    return folder;
}

fs::path makePrivateFolder(const std::string& prefix)
{
    const fs::path parent = ensure();
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    // mkdtemp replaces the six X's in the buffer itself, so pattern becomes the created folder's
    // path.
    if (!mkdtemp(pattern.data()))
        throw PlatformError::fromErrno(errno, parent);
    return pattern;
}

} // namespace vantory::AppTemporaryFolder
