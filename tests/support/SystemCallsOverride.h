#pragma once

#include "Platform/AtomicFile.h"

#include <cerrno>

namespace vantory::test {

// Makes every output file's creation (or every write) fail with `error`, as a full disk or
// a folder this user may not write in would, whoever the tests run as; puts the system's
// calls back afterwards.
class FailingFileCalls {
public:
    enum class Failing { creating, writing };

    FailingFileCalls(Failing failing, int error) : saved_(AtomicFile::systemCalls())
    {
        failure() = error;
        if (failing == Failing::creating)
            AtomicFile::systemCalls().open = [](const char*, int, unsigned) { return (errno = failure(), -1); };
        else
            AtomicFile::systemCalls().write = [](int, const void*, std::size_t) -> long {
                return (errno = failure(), -1);
            };
    }
    ~FailingFileCalls() { AtomicFile::systemCalls() = saved_; }
    FailingFileCalls(const FailingFileCalls&) = delete;
    FailingFileCalls& operator=(const FailingFileCalls&) = delete;

private:
    static int& failure()
    {
        static int error = 0;
        return error;
    }

    AtomicFile::SystemCalls saved_;
};

} // namespace vantory::test
