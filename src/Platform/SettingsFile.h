#pragma once

#include "Platform/AtomicFile.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace vantory {

// Settings kept in one file, in the form QSettings gives its INI files (every stored key
// keeps its form), that nothing placed at its path can hang or redirect. The file is read
// only when it is a regular file of at most `maximumBytes`, opened without following a link
// or waiting on a pipe; anything else there reads as no settings. It is written only through
// AtomicFile, so a link or a pipe at the path is replaced, never written through; a folder
// there is left alone and the write fails.
//
// All holders of one path in the process share one object, so each sees the others'
// values. Changes reach the file at sync(), on the event loop soon after they are made, and
// when the last holder lets go; each write puts them over what the file holds by then.
// Safe to use from any thread.
class SettingsFile : public std::enable_shared_from_this<SettingsFile> {
public:
    // Well above what a settings file of this program grows to; reading a file this large
    // takes a fraction of a second.
    static constexpr std::uintmax_t maximumBytes = 2 * 1024 * 1024;

    // The settings at `path`; `access` is who may read the file when it is written.
    static std::shared_ptr<SettingsFile> open(const std::filesystem::path& path,
                                              AtomicFile::Access access = AtomicFile::Access::everyone);
    // The user's configuration folder (XDG_CONFIG_HOME, else ~/.config), where settings files go.
    static std::filesystem::path userFolder();

    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    QString fileName() const;
    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    bool contains(const QString& key) const;
    QStringList allKeys() const;
    void setValue(const QString& key, const QVariant& value);
    // Removes `key` and every key below it ("key/...").
    void remove(const QString& key);
    // Writes the changes not yet written. Returns whether the file holds them: it does not
    // when it cannot be written, or when a regular file there cannot be read (it is then
    // kept as it is, and the changes stay for the next attempt).
    bool sync();

private:
    SettingsFile(std::filesystem::path path, AtomicFile::Access access);
    void scheduleSync();
    bool syncLocked();

    const std::filesystem::path path_;
    const AtomicFile::Access access_;
    mutable std::mutex mutex_;
    QVariantMap values_;
    // Changes since the last write: a value, or none for a removed key.
    std::map<QString, std::optional<QVariant>> changes_;
    bool syncScheduled_ = false;
};

} // namespace vantory
