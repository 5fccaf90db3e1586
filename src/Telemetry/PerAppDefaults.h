#pragma once

#include "Platform/SettingsFile.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vantory::PerAppDefaults {

// The reverse-DNS prefix followed by the last 12 hex digits of sha256(appID).
std::string suiteName(const std::string& telemetryAppID);

// The suite's file: "<suite name>.conf" in the user's configuration folder.
std::filesystem::path filePath(const std::string& telemetryAppID);

// The settings suite of that name. It holds the raw user identifier, so its file is
// readable by this user only.
std::shared_ptr<SettingsFile> open(const std::string& telemetryAppID);

} // namespace vantory::PerAppDefaults
