/*
 * Drives the panel's cards on the main thread, from a drop to the actions and back to idle. A drop
 * or an append asks a worker to build the payload. payloadSerial_ numbers each request, so only
 * the latest result is applied. The processing card shows until both its minimum time has passed
 * and the payload has landed, whichever comes last. Timed steps go through the scheduler, and each
 * one checks when it fires that the state it was meant for still holds. Most fields change through
 * assign, which emits only on a real change; setPayload always emits.
 */
#include "State/WidgetStateManager.h"
#include "State/WidgetStateManagerRun.h"

#include "Models/ActionIds.h"
#include "Platform/Background.h"
#include "Platform/PathNames.h"
#include "State/ActionResolver.h"

#include <set>
#include <stdexcept>

namespace vantory {

namespace {

// How long the timed cards and messages stay: the processing minimum, then the delays before the
// unsupported card resets and before the notice and the two kinds of error clear.
constexpr Scheduler::Duration processingTime{600};
constexpr Scheduler::Duration unsupportedResetTime{2000};
constexpr Scheduler::Duration actionAreaNoticeTime{2000};
constexpr Scheduler::Duration inlineErrorTime{6000};
constexpr Scheduler::Duration singleFileErrorTime{3500};

// Compares before writing, so views hear the signal only when the value changed; the
// member-function pointer picks which signal.
template <typename T, typename Signal>
void assign(WidgetStateManager* manager, T& field, T value, Signal changed)
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(manager->*changed)();
}

} // namespace

WidgetStateManager::WidgetStateManager(Services services, QObject* parent) : QObject(parent), services_(std::move(services))
{
    // Each required service paired with its name, so the exception names the first missing one in
    // this order.
    const std::pair<bool, const char*> given[] = {
        {services_.router != nullptr, "router"},
        {services_.scheduler != nullptr, "scheduler"},
        {services_.settings != nullptr, "settings"},
        {services_.environment != nullptr, "environment"},
        {static_cast<bool>(services_.sendSignal), "sendSignal"},
        {static_cast<bool>(services_.buildPayload), "buildPayload"},
        {services_.languageModel != nullptr, "languageModel"},
    };
    for (const auto& [present, name] : given)
        if (!present)
            throw std::invalid_argument(std::string("WidgetStateManager needs its ") + name);
}

// Stops the card's run, then the runs behind, then the summary, before the manager goes.
WidgetStateManager::~WidgetStateManager()
{
    stopCurrentRun();
    stopRunsBehind();
    stopSummary();
}

// MARK: published properties

void WidgetStateManager::setState(WidgetPhase state)
{
    assign(this, state_, std::move(state), &WidgetStateManager::stateChanged);
}
void WidgetStateManager::setAnchorEdge(AnchorEdge edge)
{
    assign(this, anchorEdge_, edge, &WidgetStateManager::anchorEdgeChanged);
}
void WidgetStateManager::setActiveTab(std::optional<FileCategory> tab)
{
    assign(this, activeTab_, tab, &WidgetStateManager::activeTabChanged);
}
void WidgetStateManager::setInlineError(std::optional<std::string> message)
{
    assign(this, inlineError_, std::move(message), &WidgetStateManager::inlineErrorChanged);
}
void WidgetStateManager::setIsAppendDragOver(bool over)
{
    assign(this, isAppendDragOver_, over, &WidgetStateManager::isAppendDragOverChanged);
}
void WidgetStateManager::setShowDonation(bool show)
{
    assign(this, showDonation_, show, &WidgetStateManager::showDonationChanged);
}
void WidgetStateManager::setStreamingText(std::string text)
{
    assign(this, streamingText_, std::move(text), &WidgetStateManager::streamingTextChanged);
}
void WidgetStateManager::setSummaryNote(std::optional<std::string> note)
{
    assign(this, summaryNote_, std::move(note), &WidgetStateManager::summaryNoteChanged);
}
void WidgetStateManager::setActionAreaNotice(std::optional<std::string> notice)
{
    assign(this, actionAreaNotice_, std::move(notice), &WidgetStateManager::actionAreaNoticeChanged);
}

// payload_ is written under the mutex because payloadSnapshot may read it from another thread. The
// serial still rises, so any answer worked out for the old payload counts as late.
void WidgetStateManager::setPayload(std::optional<DropPayload> payload)
{
    {
        std::lock_guard lock(snapshotMutex_);
        payload_ = std::move(payload);
    }
    ++payloadSerial_;
    Q_EMIT payloadChanged();
}

std::optional<DropPayload> WidgetStateManager::payloadSnapshot() const
{
    std::lock_guard lock(snapshotMutex_);
    return payload_;
}

// MARK: derived values

std::optional<CategoryGroup> WidgetStateManager::activeGroup() const
{
    // With no tab chosen, the first group is active; a chosen tab that is not in the payload gives
    // none.
    if (!payload_)
        return std::nullopt;
    if (!activeTab_) {
        if (payload_->groups.empty())
            return std::nullopt;
        return payload_->groups.front();
    }
    for (const auto& group : payload_->groups)
        if (group.category == *activeTab_)
            return group;
    return std::nullopt;
}

bool WidgetStateManager::showTabs() const
{
    return payload_ && payload_->groups.size() > 1;
}

std::vector<FileAction> WidgetStateManager::suggestedActions() const
{
    return ActionResolver{payload_, activeGroup(), activeTab_}.suggestedActions();
}

// MARK: drops

void WidgetStateManager::handleDrop(const std::vector<std::filesystem::path>& urls)
{
    // An empty drop changes nothing.
    if (urls.empty())
        return;
    // The new selection takes the card: a run still going on goes on behind it, and the
    // result card of one that has ended no longer leads anywhere.
    if (cardRun_ && !cardRun_->ended)
        sendCardRunBehind();
    // Cleared without stop(): a run still going was just sent behind.
    cardRun_.reset();
    forgetFeedbackOfTheLastDrop();
    // payload() is none during processing; requestPayload raises the serial again, so a build
    // still running for an earlier drop is discarded when it lands.
    setPayload(std::nullopt);
    requestPayload(urls, &WidgetStateManager::showBuiltPayload);
    setActiveTab(std::nullopt);
    // Processing restarts its minimum; showActionsOnceReady moves on only after both this timer
    // and the build have arrived.
    processingTimeOver_ = false;
    setState(WidgetPhase::processing());

    // Any drop's step ends the phase's minimum: a drop during processing does not prolong it.
    after(processingTime, [this] {
        // A reset, or any other phase reached meanwhile, makes this step do nothing.
        if (!state_.is(WidgetPhase::Kind::processing))
            return;
        processingTimeOver_ = true;
        showActionsOnceReady();
    });
}

void WidgetStateManager::forgetFeedbackOfTheLastDrop()
{
    // A row error blocks taps on its row; a donation card would answer for the old run.
    setInlineError(std::nullopt);
    clearSingleFileError();
    donationRunInputs_.reset();
    setShowDonation(false);
}

void WidgetStateManager::requestPayload(std::vector<std::filesystem::path> paths, PayloadLanding landed)
{
    // Each request takes a new serial. pendingPaths_ keeps its paths so that currentPaths and
    // appends see them before the build lands.
    const std::uint64_t serial = ++payloadSerial_;
    pendingPaths_ = paths;
    runInBackground(
        this, [build = services_.buildPayload, paths = std::move(paths)] { return build(paths); },
        [this, serial, landed](DropPayload payload) {
            if (payloadSerial_ != serial)
                return; // a newer drop, append or reset came meanwhile
            pendingPaths_.reset();
            setPayload(std::move(payload));
            (this->*landed)();
        });
}

std::optional<std::vector<std::filesystem::path>> WidgetStateManager::currentPaths() const
{
    // Paths still being built come before the shown payload, so an append right after a drop
    // extends the newer selection.
    if (pendingPaths_)
        return pendingPaths_;
    if (payload_)
        return payload_->urls;
    return std::nullopt;
}

void WidgetStateManager::showBuiltPayload()
{
    // A payload built during processing may still wait out the minimum time; one built while the
    // actions show, as after an append, is only checked for being unsupported.
    if (state_.is(WidgetPhase::Kind::processing))
        showActionsOnceReady();
    else if (state_.is(WidgetPhase::Kind::actions))
        resetSoonIfOnlyUnsupported();
}

void WidgetStateManager::showActionsOnceReady()
{
    // Needs all four: still processing, minimum passed, no build pending and a payload present.
    // Whichever of the timer and the build comes last gets through.
    if (!state_.is(WidgetPhase::Kind::processing) || !processingTimeOver_ || pendingPaths_ || !payload_)
        return;
    setState(WidgetPhase::actions());
    resetSoonIfOnlyUnsupported();
}

void WidgetStateManager::resetSoonIfOnlyUnsupported()
{
    const auto actions = suggestedActions();
    // Resets on its own only when the sole suggestion is the unsupported action.
    if (actions.size() != 1 || actions.front().id != ActionIds::unsupported)
        return;
    // Only the card of this very payload goes away: a newer drop or append keeps its own.
    const std::uint64_t shown = payloadSerial_;
    after(unsupportedResetTime, [this, shown] {
        if (state_.is(WidgetPhase::Kind::actions) && payloadSerial_ == shown)
            reset();
    });
}

void WidgetStateManager::appendFiles(const std::vector<std::filesystem::path>& urls)
{
    const auto current = currentPaths();
    // With nothing selected or being built, an append acts as a fresh drop.
    if (!current) {
        handleDrop(urls);
        return;
    }
    // Paths are compared by standardizedPath, and each new path is inserted into `known`, so
    // repeats within `urls` are dropped as well.
    std::set<std::string> known;
    for (const auto& path : *current)
        known.insert(standardizedPath(path));
    std::vector<std::filesystem::path> added;
    for (const auto& path : urls)
        if (known.insert(standardizedPath(path)).second)
            added.push_back(path);
    // For example, with current paths a,b and dropped paths b,c,c, `added` is c and `skipped` is
    // 2, giving "2 duplicates skipped".
    const std::size_t skipped = urls.size() - added.size();

    if (!added.empty()) {
        std::vector<std::filesystem::path> all = *current;
        all.insert(all.end(), added.begin(), added.end());
        requestPayload(std::move(all), &WidgetStateManager::showBuiltPayload);
        if (skipped == 1)
            showActionAreaNotice("1 duplicate skipped");
        else if (skipped > 1)
            showActionAreaNotice(std::to_string(skipped) + " duplicates skipped");
    } else if (!urls.empty()) {
        // When nothing is new, the payload is not rebuilt and only the notice says why; an empty
        // list shows nothing.
        showActionAreaNotice(urls.size() == 1 ? "Already added" : "All " + std::to_string(urls.size()) + " files already added");
    }
}

void WidgetStateManager::reset()
{
    stopCurrentRun();
    pendingPaths_.reset();
    donationRunInputs_.reset();
    setShowDonation(false);
    setStreamingText("");
    setSummaryNote(std::nullopt);
    // A run going on behind the card that closes takes it back rather than run unseen.
    if (!bringARunBehindForward()) {
        // The panel goes idle and drops its selection only when no run behind took the card.
        setState(WidgetPhase::idle());
        setPayload(std::nullopt);
        setActiveTab(std::nullopt);
    }
    setInlineError(std::nullopt);
}

void WidgetStateManager::cancelConversion()
{
    // The run stops whatever the phase; only the converting and summarizing cards fall back to
    // actions, and the summary loses its partial text.
    stopCurrentRun();
    if (state_.is(WidgetPhase::Kind::converting)) {
        setState(WidgetPhase::actions());
    } else if (state_.is(WidgetPhase::Kind::summarizing)) {
        setStreamingText("");
        setState(WidgetPhase::actions());
    }
}

void WidgetStateManager::stopCurrentRun()
{
    // Each handle leaves its member before stop() or cancel() runs, so the member is already empty
    // then, and a second call does nothing.
    if (const auto run = std::exchange(cardRun_, nullptr))
        run->stop();
    if (const auto task = std::exchange(conversionTask_, nullptr))
        task->cancel();
}

// MARK: notices

void WidgetStateManager::showActionAreaNotice(const std::string& notice)
{
    setActionAreaNotice(notice);
    after(actionAreaNoticeTime, [this] { setActionAreaNotice(std::nullopt); });
}

void WidgetStateManager::showInlineError(const std::string& message)
{
    setInlineError(message);
    // Clears only the message it showed; a different error shown meanwhile stays.
    after(inlineErrorTime, [this, message] {
        if (inlineError_ == message)
            setInlineError(std::nullopt);
    });
}

void WidgetStateManager::showSingleFileError(const std::string& actionId, const std::string& message)
{
    // A row error replaces the inline error and returns the card to the actions phase.
    setInlineError(std::nullopt);
    setState(WidgetPhase::actions());
    setSingleFileError(actionId, message);
    after(singleFileErrorTime, [this, message] {
        if (singleFileError_ == message)
            clearSingleFileError();
    });
}

void WidgetStateManager::clearSingleFileError()
{
    setSingleFileError(std::nullopt, std::nullopt);
}

void WidgetStateManager::setSingleFileError(std::optional<std::string> actionId, std::optional<std::string> message)
{
    // The message and its row change together, and are announced once.
    if (singleFileErrorActionId_ == actionId && singleFileError_ == message)
        return;
    singleFileErrorActionId_ = std::move(actionId);
    singleFileError_ = std::move(message);
    // One signal covers both fields; nothing is emitted when neither changed.
    Q_EMIT singleFileErrorChanged();
}

void WidgetStateManager::after(Scheduler::Duration delay, std::function<void()> step)
{
    // Every timed step goes through the injected scheduler, which tests replace with a fake.
    services_.scheduler->post(delay, this, std::move(step));
}

} // namespace vantory
