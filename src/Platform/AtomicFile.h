#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

// The one way files are written in place: the bytes go to a new hidden file beside the
// final name, which is renamed over that name once it is complete, so a reader finds either
// the old file or the whole new one. The hidden file is always made afresh, never through a
// link, and the rename replaces whatever entry is at the final name itself: a link there is
// replaced, its target never written. A folder at the final name is left alone and the
// rename fails.
namespace vantory::AtomicFile {

// Who may read a new file.
enum class Access {
    everyone,  // 0666 less the process's umask, as any new file
    ownerOnly, // 0600
};

// Whether the bytes are on the disk before the file takes its final name. A file that
// replaces one worth keeping needs it: after a crash the name could otherwise hold an empty
// file. A file under a new name loses nothing without it, and an fsync costs about 4 ms.
enum class Durability {
    flushed,
    leftToTheSystem,
};

struct Options {
    Access access = Access::everyone;
    Durability durability = Durability::flushed;
};

// A hidden name beside `finalPath` that nothing else uses: "." + its name + "." + eight hex
// digits + ".tmp", the name shortened as far as needed, so it fits wherever the final name fits.
std::filesystem::path temporaryPathFor(const std::filesystem::path& finalPath);

// The steps, for writers that stream. Each returns 0 or an errno value.
// Creates a new file at `path` for writing (and reading back, which some libraries do while
// they write); an entry already there, a link included, is an error.
int create(const std::filesystem::path& path, Access access, int& descriptor);
int writeAll(int descriptor, const char* bytes, std::size_t size);
// Flushes as `durability` asks, then closes `descriptor` (in every case).
int finish(int descriptor, Durability durability);
// Renames the finished file at `temporaryPath` over whatever is at `finalPath` but a folder.
int putInPlace(const std::filesystem::path& temporaryPath, const std::filesystem::path& finalPath);

// The system calls that create and write the files: the system's own, unless a test puts
// its own here to act out a full disk or a folder it may not write in.
struct SystemCalls {
    int (*open)(const char* path, int flags, unsigned mode);
    long (*write)(int descriptor, const void* bytes, std::size_t size);
};
SystemCalls& systemCalls();

// The whole of it: `data` ends up at `path`, whose folder must exist. On failure nothing
// at `path` has changed and no hidden file is left. Throws PlatformError naming `path`.
void write(const std::filesystem::path& path, std::string_view data, Options options = {});

} // namespace vantory::AtomicFile
