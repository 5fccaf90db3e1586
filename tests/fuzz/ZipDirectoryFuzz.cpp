// The ZIP directory reader and the entry-name decoder on any bytes: records are followed
// or refused, never read past what is there, and every name comes out as valid UTF-8.
#include "Converters/Archive/ZipDirectory.h"
#include "Converters/Archive/ZipNames.h"
#include "Converters/Archive/ZipUtf8Names.h"
#include "FuzzSupport.h"
#include "Platform/Utf8Text.h"

#include <sys/mman.h>
#include <unistd.h>

using namespace vantory;

namespace {

// The bytes as a file of their own, in memory.
class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size) : fd_(::memfd_create("archive", MFD_CLOEXEC))
    {
        VANTORY_FUZZ_CHECK(fd_ >= 0);
        VANTORY_FUZZ_CHECK(::write(fd_, data, size) == static_cast<ssize_t>(size));
    }
    ~MemoryFile() { ::close(fd_); }
    std::filesystem::path path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

constexpr std::size_t namesKept = 1000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const MemoryFile file(data, size);
    std::vector<std::string> names{std::string(fuzz::bytesOf(data, size))};
    try {
        const ZipDirectory directory(file.path(), ZipDirectory::Access::read);
        directory.forEach([&](const ZipDirectory::Record& record) {
            ZipDirectory::aesMethod(record);
            if (const auto local = directory.localHeader(record))
                VANTORY_FUZZ_CHECK(*local + 4 <= size);
            if (names.size() < namesKept)
                names.push_back(record.name);
        });
        markUtf8Names(file.path());
    } catch (const PlatformError&) {
    }
    const auto decoded = ZipNames::decoded(names);
    VANTORY_FUZZ_CHECK(decoded.size() == names.size());
    for (const auto& name : decoded)
        VANTORY_FUZZ_CHECK(isValidUTF8(name) && name.find('\\') == std::string::npos);
    return 0;
}
