/*
 * Wraps the process runner for the archive tools. Each run goes through the options overload of
 * `run`, which turns a tool that never started into PlatformError and a run ended by the stop
 * token into ConversionCancelled, so callers are left with only exit statuses to read. The
 * stop-token overload and runDialogue first build their options through stoppedBy and
 * dialogueOptions; runDialogue passes its environment to an expect script.
 */
#include "Converters/Archive/ArchiveTools.h"

#include "Converters/ConversionCancelled.h"
#include "Platform/PathNames.h"
#include "Platform/PlatformError.h"

#include <algorithm>

namespace vantory::ArchiveTools {

ProcessResult run(const std::string& tool, const std::vector<std::string>& arguments, const ProcessOptions& options)
{
    ProcessResult result = runProcess(tool, arguments, options);
    // This is checked before cancellation, so a tool that could not be started is reported as such
    // even when a stop was also requested.
    if (!result.launched)
        throw PlatformError("The archive tool \u201C" + lastPathComponent(tool)
                            + "\u201D could not be started: " + result.launchError + ".");
    if (result.cancelled)
        throw ConversionCancelled{};
    return result;
}

ProcessOptions stoppedBy(std::stop_token stop)
{
    ProcessOptions options;
    options.stop = std::move(stop);
    return options;
}

ProcessResult run(const std::string& tool, const std::vector<std::string>& arguments, std::stop_token stop)
{
    return run(tool, arguments, stoppedBy(std::move(stop)));
}

ProcessOptions dialogueOptions(std::map<std::string, std::string> environment, std::stop_token stop)
{
    ProcessOptions options;
    options.extraEnvironment = std::move(environment);
    options.stop = std::move(stop);
    return options;
}

ProcessResult runDialogue(const std::string& script, std::map<std::string, std::string> environment, std::stop_token stop)
{
    return run(ToolPaths::current().expect, {"-c", script}, dialogueOptions(std::move(environment), std::move(stop)));
}

bool canBeTyped(const std::string& password)
{
    if (password.size() > longestTypedPassword)
        return false;
    return std::none_of(password.begin(), password.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x20, and 0x7f, are the ASCII control characters. Bytes from 0x80 up pass,
        // so UTF-8 text beyond ASCII counts as typable.
        return byte < 0x20 || byte == 0x7f;
    });
}

std::string statusText(const ProcessResult& result)
{
    return result.killedBySignal ? "killed by a signal" : "exit " + std::to_string(result.exitStatus);
}

} // namespace vantory::ArchiveTools
