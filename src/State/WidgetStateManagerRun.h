// One conversion run as the state manager keeps it; only the manager's own files include this.
#pragma once

#include "State/WidgetStateManager.h"

namespace vantory {

// What a run captured when it started, and how far it has come. The manager holds it while
// the run belongs to the card or goes on behind it; the run's callbacks hold it weakly, so a
// run the manager has let go of changes nothing.
struct WidgetStateManager::Run {
    std::uint64_t generation = 0;
    std::vector<std::filesystem::path> inputs;
    std::string actionId;
    std::string title; // the action's, for its line behind the card
    int current = 0;
    int total = 0;
    std::optional<std::filesystem::path> outputFolder; // once made
    std::shared_ptr<Cancellable> batch; // once started
    bool ended = false; // its result has come
    // What the card showed when the run started, shown again should the run take the card back.
    std::optional<DropPayload> payload;
    std::optional<FileCategory> activeTab;

    // Stops a run that has not ended. Its folder goes only once the batch's last operation
    // has returned, so nothing is written into it after it is removed, and the removal never
    // holds up this thread. A run whose folder is still being made is left to find, when it
    // is, that nobody holds it any more.
    void stop() const
    {
        if (ended || !batch)
            return;
        if (!outputFolder) {
            batch->cancel();
            return;
        }
        batch->cancelThen([folder = *outputFolder] { removeRunFolder(folder); });
    }
};

} // namespace vantory
