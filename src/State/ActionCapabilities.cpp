#include "State/ActionCapabilities.h"

#include "Converters/Image/ImageWriters.h"

#include <QCoreApplication>
#include <atomic>
#include <future>

namespace vantory {

namespace {

std::atomic<bool> modelAnswers{false};

} // namespace

ActionCapabilities ActionCapabilities::current()
{
    return {.canWriteAVIF = ImageWriters::canWriteAVIF(), .summariesAvailable = modelAnswers.load()};
}

void ActionCapabilities::setSummariesAvailable(bool available)
{
    modelAnswers = available;
}

void ActionCapabilities::probeInBackground()
{
    static const std::future<bool> probe = std::async(std::launch::async, ImageWriters::canWriteAVIF);
    // Waited for when the application object goes, before exit: the format modules the probe
    // loads tear their state down among the exit handlers, which would pull it from under a
    // probe still running when the user quits at once.
    qAddPostRoutine([] { probe.wait(); });
}

} // namespace vantory
