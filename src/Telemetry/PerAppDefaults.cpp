/*
 * Derives a settings suite name from a hash of the telemetry app ID, puts its file in the user's
 * configuration folder and opens that file for the owner only, so the same ID always reaches the
 * same file.
 */
#include "Telemetry/PerAppDefaults.h"

#include "Telemetry/Helpers/CryptoHashing.h"
#include "Telemetry/TelemetryServiceConstants.h"

namespace vantory::PerAppDefaults {

std::string suiteName(const std::string& telemetryAppID)
{
    const std::string hash = CryptoHashing::sha256(telemetryAppID, "");
    return std::string(TelemetryService::reverseDNSPrefix) + hash.substr(hash.size() - 12);
}

std::filesystem::path filePath(const std::string& telemetryAppID)
{
    return SettingsFile::userFolder() / (suiteName(telemetryAppID) + ".conf");
}

std::shared_ptr<SettingsFile> open(const std::string& telemetryAppID)
{
    return SettingsFile::open(filePath(telemetryAppID), AtomicFile::Access::ownerOnly);
}

} // namespace vantory::PerAppDefaults
