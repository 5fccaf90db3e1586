/*
 * Static facade that forwards each call to the shared TelemetryManager and returns quietly when
 * there is none. A public signal gets the configured name and key prefixes and reserved-name
 * warnings, then goes through internalSignal, which adds the default parameters and hands it to
 * the signal manager; internal signals skip the prefixing. Initializing first terminates any
 * earlier manager, and an immediate sync sends a cached batch on the thread pool after a short
 * delay.
 */
#include "Telemetry/Telemetry.h"

#include "Telemetry/DurationSignalTracker.h"
#include "Telemetry/PerAppDefaults.h"
#include "Telemetry/ReservedNames.h"
#include "Telemetry/TelemetryManager.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <chrono>

namespace vantory {

namespace {

using namespace std::chrono_literals;

constexpr const char* sessionStartedSignal = "Telemetry.Session.started";
constexpr const char* durationParameter = "Telemetry.Signal.durationInSeconds";

// Keys of the service's own namespace keep their name; every other key gets the prefix.
SignalParameters prefixingKeys(const SignalParameters& parameters, const std::optional<std::string>& prefix)
{
    // With prefix "MyApp.", "screen" becomes "MyApp.screen" while
    // "Telemetry.Signal.durationInSeconds" stays as it is; without a prefix keys are unchanged.
    return mapKeys(parameters,
                   [&](const std::string& key) { return key.starts_with("Telemetry.") ? key : prefix.value_or("") + key; });
}

void logWarning(const TelemetryManagerConfiguration& configuration, const std::optional<std::string>& warning)
{
    // Warnings are logged at error level, and only when there is both a warning and a log handler.
    if (warning && configuration.logHandler)
        configuration.logHandler->log(LogLevel::error, *warning);
}

void warnAboutReservedKeys(const TelemetryManagerConfiguration& configuration, const SignalParameters& parameters)
{
    for (const auto& entry : parameters)
        logWarning(configuration, ReservedNames::parameterKeyWarning(entry.first));
}

bool dropsSignals(const TelemetryManagerConfiguration& configuration)
{
    // Preview mode or disabled analytics drops a signal before any prefixing, warning or default
    // parameters.
    return configuration.previewMode() || configuration.analyticsDisabled;
}

} // namespace

void Telemetry::initialize(std::shared_ptr<TelemetryManagerConfiguration> config, TelemetryManagerDependencies dependencies)
{
    // The earlier manager saves its unsent signals before the new one reads them back.
    terminate();
    auto manager = std::make_shared<TelemetryManager>(std::move(config), std::move(dependencies));
    TelemetryManager::exchangeShared(std::move(manager));
}

void Telemetry::terminate()
{
    // Released outside the storage's lock, in case its teardown reaches the facade.
    if (const auto previous = TelemetryManager::exchangeShared(nullptr))
        previous->shutDown();
}

void Telemetry::signal(const std::string& signalName, const SignalParameters& parameters, std::optional<double> floatValue,
                       const std::optional<std::string>& customUserID)
{
    const auto manager = TelemetryManager::shared();
    if (!manager)
        return;
    const auto configuration = manager->configuration();
    if (dropsSignals(*configuration))
        return;

    // The name prefix is added only here, so names passed straight to internalSignal go out as
    // given.
    const std::string name = configuration->defaultSignalPrefix.value_or("") + signalName;
    const SignalParameters prefixed = prefixingKeys(parameters, configuration->defaultParameterPrefix);
    if (configuration->reservedParameterWarningsEnabled) {
        logWarning(*configuration, ReservedNames::signalNameWarning(name));
        warnAboutReservedKeys(*configuration, prefixed);
    }
    // internalSignal fetches the manager and its configuration again and repeats the drop check.
    internalSignal(name, prefixed, floatValue, customUserID);
}

void Telemetry::internalSignal(const std::string& signalName, const SignalParameters& parameters,
                               std::optional<double> floatValue, const std::optional<std::string>& customUserID)
{
    const auto manager = TelemetryManager::shared();
    if (!manager)
        return;
    const auto configuration = manager->configuration();
    if (dropsSignals(*configuration))
        return;

    // Default parameters are produced anew for each signal by the configured function, and their
    // keys get the same prefix as the caller's.
    const SignalParameters defaults = configuration->defaultParameters ? prefixingKeys(configuration->defaultParameters(),
                                                                                       configuration->defaultParameterPrefix)
                                                                       : SignalParameters{};
    warnAboutReservedKeys(*configuration, defaults);
    // The defaults are checked for reserved keys even when warnings for the caller's parameters
    // are switched off.
    manager->signalManager()->processSignal(signalName, applying(defaults, parameters), floatValue, customUserID, configuration);
}

void Telemetry::requestImmediateSync()
{
    const auto manager = TelemetryManager::shared();
    // A request the manager does not grant is dropped without scheduling anything.
    if (!manager || !manager->claimImmediateSync())
        return;

    // Held weakly, so a manager terminated during the 50 ms delay is not kept alive and no batch
    // is sent for it.
    std::weak_ptr<TelemetryManager> weakManager = manager;
    manager->scheduler().post(50ms, QCoreApplication::instance(), [weakManager] {
        // Below other pooled work: a batch now is welcome, not urgent.
        QThreadPool::globalInstance()->start(
            [weakManager] {
                if (const auto manager = weakManager.lock())
                    manager->signalManager()->attemptToSendNextBatchOfCachedSignals();
            },
            -1);
    });
}

void Telemetry::updateDefaultUserID(std::optional<std::string> user)
{
    if (const auto manager = TelemetryManager::shared())
        manager->configuration()->setDefaultUser(std::move(user));
}

void Telemetry::generateNewSession()
{
    if (const auto manager = TelemetryManager::shared())
        manager->configuration()->setSessionID(QUuid::createUuid());
}

void Telemetry::startDurationSignal(const std::string& signalName, const SignalParameters& parameters, bool includeBackgroundTime)
{
    if (const auto manager = TelemetryManager::shared())
        manager->durationTracker()->startTracking(signalName, parameters, includeBackgroundTime);
}

void Telemetry::stopAndSendDurationSignal(const std::string& signalName, const SignalParameters& parameters,
                                          std::optional<double> floatValue, const std::optional<std::string>& customUserID)
{
    const auto manager = TelemetryManager::shared();
    if (!manager)
        return;
    // Without a measurement for this name nothing is sent.
    auto measurement = manager->durationTracker()->stopTracking(signalName);
    if (!measurement)
        return;
    // The duration parameter comes first, then the tracked parameters are applied to it, then the
    // parameters given at stop.
    SignalParameters combined{{durationParameter, durationText(measurement->milliseconds)}};
    combined = applying(std::move(combined), measurement->parameters);
    internalSignal(signalName, applying(std::move(combined), parameters), floatValue, customUserID);
}

void Telemetry::cancelDurationSignal(const std::string& signalName)
{
    if (const auto manager = TelemetryManager::shared())
        manager->durationTracker()->stopTracking(signalName);
}

std::shared_ptr<SettingsFile> Telemetry::customDefaults()
{
    const auto manager = TelemetryManager::shared();
    if (!manager)
        return nullptr;
    // Without a manager there are no custom defaults; otherwise they are the per-app defaults of
    // the configured app ID.
    return PerAppDefaults::open(manager->configuration()->telemetryAppID());
}

void Telemetry::sessionDidBegin(const TelemetryManagerConfiguration& configuration)
{
    // Session accounting runs only with session statistics enabled and a manager in place; the
    // started signal does not depend on either.
    if (configuration.sessionStatsEnabled) {
        if (const auto manager = TelemetryManager::shared())
            manager->startSessionAccounting();
    }
    if (configuration.sendNewSessionBeganSignal)
        internalSignal(sessionStartedSignal);
}

} // namespace vantory
