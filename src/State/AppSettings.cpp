/*
 * Keeps the user's settings in a SettingsFile. Three of them are cached in fields at construction,
 * so reads do not touch the store. Each setter updates its field, writes and syncs the store, and
 * only then emits its change signal. The run count is read from the store on every call instead.
 */
#include "State/AppSettings.h"

namespace vantory {

AppSettings& AppSettings::shared()
{
    // Created on first use and kept for the whole process.
    static AppSettings settings(SettingsFile::open(SettingsFile::userFolder() / "Vantory" / "Vantory.conf"));
    return settings;
}

AppSettings::AppSettings(std::shared_ptr<SettingsFile> store) : store_(std::move(store))
{
    moveOriginalToTrash_ = store_->value(moveToTrashKey, false).toBool();
    launchAtLogin_ = store_->value(launchAtLoginKey, false).toBool();
    // A stored value that is absent or not recognised falls back to sameFolder.
    outputLocation_ = outputLocationFromRawValue(store_->value(outputLocationKey).toString().toStdString())
                          .value_or(OutputLocation::sameFolder);
}

void AppSettings::setMoveOriginalToTrash(bool value)
{
    moveOriginalToTrash_ = value;
    store_->setValue(moveToTrashKey, value);
    store_->sync();
    Q_EMIT moveOriginalToTrashChanged(value);
}

void AppSettings::setLaunchAtLogin(bool value)
{
    launchAtLogin_ = value;
    store_->setValue(launchAtLoginKey, value);
    store_->sync();
    Q_EMIT launchAtLoginChanged(value);
}

void AppSettings::setOutputLocation(OutputLocation value)
{
    outputLocation_ = value;
    store_->setValue(outputLocationKey, QString::fromStdString(rawValue(value)));
    store_->sync();
    Q_EMIT outputLocationChanged(value);
}

int AppSettings::completedRunCount() const
{
    return store_->value(completedRunCountKey, 0).toInt();
}

void AppSettings::setCompletedRunCount(int count)
{
    store_->setValue(completedRunCountKey, count);
    store_->sync();
}

} // namespace vantory
