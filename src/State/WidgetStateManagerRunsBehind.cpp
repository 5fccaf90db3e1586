// Runs that go on behind the card of a newer selection. A drop while a run goes on gives the
// card to the new selection: the run is not stopped, but it no longer shows a card, closes
// one or moves the keyboard. It applies its result to its own files only (its folder opens,
// its signal goes, its inputs go to the Trash when asked), and the action card shows it on a
// line where it can be cancelled. Should the card go idle while it still runs, it takes the
// card back, with the selection it was started from.
#include "State/WidgetStateManager.h"
#include "State/WidgetStateManagerRun.h"

#include "Platform/PathNames.h"

#include <algorithm>
#include <set>

namespace vantory {

namespace {

// How long an ended run's line says how it went.
constexpr Scheduler::Duration runBehindOutcomeTime{4000};

} // namespace

void WidgetStateManager::sendCardRunBehind()
{
    const auto run = std::exchange(cardRun_, nullptr);
    liveRunsBehind_[run->generation] = run;
    runsBehind_.push_back({run->generation, run->title, run->current, run->total, RunBehind::Status::running, {}});
    Q_EMIT runsBehindChanged();
}

bool WidgetStateManager::isBehind(const Run& run) const
{
    const auto found = liveRunsBehind_.find(run.generation);
    return found != liveRunsBehind_.end() && found->second.get() == &run;
}

void WidgetStateManager::showRunBehindProgress(const Run& run)
{
    for (RunBehind& line : runsBehind_) {
        if (line.id == run.generation && (line.current != run.current || line.total != run.total)) {
            line.current = run.current;
            line.total = run.total;
            Q_EMIT runsBehindChanged();
        }
    }
}

void WidgetStateManager::finishRunBehind(const std::shared_ptr<Run>& run, const BatchResult& result)
{
    run->ended = true;
    if (result.isFullFailure()) {
        removeRunFolderInBackground(*run->outputFolder);
        endRunBehind(*run, RunBehind::Status::failed, result.firstErrorMessage.value_or("Conversion failed"));
        return;
    }
    deliverRunOutput(*run, result);
    if (result.isPartialSuccess()) {
        endRunBehind(*run, RunBehind::Status::partialSuccess,
                     result.summaryText().value_or(std::to_string(result.successes) + " processed, "
                                                   + std::to_string(result.failures) + " skipped"));
    } else {
        endRunBehind(*run, RunBehind::Status::completed, {});
    }
    removeFromTheSelection(run->inputs);
}

void WidgetStateManager::endRunBehind(const Run& run, RunBehind::Status status, std::string message)
{
    const std::uint64_t id = run.generation;
    liveRunsBehind_.erase(id);
    for (RunBehind& line : runsBehind_) {
        if (line.id == id) {
            line.status = status;
            line.message = std::move(message);
        }
    }
    Q_EMIT runsBehindChanged();
    after(runBehindOutcomeTime, [this, id] {
        const auto gone = std::erase_if(runsBehind_, [id](const RunBehind& line) { return line.id == id; });
        if (gone)
            Q_EMIT runsBehindChanged();
    });
}

void WidgetStateManager::cancelRunBehind(std::uint64_t id)
{
    if (const auto live = liveRunsBehind_.find(id); live != liveRunsBehind_.end()) {
        const auto run = live->second;
        liveRunsBehind_.erase(live);
        run->stop();
    }
    if (std::erase_if(runsBehind_, [id](const RunBehind& line) { return line.id == id; }))
        Q_EMIT runsBehindChanged();
}

void WidgetStateManager::stopRunsBehind()
{
    for (const auto& [id, run] : std::exchange(liveRunsBehind_, {}))
        run->stop();
}

bool WidgetStateManager::bringARunBehindForward()
{
    if (liveRunsBehind_.empty())
        return false;
    // The latest: the one the card showed last.
    const auto latest = std::prev(liveRunsBehind_.end());
    const auto run = latest->second;
    liveRunsBehind_.erase(latest);
    std::erase_if(runsBehind_, [&run](const RunBehind& line) { return line.id == run->generation; });
    Q_EMIT runsBehindChanged();

    cardRun_ = run;
    setPayload(run->payload);
    setActiveTab(run->activeTab);
    setState(WidgetPhase::converting(run->current, run->total));
    return true;
}

void WidgetStateManager::removeFromTheSelection(const std::vector<std::filesystem::path>& inputs)
{
    const auto current = currentPaths();
    if (!current)
        return;
    std::set<std::string> finished;
    for (const auto& path : inputs)
        finished.insert(standardizedPath(path));
    std::vector<std::filesystem::path> left;
    for (const auto& path : *current)
        if (!finished.contains(standardizedPath(path)))
            left.push_back(path);
    // A selection of only the run's inputs stays whole: taking them all would close the card.
    if (left.empty() || left.size() == current->size())
        return;
    requestPayload(std::move(left), &WidgetStateManager::showSelectionWithoutARunsInputs);
}

void WidgetStateManager::showSelectionWithoutARunsInputs()
{
    // The tab stays while its category does.
    if (activeTab_ && !activeGroup())
        setActiveTab(std::nullopt);
    showBuiltPayload();
}

} // namespace vantory
