#pragma once

#include "Platform/ProcessRunner.h"

#include <map>
#include <stop_token>
#include <string>
#include <vector>

// Running the archive tools, shared by the archive processor's operations.
namespace vantory::ArchiveTools {

// Throws PlatformError when the tool cannot be started, and ConversionCancelled when it
// was ended by `options.stop`.
ProcessResult run(const std::string& tool, const std::vector<std::string>& arguments, const ProcessOptions& options = {});
ProcessResult run(const std::string& tool, const std::vector<std::string>& arguments, std::stop_token stop);

ProcessOptions stoppedBy(std::stop_token stop);

// Runs one of ArchivePasswordDialogue's scripts with expect; `environment` hands it the
// tool, the archive and the password.
ProcessResult runDialogue(const std::string& script, std::map<std::string, std::string> environment, std::stop_token stop = {});
ProcessOptions dialogueOptions(std::map<std::string, std::string> environment, std::stop_token stop = {});

// The tools read a password typed at a terminal: at most this many bytes, and control
// characters would act as editing keys, silently making it another password.
inline constexpr std::size_t longestTypedPassword = 80;
bool canBeTyped(const std::string& password);

// "exit 2", or "killed by a signal".
std::string statusText(const ProcessResult& result);

} // namespace vantory::ArchiveTools
