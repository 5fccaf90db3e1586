/*
 * Writes and removes an XDG autostart desktop entry that starts the program at login. registerItem
 * builds the entry with entryText, whose Exec value is escaped in two layers (quotedArgument for
 * the Exec rules, then desktopStringValue for desktop-file strings), and saves it atomically under
 * configFolder()/autostart. unregisterItem first reads any entry there with isOurEntry, which
 * looks for the owner key inside the [Desktop Entry] group, and unlinks the file only when that
 * key is "true". reconcile picks one of the two from the user's choice.
 */
#include "Platform/LoginItem.h"

#include "Platform/AppIdentity.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace vantory::LoginItem {

namespace fs = std::filesystem;

namespace {

// Marks entries written here; isOurEntry matches it exactly, after trimming, and only inside
// entryGroup.
const std::string ownerKey = "X-Vantory-LoginItem";
const std::string entryGroup = "[Desktop Entry]";

fs::path configFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // An unset, empty or relative XDG_CONFIG_HOME falls back to ~/.config, since the XDG
    // base-directory rules count relative paths as invalid.
    if (configHome && fs::path(configHome).is_absolute())
        return configHome;
    return fs::path(QDir::homePath().toStdString()) / ".config";
}

// Inside double quotes the Exec rules reserve ", `, $ and \; "%" starts a field code
// anywhere in the line.
std::string quotedArgument(const std::string& argument)
{
    // For a"b%c this gives "a\"b%%c": the quote gets a backslash before it and the percent sign is
    // doubled.
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    return quoted + '"';
}

std::string desktopStringValue(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string entryText(const fs::path& program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name="
           + desktopStringValue(AppIdentity::name)
           + "\n"
             "Exec="
           + execValue(program.string())
           + "\n"
             // The application's icon, installed into the icon theme under its id.
             "Icon="
           + desktopStringValue(AppIdentity::id)
           + "\n"
             "X-GNOME-Autostart-enabled=true\n"
           + ownerKey + "=true\n";
}

std::string trimmed(const std::string& text)
{
    // '\n' is not listed because getline already strips it; '\r' covers lines ending in CRLF.
    const auto isSpace = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r'; };
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    // On an all-space line, first reaches end and last reaches begin, so first is past last and
    // the result is empty.
    return first < last ? std::string(first, last) : std::string();
}

// Whether the entry file at `path` is one this app wrote; none when it cannot be read.
std::optional<bool> isOurEntry(const fs::path& path)
{
    std::error_code error;
    // Not a folder, nor a pipe that would keep the reader waiting.
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    bool inEntryGroup = false;
    for (std::string line; std::getline(file, line);) {
        line = trimmed(line);
        if (line.starts_with('[')) {
            // Each group header resets the flag, so the owner key in another group, such as a
            // desktop action, is not counted.
            inEntryGroup = line == entryGroup;
            continue;
        }
        const auto equals = line.find('=');
        // The line splits at its first '='. Only the exact value "true" marks the entry as ours,
        // so "True" reads as the user's own entry.
        if (inEntryGroup && equals != std::string::npos && trimmed(line.substr(0, equals)) == ownerKey)
            return trimmed(line.substr(equals + 1)) == "true";
    }
    // When the key never appears, reaching end of file means the whole file was read and the entry
    // is not ours; a read error gives no answer.
    return file.eof() ? std::optional(false) : std::nullopt;
}

} // namespace

fs::path entryPath()
{
    // The name is fixed, so registering again overwrites the same single entry.
    return configFolder() / "autostart" / "vantory.desktop";
}

std::string execValue(const std::string& program)
{
    return desktopStringValue(quotedArgument(program));
}

bool registerItem(const fs::path& program)
{
    const fs::path entry = entryPath();
    std::error_code error;
    fs::create_directories(entry.parent_path(), error);
    if (error)
        return false;
    // QSaveFile writes to a temporary file and renames it into place on commit; if writing fails,
    // commit returns false and any earlier entry stays as it was.
    QSaveFile file(QString::fromStdString(entry.string()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string text = entryText(program);
    file.write(text.data(), static_cast<qint64>(text.size()));
    return file.commit();
}

bool unregisterItem()
{
    const fs::path entry = entryPath();
    std::error_code error;
    const fs::file_status status = fs::symlink_status(entry, error);
    // This is checked before `error`, because a missing entry can come with an error code set as
    // well.
    if (status.type() == fs::file_type::not_found)
        return true;
    if (error)
        return false;
    const std::optional<bool> ours = isOurEntry(entry);
    if (!ours)
        return false;
    // An entry without our key is the user's own, so it is left in place and still counts as
    // success.
    if (!*ours)
        return true;
    // unlink, not a recursive removal: only our file is ever removed.
    return unlink(entry.c_str()) == 0 || errno == ENOENT;
}

bool reconcile(bool launchAtLogin, const fs::path& program)
{
    // Registering rewrites the entry every time, so Exec follows the program's current path.
    return launchAtLogin ? registerItem(program) : unregisterItem();
}

} // namespace vantory::LoginItem
