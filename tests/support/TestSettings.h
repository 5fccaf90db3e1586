#pragma once

#include "State/AppSettings.h"

#include <QTemporaryDir>
#include <memory>

namespace vantory::test {

// Settings in a file of their own, so parallel tests never share them.
class TestSettings {
private:
    // First, so it outlives the settings that write into it.
    QTemporaryDir dir_;

public:
    TestSettings() { settings = std::make_unique<AppSettings>(makeStore()); }
    std::shared_ptr<SettingsFile> makeStore() const { return SettingsFile::open(filePath()); }
    std::filesystem::path filePath() const { return dir_.filePath("settings.ini").toStdString(); }
    AppSettings& operator*() { return *settings; }
    AppSettings* operator->() { return settings.get(); }

    std::unique_ptr<AppSettings> settings;
};

} // namespace vantory::test
