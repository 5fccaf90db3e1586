#pragma once

#include "Platform/ProcessRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantory::test {

// Runs a Python snippet that makes a fixture the way other tools would; sys.argv[1:] are
// the arguments.
inline void python(const std::string& code, const std::vector<std::string>& arguments = {})
{
    std::vector<std::string> argv{"-c", code};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ASSERT_EQ(runProcess("/usr/bin/python3", argv).exitStatus, 0) << code;
}

} // namespace vantory::test
