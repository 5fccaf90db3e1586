#pragma once

#include "Platform/SettingsFile.h"
#include "State/OutputLocation.h"

#include <QObject>
#include <memory>

namespace vantory {

// The user's persisted settings. Every assignment is stored at once.
class AppSettings final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool moveOriginalToTrash READ moveOriginalToTrash WRITE setMoveOriginalToTrash NOTIFY moveOriginalToTrashChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)

public:
    // The process's settings, in "Vantory/Vantory.conf" in the user's configuration folder.
    static AppSettings& shared();
    // Settings kept in `store` (tests give each one a file of its own).
    explicit AppSettings(std::shared_ptr<SettingsFile> store);

    bool moveOriginalToTrash() const { return moveOriginalToTrash_; }
    void setMoveOriginalToTrash(bool value);

    // The user's choice; the login item itself may have failed to follow it.
    bool launchAtLogin() const { return launchAtLogin_; }
    void setLaunchAtLogin(bool value);

    OutputLocation outputLocation() const { return outputLocation_; }
    void setOutputLocation(OutputLocation value);

    // Completed runs so far, for the donation prompt.
    int completedRunCount() const;
    void setCompletedRunCount(int count);

Q_SIGNALS:
    void moveOriginalToTrashChanged(bool value);
    void launchAtLoginChanged(bool value);
    void outputLocationChanged(vantory::OutputLocation value);

private:
    static constexpr const char* moveToTrashKey = "moveOriginalToTrash";
    static constexpr const char* launchAtLoginKey = "launchAtLogin";
    static constexpr const char* outputLocationKey = "outputLocation";
    static constexpr const char* completedRunCountKey = "completedRunCount";

    std::shared_ptr<SettingsFile> store_;
    bool moveOriginalToTrash_ = false;
    bool launchAtLogin_ = false;
    OutputLocation outputLocation_ = OutputLocation::sameFolder;
};

} // namespace vantory
