#include "Platform/SettingsFile.h"

#include "Platform/AppTemporaryFolder.h"
#include "Platform/PlatformError.h"
#include "Platform/SmallFileRead.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <fstream>
#include <iterator>

namespace vantory {

namespace fs = std::filesystem;

namespace {

// QSettings reads and writes its INI form only through a file, so it gets one in a folder
// of its own that only this user can enter, removed afterwards.
class CodecFile {
public:
    CodecFile() : folder_(AppTemporaryFolder::makePrivateFolder("settings-")) { }
    ~CodecFile()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    CodecFile(const CodecFile&) = delete;
    CodecFile& operator=(const CodecFile&) = delete;

    QString path() const { return QString::fromStdString(filePath().string()); }

    // Throws when the bytes are not all written: values read from part of a file would be
    // written back as all there is.
    void write(const std::string& bytes) const
    {
        std::ofstream out(filePath(), std::ios::binary);
        out << bytes;
        out.close();
        if (!out)
            throw PlatformError::fromErrno(EIO, filePath());
    }

    // Throws when the file cannot be read whole; a file QSettings left unwritten is empty.
    std::string read() const
    {
        std::error_code missing;
        if (!fs::exists(filePath(), missing))
            return {};
        std::ifstream in(filePath(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.is_open() || in.bad())
            throw PlatformError::fromErrno(EIO, filePath());
        return bytes;
    }

private:
    fs::path filePath() const { return folder_ / "settings.conf"; }

    fs::path folder_;
};

// The values of a file's bytes, as QSettings reads them (what it can read of a malformed
// file, as it does). None when the codec's file cannot be made.
std::optional<QVariantMap> decoded(const std::string& bytes)
{
    if (bytes.empty())
        return QVariantMap();
    try {
        const CodecFile file;
        file.write(bytes);
        const QSettings settings(file.path(), QSettings::IniFormat);
        QVariantMap values;
        for (const QString& key : settings.allKeys())
            values.insert(key, settings.value(key));
        return values;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The file QSettings writes for `values`. None when it could not be written.
std::optional<std::string> encoded(const QVariantMap& values)
{
    try {
        const CodecFile file;
        {
            QSettings settings(file.path(), QSettings::IniFormat);
            for (auto value = values.begin(); value != values.end(); ++value)
                settings.setValue(value.key(), value.value());
            settings.sync();
            if (settings.status() != QSettings::NoError)
                return std::nullopt;
        }
        return file.read();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The values in the file at `path`. Anything there but a small regular file holds none
// (and the next write replaces it); a regular file that cannot be read gives no answer,
// so that nothing is written over it.
std::optional<QVariantMap> storedValues(const fs::path& path)
{
    const SmallFileRead read = readSmallFile(path, SettingsFile::maximumBytes);
    switch (read.found) {
    case SmallFileRead::Found::file:
        return decoded(read.bytes);
    case SmallFileRead::Found::unreadable:
        return std::nullopt;
    default:
        return QVariantMap();
    }
}

} // namespace

std::shared_ptr<SettingsFile> SettingsFile::open(const fs::path& path, AtomicFile::Access access)
{
    static std::mutex registryMutex;
    static std::map<fs::path, std::weak_ptr<SettingsFile>> registry;

    std::error_code error;
    const fs::path absolute = fs::absolute(path, error).lexically_normal();
    std::lock_guard lock(registryMutex);
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    if (auto existing = registry[absolute].lock())
        return existing;
    std::shared_ptr<SettingsFile> file(new SettingsFile(absolute, access));
    registry[absolute] = file;
    return file;
}

fs::path SettingsFile::userFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (folder.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : folder).toStdString();
}

SettingsFile::SettingsFile(fs::path path, AtomicFile::Access access)
    : path_(std::move(path)),
      access_(access),
      values_(storedValues(path_).value_or(QVariantMap()))
{
}

SettingsFile::~SettingsFile()
{
    std::lock_guard lock(mutex_);
    syncLocked();
}

QString SettingsFile::fileName() const
{
    return QString::fromStdString(path_.string());
}

QVariant SettingsFile::value(const QString& key, const QVariant& fallback) const
{
    std::lock_guard lock(mutex_);
    const auto found = values_.constFind(key);
    return found == values_.constEnd() ? fallback : found.value();
}

bool SettingsFile::contains(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

QStringList SettingsFile::allKeys() const
{
    std::lock_guard lock(mutex_);
    return values_.keys();
}

void SettingsFile::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(mutex_);
    values_.insert(key, value);
    changes_[key] = value;
    scheduleSync();
}

void SettingsFile::remove(const QString& key)
{
    std::lock_guard lock(mutex_);
    values_.remove(key);
    changes_[key] = std::nullopt;
    scheduleSync();
}

bool SettingsFile::sync()
{
    std::lock_guard lock(mutex_);
    return syncLocked();
}

// As QSettings does, a change is written from the event loop soon after it is made.
void SettingsFile::scheduleSync()
{
    auto* application = QCoreApplication::instance();
    if (syncScheduled_ || !application)
        return;
    syncScheduled_ = true;
    QMetaObject::invokeMethod(
        application,
        [weak = weak_from_this()] {
            if (const auto self = weak.lock())
                self->sync();
        },
        Qt::QueuedConnection);
}

bool SettingsFile::syncLocked()
{
    syncScheduled_ = false;
    if (changes_.empty())
        return true;
    // What the file holds now (another process may have written it), with the changes over it.
    auto merged = storedValues(path_);
    if (!merged)
        return false;
    for (const auto& [key, change] : changes_) {
        if (change)
            merged->insert(key, *change);
        else
            merged->remove(key);
    }
    const auto bytes = encoded(*merged);
    if (!bytes)
        return false;
    try {
        std::error_code ignored;
        fs::create_directories(path_.parent_path(), ignored);
        AtomicFile::write(path_, *bytes, {access_, AtomicFile::Durability::flushed});
    } catch (const PlatformError&) {
        return false;
    }
    values_ = std::move(*merged);
    changes_.clear();
    return true;
}

} // namespace vantory
