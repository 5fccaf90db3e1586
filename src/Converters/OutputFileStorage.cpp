#include "Converters/OutputFileStorage.h"

#include "Platform/AtomicFile.h"

#include <unistd.h>

namespace vantory::OutputFileStorage {

std::unique_ptr<char[]> takeBuffer(std::size_t size)
{
    return std::make_unique_for_overwrite<char[]>(size);
}

void giveBackBuffer(std::unique_ptr<char[]>)
{
}

std::filesystem::path temporaryPathFor(const std::filesystem::path& finalPath)
{
    return AtomicFile::temporaryPathFor(finalPath);
}

int create(const std::filesystem::path& path, int& handle)
{
    return AtomicFile::create(path, AtomicFile::Access::everyone, handle);
}

int writeAll(int handle, const char* bytes, std::size_t size)
{
    return AtomicFile::writeAll(handle, bytes, size);
}

// Output files take names nothing else had, so a crash can cost only the new file itself;
// an fsync each would add about 4 ms to every file of a batch.
int close(int handle)
{
    return AtomicFile::finish(handle, AtomicFile::Durability::leftToTheSystem);
}

int move(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return AtomicFile::putInPlace(from, to);
}

void remove(const std::filesystem::path& path)
{
    ::unlink(path.c_str());
}

} // namespace vantory::OutputFileStorage
