#pragma once

#include "Converters/ConversionService.h"
#include "Models/DropPayload.h"
#include "Models/FileAction.h"
#include "Platform/LanguageModel.h"
#include "Platform/Scheduler.h"
#include "State/AppSettings.h"
#include "State/RunEnvironment.h"
#include "State/WidgetPhase.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vantory {

struct SummaryInput;

// A conversion that goes on behind the card of a newer selection: the action card shows it on
// a line of its own, where it can be cancelled, and once it has ended says for a moment how
// it went.
struct RunBehind {
    enum class Status { running, completed, partialSuccess, failed };

    std::uint64_t id = 0;
    std::string title; // the action's
    int current = 0;
    int total = 0;
    Status status = Status::running;
    std::string message; // partialSuccess: the run's summary; failed: why

    bool operator==(const RunBehind&) const = default;
};

// What the state manager talks to, every one of them given: the application passes the
// desktop's, tests their fakes.
struct WidgetStateServices {
    using SignalSender = std::function<void(const std::string& name, const std::map<std::string, std::string>& parameters)>;
    using PayloadBuilder = std::function<DropPayload(const std::vector<std::filesystem::path>& paths)>;

    std::shared_ptr<ConversionService> router;
    Scheduler* scheduler = nullptr;
    AppSettings* settings = nullptr;
    RunEnvironment* environment = nullptr; // freeSpace and moveToTrash run on workers
    SignalSender sendSignal;
    PayloadBuilder buildPayload; // runs on a worker, so it may be slow
    std::shared_ptr<LanguageModel> languageModel;
};

// The observable state behind every card of the panel. Used on the main thread only,
// except payloadSnapshot() and validatePDFPassword(), which any thread may call.
// Whatever may be slow (building a payload with its file probes, making or removing a
// run's folder, the Trash) runs on workers; this thread only applies their results.
class WidgetStateManager final : public QObject {
    Q_OBJECT

public:
    using Services = WidgetStateServices;

    static constexpr std::uint64_t minimumFreeSpace = 500'000'000;

    // Throws std::invalid_argument when a service is missing.
    explicit WidgetStateManager(Services services, QObject* parent = nullptr);
    ~WidgetStateManager() override;

    // Published state.
    const WidgetPhase& state() const { return state_; }
    AnchorEdge anchorEdge() const { return anchorEdge_; }
    // None while a new drop is being built (in the processing phase).
    const std::optional<DropPayload>& payload() const { return payload_; }
    // Raised whenever the payload changes or a new one starts being built: an answer
    // worked out for an older serial is late.
    std::uint64_t payloadSerial() const { return payloadSerial_; }
    std::optional<FileCategory> activeTab() const { return activeTab_; }
    const std::optional<std::string>& inlineError() const { return inlineError_; }
    const std::string& streamingText() const { return streamingText_; }
    const std::optional<std::string>& summaryNote() const { return summaryNote_; }
    bool isAppendDragOver() const { return isAppendDragOver_; }
    const std::optional<std::string>& actionAreaNotice() const { return actionAreaNotice_; }
    const std::optional<std::string>& singleFileError() const { return singleFileError_; }
    const std::optional<std::string>& singleFileErrorActionId() const { return singleFileErrorActionId_; }
    bool showDonation() const { return showDonation_; }
    // Runs that went on behind the card of a newer selection, oldest first; an ended one
    // stays a moment to say how it went.
    const std::vector<RunBehind>& runsBehind() const { return runsBehind_; }

    // The few properties the views write directly.
    void setState(WidgetPhase state);
    void setAnchorEdge(AnchorEdge edge);
    void setActiveTab(std::optional<FileCategory> tab);
    void setInlineError(std::optional<std::string> message);
    void setIsAppendDragOver(bool over);
    void setShowDonation(bool show);

    // Derived.
    std::optional<CategoryGroup> activeGroup() const;
    bool showTabs() const;
    // Reads only what the payload's probes found; never touches a file.
    std::vector<FileAction> suggestedActions() const;

    // A copy of the current payload, safe to take and keep on any thread.
    std::optional<DropPayload> payloadSnapshot() const;

    // Operations.
    void handleDrop(const std::vector<std::filesystem::path>& urls);
    void appendFiles(const std::vector<std::filesystem::path>& urls);
    void reset();
    void cancelConversion();
    void showInlineError(const std::string& message);
    void startConversion(const std::string& actionId, const std::optional<std::string>& targetFormat = std::nullopt,
                         const std::optional<std::string>& password = std::nullopt);
    // Whether the password opens the payload's PDF; any thread.
    bool validatePDFPassword(const std::string& password) const;
    void completeAndShowRemaining();
    // The donation card is closed: it goes, and what the run left is shown.
    void dismissDonation();
    // Stops a run going on behind the card and removes its folder; an ended one's line goes.
    void cancelRunBehind(std::uint64_t id);

Q_SIGNALS:
    void stateChanged();
    void anchorEdgeChanged();
    void payloadChanged();
    void activeTabChanged();
    void inlineErrorChanged();
    void streamingTextChanged();
    void summaryNoteChanged();
    void isAppendDragOverChanged();
    void actionAreaNoticeChanged();
    // singleFileError and singleFileErrorActionId, which change together.
    void singleFileErrorChanged();
    void showDonationChanged();
    void runsBehindChanged();

private:
    struct Run;
    struct PreparedFolder;
    class SummaryTask;
    using PayloadLanding = void (WidgetStateManager::*)();

    void setPayload(std::optional<DropPayload> payload);
    std::optional<std::vector<std::filesystem::path>> currentPaths() const;
    // Builds the payload of `paths` on a worker; when it is still the latest one asked
    // for, it becomes the payload and `landed` runs.
    void requestPayload(std::vector<std::filesystem::path> paths, PayloadLanding landed);
    void showBuiltPayload();
    void showRemainingPayload();
    void showActionsOnceReady();
    void setStreamingText(std::string text);
    void setSummaryNote(std::optional<std::string> note);
    void setActionAreaNotice(std::optional<std::string> notice);
    void showActionAreaNotice(const std::string& notice);
    void resetSoonIfOnlyUnsupported();
    void showSingleFileError(const std::string& actionId, const std::string& message);
    void clearSingleFileError();
    void setSingleFileError(std::optional<std::string> actionId, std::optional<std::string> message);
    void forgetFeedbackOfTheLastDrop();
    void after(Scheduler::Duration delay, std::function<void()> step);

    void startSummarize();
    void summarize(const std::shared_ptr<SummaryTask>& task, const SummaryInput& input);
    // Whether a summary may still write state: it is the latest and its card is shown.
    bool isCurrentSummary(const std::shared_ptr<SummaryTask>& task) const;
    void showSummarySnapshot(const std::shared_ptr<SummaryTask>& task, const std::string& snapshot);
    void finishSummary(const std::shared_ptr<SummaryTask>& task, const std::optional<std::string>& error);
    void stopSummary();
    void beginRun(const std::weak_ptr<Run>& weakRun, BatchRequest request, const PreparedFolder& prepared);
    void showRunProgress(const std::shared_ptr<Run>& run, int done, int total);
    void takeRunResult(const std::shared_ptr<Run>& run, const BatchResult& result);
    void applyRunResult(const std::shared_ptr<Run>& run, const BatchResult& result);
    // What every run that did not fail throughout does with its output: opens its folder,
    // reports it and, when asked to, moves its inputs to the Trash.
    void deliverRunOutput(const Run& run, const BatchResult& result);
    void finishSucceededRun(const std::shared_ptr<Run>& run, const BatchResult& result);
    void showDonationPromptIfNeeded(const Run& run);
    bool nextCompletedRunWantsDonation();
    void completeAndShowRemaining(const std::vector<std::filesystem::path>& done);
    // Stops the card's run or summary, if any; a run's folder goes once its work has ended.
    void stopCurrentRun();

    // Runs behind the card (WidgetStateManagerRunsBehind.cpp). A newer selection takes the
    // card from a run still going on; the run goes on behind it, shown on the action card,
    // and applies its result only to its own files. Should the card go idle meanwhile, the
    // latest such run takes the card back.
    void sendCardRunBehind();
    bool isBehind(const Run& run) const;
    void showRunBehindProgress(const Run& run);
    void finishRunBehind(const std::shared_ptr<Run>& run, const BatchResult& result);
    void endRunBehind(const Run& run, RunBehind::Status status, std::string message);
    // Whether a run behind took the card back.
    bool bringARunBehindForward();
    void stopRunsBehind();
    // Takes a finished run's inputs out of the newer selection, if it holds some and more.
    void removeFromTheSelection(const std::vector<std::filesystem::path>& inputs);
    void showSelectionWithoutARunsInputs();
    // Removes a run's output folder with all it holds; slow, so never on this thread.
    static void removeRunFolder(const std::filesystem::path& folder);
    static void removeRunFolderInBackground(const std::filesystem::path& folder);

    Services services_;

    WidgetPhase state_;
    AnchorEdge anchorEdge_ = AnchorEdge::right;
    std::optional<DropPayload> payload_;
    std::optional<FileCategory> activeTab_;
    std::optional<std::string> inlineError_;
    std::string streamingText_;
    std::optional<std::string> summaryNote_;
    bool isAppendDragOver_ = false;
    std::optional<std::string> actionAreaNotice_;
    std::optional<std::string> singleFileError_;
    std::optional<std::string> singleFileErrorActionId_;
    bool showDonation_ = false;

    mutable std::mutex snapshotMutex_; // guards payload_ against readers on other threads
    // The summary in progress; a conversion run keeps its own handle in its Run.
    std::shared_ptr<Cancellable> conversionTask_;
    // The latest summary, also after a later run took conversionTask_: it stops reading
    // before this manager goes.
    std::shared_ptr<SummaryTask> summary_;
    // The run the card belongs to, from its start until its result card has done.
    std::shared_ptr<Run> cardRun_;
    // Numbers every run.
    std::uint64_t conversionGeneration_ = 0;
    // Runs behind the card still going on, by number; their lines, ended ones too.
    std::map<std::uint64_t, std::shared_ptr<Run>> liveRunsBehind_;
    std::vector<RunBehind> runsBehind_;
    std::uint64_t payloadSerial_ = 0;
    std::optional<std::vector<std::filesystem::path>> pendingPaths_; // of the payload being built
    bool processingTimeOver_ = false; // the processing phase has lasted its minimum
    std::optional<std::vector<std::filesystem::path>> donationRunInputs_;
};

} // namespace vantory
