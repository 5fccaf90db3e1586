// The runs of the state manager: a conversion over the active group, the PDF password
// check and the step that shows what is left afterwards.
#include "State/WidgetStateManager.h"
#include "State/WidgetStateManagerRun.h"

#include "Models/ActionIds.h"
#include "Platform/Background.h"
#include "Platform/FreeSpace.h"
#include "Platform/PathNames.h"
#include "Platform/PdfInspection.h"
#include "Platform/PlatformError.h"
#include "State/DonationPolicy.h"
#include "State/OutputFolderManager.h"
#include "State/OutputLocation.h"

#include <set>

namespace vantory {

namespace {

// How long the completed card stays up before the run gives up the card and the donation prompt or
// the remaining files follow.
constexpr Scheduler::Duration completedTime{1500};
// Longer than completedTime, and this pause is never followed by a donation prompt.
constexpr Scheduler::Duration partialSuccessTime{4000};

} // namespace

// The folder a run writes into, or why there is none; made on a worker.
struct WidgetStateManager::PreparedFolder {
    // make sets exactly one of folder and error, and beginRun reads error only when folder is
    // absent.
    std::optional<std::filesystem::path> folder;
    std::optional<std::string> error;

    // The free space and the folder are both taken for the group's first file.
    static PreparedFolder make(RunEnvironment& environment, OutputLocation location, const BatchRequest& request, int fileCount)
    {
        // startConversion returns before this on an empty group, so front() always has an element.
        const auto& firstInput = request.urls.front();
        const auto base = resolve(location, firstInput, request.urls);
        const auto freeBytes = environment.freeSpace(base);
        // Free space that cannot be read counts as too little, so the run fails with the same
        // message instead of writing into an unknown volume.
        if (!freeBytes || *freeBytes < minimumFreeSpace)
            return {std::nullopt, FreeSpace::notEnoughMessage};
        // Only PlatformError becomes error text here; any other exception leaves the worker.
        try {
            return {OutputFolderManager::createOutputFolder(base, firstInput, request.actionId, request.targetFormat, fileCount),
                    std::nullopt};
        } catch (const PlatformError& error) {
            return {std::nullopt, error.what()};
        }
    }
};

void WidgetStateManager::startConversion(const std::string& actionId, const std::optional<std::string>& targetFormat,
                                         const std::optional<std::string>& password)
{
    if (!payload_)
        return;
    if (actionId == ActionIds::summarize) {
        startSummarize();
        return;
    }
    // With no active tab, the run falls back to the first group in the payload.
    std::optional<CategoryGroup> group = activeGroup();
    if (!group && !payload_->groups.empty())
        group = payload_->groups.front();
    if (!group || group->urls.empty())
        return;

    // A run whose folder is still being made is not dropped for this one.
    if (cardRun_ && !cardRun_->ended)
        sendCardRunBehind();
    // Each run gets a new generation, and liveRunsBehind_ and the lines behind the card use it as
    // the run's key.
    auto run = std::make_shared<Run>();
    run->generation = ++conversionGeneration_;
    run->inputs = group->urls;
    run->actionId = actionId;
    // The title is the matching action's title, plus the label of each sub-option whose format
    // equals targetFormat; for example "Convert" with a target labelled "PNG" becomes "Convert
    // PNG". If no action matches, the title stays empty.
    for (const FileAction& action : suggestedActions()) {
        if (action.id != actionId)
            continue;
        run->title = action.title;
        for (const ConversionTarget& target : action.subOptions)
            if (target.format == targetFormat)
                run->title += " " + target.label;
    }
    // This is only the starting figure; the batch's progress callback replaces it.
    run->total = group->count();
    // The payload and tab are kept so that bringARunBehindForward can show this selection again.
    run->payload = payload_;
    run->activeTab = activeTab_;
    // The run takes the card before its folder exists, so a cancel or reset during preparation
    // shows up in beginRun as a run that is no longer held.
    cardRun_ = run;

    // The output folder is left empty here and is filled in by beginRun once the worker has made
    // it.
    BatchRequest request{group->urls, actionId, targetFormat, password, {}};
    runInBackground(
        this,
        [environment = services_.environment, location = services_.settings->outputLocation(), request, count = group->count()] {
            return PreparedFolder::make(*environment, location, request, count);
        },
        [this, weakRun = std::weak_ptr(run), request](const PreparedFolder& prepared) { beginRun(weakRun, request, prepared); });
}

void WidgetStateManager::beginRun(const std::weak_ptr<Run>& weakRun, BatchRequest request, const PreparedFolder& prepared)
{
    const auto run = weakRun.lock();
    // The run goes on only if it still owns the card or sits behind it; otherwise any folder that
    // was made is removed.
    const bool onCard = run && run == cardRun_;
    if (!onCard && !(run && isBehind(*run))) {
        // A cancel or a reset came while the folder was being made.
        if (prepared.folder)
            removeRunFolderInBackground(*prepared.folder);
        return;
    }
    if (!prepared.folder) {
        // A run on the card gives up the card and shows the error inline; a run behind the card
        // marks its line as failed.
        const std::string why = prepared.error.value_or("");
        if (onCard) {
            cardRun_.reset();
            showInlineError(why);
        } else {
            endRunBehind(*run, RunBehind::Status::failed, why);
        }
        return;
    }
    // The run keeps the folder for stop() and deliverRunOutput, and the request passes it to the
    // router.
    run->outputFolder = request.outputFolder = *prepared.folder;
    if (onCard)
        setState(WidgetPhase::converting(0, run->total));
    auto batch = services_.router->convertBatch(
        std::move(request), this,
        [this, weakRun](int done, int total) {
            if (const auto run = weakRun.lock())
                showRunProgress(run, done, total);
        },
        [this, weakRun](BatchResult result) {
            if (const auto run = weakRun.lock())
                takeRunResult(run, result);
        });
    // If convertBatch already delivered the result and marked the run ended, the handle is not
    // kept, and stop() has nothing to cancel.
    if (!run->ended)
        run->batch = std::move(batch);
}

void WidgetStateManager::showRunProgress(const std::shared_ptr<Run>& run, int done, int total)
{
    if (run->ended)
        return;
    // Storing both figures lets a run brought forward from behind resume the card at its current
    // count.
    run->current = done;
    run->total = total;
    if (run == cardRun_)
        setState(WidgetPhase::converting(done, total));
    else if (isBehind(*run))
        showRunBehindProgress(*run);
}

void WidgetStateManager::takeRunResult(const std::shared_ptr<Run>& run, const BatchResult& result)
{
    // A run let go of (cancelled, or reset with its card) leaves no trace.
    if (run->ended)
        return;
    // A run that is neither on the card nor behind it has been let go of, so its result is
    // dropped.
    if (run == cardRun_)
        applyRunResult(run, result);
    else if (isBehind(*run))
        finishRunBehind(run, result);
}

void WidgetStateManager::applyRunResult(const std::shared_ptr<Run>& run, const BatchResult& result)
{
    run->ended = true;
    if (result.isFullFailure()) {
        removeRunFolderInBackground(*run->outputFolder);
        // The card is released before the error shows, so the error card is not tied to this run.
        cardRun_.reset();
        showSingleFileError(run->actionId, result.firstErrorMessage.value_or("Conversion failed"));
        return;
    }
    finishSucceededRun(run, result);
}

void WidgetStateManager::deliverRunOutput(const Run& run, const BatchResult& result)
{
    services_.environment->openFolder(*run.outputFolder);
    // The signal reports the number of successes, not the number of inputs.
    services_.sendSignal("conversion.completed", {{"actionId", run.actionId}, {"fileCount", std::to_string(result.successes)}});
    if (services_.settings->moveOriginalToTrash()) {
        // The inputs are copied into the worker, so the move to the Trash does not depend on the
        // run still being alive.
        runInBackground([environment = services_.environment, inputs = run.inputs] {
            for (const auto& input : inputs)
                environment->moveToTrash(input);
        });
    }
}

void WidgetStateManager::finishSucceededRun(const std::shared_ptr<Run>& run, const BatchResult& result)
{
    deliverRunOutput(*run, result);
    // The result card's follow-up is this run's only while the card is still its own.
    const auto stillShown = [this, weakRun = std::weak_ptr(run)](WidgetPhase::Kind phase) {
        const auto run = weakRun.lock();
        return run && run == cardRun_ && state_.is(phase) ? run : nullptr;
    };

    const std::string outputPath = run->outputFolder->string();
    if (!result.isPartialSuccess()) {
        setState(WidgetPhase::completed(outputPath));
        // The count goes up when the run completes, not when the timer fires, so the run is
        // counted even if the card moves on.
        const bool wantsDonation = nextCompletedRunWantsDonation();
        after(completedTime, [this, stillShown, wantsDonation] {
            const auto run = stillShown(WidgetPhase::Kind::completed);
            if (!run)
                return;
            cardRun_.reset();
            if (wantsDonation) {
                // The flag before the phase: the panel goes from the completed card straight
                // to the donation card, with no action card made in between.
                showDonationPromptIfNeeded(*run);
                setState(WidgetPhase::actions());
            } else {
                completeAndShowRemaining(run->inputs);
            }
        });
        return;
    }

    // For example, 3 successes and 1 failure with no summary text give "3 processed, 1 skipped".
    const std::string summary = result.summaryText().value_or(std::to_string(result.successes) + " processed, "
                                                              + std::to_string(result.failures) + " skipped");
    setState(WidgetPhase::partialSuccess(outputPath, summary));
    after(partialSuccessTime, [this, stillShown] {
        if (const auto run = stillShown(WidgetPhase::Kind::partialSuccess)) {
            cardRun_.reset();
            completeAndShowRemaining(run->inputs);
        }
    });
}

bool WidgetStateManager::nextCompletedRunWantsDonation()
{
    // The incremented count is stored before it is checked; a stored 4 becomes 5, and 5 goes to
    // the policy.
    const int count = services_.settings->completedRunCount() + 1;
    services_.settings->setCompletedRunCount(count);
    return DonationPolicy::wantsPrompt(count);
}

void WidgetStateManager::showDonationPromptIfNeeded(const Run& run)
{
    // The inputs are kept so that dismissDonation can later subtract them from the selection.
    donationRunInputs_ = run.inputs;
    setShowDonation(true);
    services_.sendSignal("donation.shown", {});
}

void WidgetStateManager::dismissDonation()
{
    setShowDonation(false);
    completeAndShowRemaining();
}

void WidgetStateManager::completeAndShowRemaining()
{
    // The exchange clears the stored inputs, so a later call falls through to the active group.
    if (auto inputs = std::exchange(donationRunInputs_, std::nullopt)) {
        completeAndShowRemaining(*inputs);
        return;
    }
    const auto group = activeGroup();
    if (!payload_ || !group) {
        reset();
        return;
    }
    // Without stored inputs, the whole active group counts as done.
    completeAndShowRemaining(group->urls);
}

void WidgetStateManager::completeAndShowRemaining(const std::vector<std::filesystem::path>& done)
{
    const auto current = currentPaths();
    if (!current) {
        reset();
        return;
    }
    std::set<std::string> finished;
    // Paths are compared in standardized form, so two spellings of the same file match.
    for (const auto& path : done)
        finished.insert(standardizedPath(path));
    std::vector<std::filesystem::path> left;
    for (const auto& path : *current)
        if (!finished.contains(standardizedPath(path)))
            left.push_back(path);
    if (left.empty()) {
        reset();
        return;
    }
    // The payload is rebuilt from the files that are left, and showRemainingPayload runs once it
    // is ready.
    requestPayload(std::move(left), &WidgetStateManager::showRemainingPayload);
}

void WidgetStateManager::showRemainingPayload()
{
    // The tab is cleared because the rebuilt payload may no longer have that category.
    setActiveTab(std::nullopt);
    setState(WidgetPhase::actions());
}

bool WidgetStateManager::validatePDFPassword(const std::string& password) const
{
    const auto payload = payloadSnapshot();
    if (!payload || payload->urls.empty())
        return false;
    // Only the first file of the snapshot is tried, and the result is false when nothing is
    // selected.
    return pdfOpensWithPassword(payload->urls.front(), password);
}

void WidgetStateManager::removeRunFolder(const std::filesystem::path& folder)
{
    // Errors are ignored, so a folder may be left partly removed.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void WidgetStateManager::removeRunFolderInBackground(const std::filesystem::path& folder)
{
    // Removal runs on a worker so that deleting a large folder does not hold up the caller.
    runInBackground([folder] { removeRunFolder(folder); });
}

} // namespace vantory
