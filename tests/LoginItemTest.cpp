/*
 * Checks how LoginItem registers the program to start at login through a desktop entry in the
 * autostart folder under XDG_CONFIG_HOME, and how it removes or reconciles that entry. Helpers
 * read the written file back as a launcher would: desktopEntry splits the one group into keys, and
 * execArguments undoes the string escapes, the "%%" and the quoting of the Exec value. A test can
 * then compare the launched arguments with the program path. The fixture points XDG_CONFIG_HOME at
 * a fresh temporary folder, so each test's entry lives in its own folder.
 */
#include "Platform/AppIdentity.h"
#include "Platform/LoginItem.h"
#include "support/EnvironmentVariable.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantory;
using test::EnvironmentVariable;
using test::TempDir;
namespace fs = std::filesystem;

namespace {

// Undoes the string escapes of a desktop-file value: "\s", "\n", "\t" and "\r" become their
// characters, and a backslash before any other character yields that character. So "\\" gives one
// backslash, which the quoting step then reads.
std::string unescapedStringValue(const std::string& value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        text += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
    }
    return text;
}

// The arguments of an Exec value as a launcher reads them: string escapes, then "%%", then
// the quoting. Strict: whatever the rules reserve but find unescaped gives nothing.
std::optional<std::vector<std::string>> execArguments(const std::string& value)
{
    const std::string text = unescapedStringValue(value);
    std::string expanded;
    // Each "%%" becomes one "%", and any other "%", including one that ends the text, makes the
    // whole value unreadable. Example: "100%%u" gives "100%u", while "100%u" gives nothing.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && (++i == text.size() || text[i] != '%'))
            return std::nullopt; // a field code
        expanded += text[i];
    }
    std::vector<std::string> arguments;
    std::optional<std::string> current;
    bool quoted = false;
    // Outside double quotes a space ends an argument. Inside them every character is literal
    // except an escaped quote, backtick, dollar or backslash. A bare backtick or dollar inside
    // quotes, any other backslash inside quotes, and a reserved character outside quotes all give
    // nothing.
    for (std::size_t i = 0; i < expanded.size(); ++i) {
        const char c = expanded[i];
        if (quoted && c == '"') {
            quoted = false;
        } else if (quoted && c == '\\') {
            // Inside quotes "\$" gives "$", while "\x" or a backslash that ends the text is
            // refused.
            if (i + 1 == expanded.size() || !std::strchr("\"`$\\", expanded[i + 1]))
                return std::nullopt;
            *current += expanded[++i];
        } else if (quoted && (c == '`' || c == '$')) {
            return std::nullopt;
        } else if (quoted) {
            *current += c;
        } else if (c == ' ') {
            // Runs of spaces give no empty arguments, since only a started argument is pushed.
            if (current)
                arguments.push_back(*current);
            current.reset();
        } else if (c == '"') {
            quoted = true;
            // Opening a quote starts an argument even if nothing follows, so "" yields one empty
            // argument rather than none.
            current = current.value_or("");
        } else if (std::strchr("\t\n'\\><~|&;*?#()`$", c)) {
            return std::nullopt; // reserved outside quotes
        } else {
            current = current.value_or("") + c;
        }
    }
    // An unclosed quote makes the value unreadable.
    if (quoted)
        return std::nullopt;
    if (current)
        arguments.push_back(*current);
    return arguments;
}

// The keys of the file's one group, read line by line as desktop files are.
std::map<std::string, std::string> desktopEntry(const fs::path& file)
{
    // The first line must be the group header, and every later line is split at its first "=". A
    // later duplicate key overwrites an earlier one, and spaces around a key stay part of it.
    std::istringstream lines(test::readFile(file));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "[Desktop Entry]");
    std::map<std::string, std::string> keys;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        EXPECT_NE(equals, std::string::npos) << line;
        keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

// A private configuration folder for each test.
struct LoginItemFixture : ::testing::Test {
    // Declared before configHome, whose initialiser builds its value from this folder's path;
    // members are initialised in declaration order.
    TempDir dir;
    // Points XDG_CONFIG_HOME at the temporary config folder, so the entry is written where the
    // entry member below expects it.
    EnvironmentVariable configHome{"XDG_CONFIG_HOME", (dir / "config").string()};
    fs::path entry = dir / "config/autostart/vantory.desktop";
};

} // namespace

TEST(LoginItemExec, QuotesEveryReservedCharacter)
{
    // Each row pairs a program path with its exact Exec value. Example: "/opt/100%u/vantory" is
    // written with "%%u", which a launcher reads back as "%u" rather than as a field code. A
    // backtick is written "\\`": the string escapes turn that into "\`" and the quoting into "`".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/usr/bin/vantory", R"("/usr/bin/vantory")"},
        {"/opt/my apps/vantory", R"("/opt/my apps/vantory")"},
        {"/opt/say \"hi\"/vantory", R"("/opt/say \\"hi\\"/vantory")"},
        {"/opt/`id`/vantory", R"("/opt/\\`id\\`/vantory")"},
        {"/opt/$HOME/vantory", R"("/opt/\\$HOME/vantory")"},
        {"/opt/back\\slash/vantory", R"("/opt/back\\\\slash/vantory")"},
        {"/opt/100%u/vantory", R"("/opt/100%%u/vantory")"},
        {"/opt/it's/vantory", R"("/opt/it's/vantory")"},
        {"/opt/line\nbreak\ttab/vantory", R"("/opt/line\nbreak\ttab/vantory")"},
        {"/opt/a;b|c&d*e?f#g(h)i<j>k~l/vantory", R"("/opt/a;b|c&d*e?f#g(h)i<j>k~l/vantory")"},
        {"/opt/\\\"$`%%/v", R"("/opt/\\\\\\"\\$\\`%%%%/v")"},
    };
    for (const auto& [program, expected] : cases) {
        SCOPED_TRACE(program);
        const std::string value = LoginItem::execValue(program);
        EXPECT_EQ(value, expected);
        // Beyond the exact spelling, whatever execValue writes must parse back to one argument
        // equal to the program.
        EXPECT_EQ(execArguments(value), std::vector<std::string>{program});
    }
}

TEST(LoginItemExec, EntryFolderFollowsXdgConfigHome)
{
    TempDir home;
    const EnvironmentVariable homeVariable("HOME", home.path());
    // An absolute XDG_CONFIG_HOME is used as given. An unset, empty or relative value falls back
    // to $HOME/.config, and HOME points at a temporary folder.
    const std::vector<std::pair<std::optional<std::string>, fs::path>> cases = {
        {"/somewhere/config", "/somewhere/config/autostart/vantory.desktop"},
        {std::nullopt, home / ".config/autostart/vantory.desktop"},
        {"", home / ".config/autostart/vantory.desktop"},
        {"relative/config", home / ".config/autostart/vantory.desktop"},
    };
    for (const auto& [configHome, expected] : cases) {
        SCOPED_TRACE(configHome.value_or("(unset)"));
        // The variable is set for every row, then removed for the unset row, as an empty value is
        // its own row.
        const EnvironmentVariable variable("XDG_CONFIG_HOME", configHome.value_or(""));
        if (!configHome)
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(LoginItem::entryPath(), expected);
    }
}

TEST_F(LoginItemFixture, RegisterWritesAnEntryThatStartsTheProgram)
{
    const fs::path program = "/opt/Vantory \"beta\"/bin/vantory";
    // The path holds a space and quotes, so the Exec check below also covers quoting.
    ASSERT_TRUE(LoginItem::registerItem(program));
    EXPECT_EQ(LoginItem::entryPath(), entry);

    const auto keys = desktopEntry(entry);
    EXPECT_EQ(keys.at("Type"), "Application");
    EXPECT_EQ(keys.at("Name"), "Vantory");
    // The icon the install puts into the icon theme under the application id.
    EXPECT_EQ(keys.at("Icon"), AppIdentity::id);
    EXPECT_EQ(keys.at("X-GNOME-Autostart-enabled"), "true");
    EXPECT_EQ(keys.at("X-Vantory-LoginItem"), "true");
    EXPECT_EQ(execArguments(keys.at("Exec")), std::vector<std::string>{program.string()});
    // Only the entry is in the folder: the temporary file of the atomic write is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()), 1);

    ASSERT_TRUE(LoginItem::unregisterItem());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_TRUE(LoginItem::unregisterItem()); // already gone is fine
}

// An entry the user wrote, which names the same file but lacks our mark (or denies it).
const std::vector<std::pair<const char*, std::string>> usersOwnEntries = {
    {"unmarked", "[Desktop Entry]\nType=Application\nExec=vantory --quiet\n"},
    {"marked false", "[Desktop Entry]\nType=Application\nExec=vantory\nX-Vantory-LoginItem=false\n"},
    {"marked in another group",
     "[Desktop Entry]\nType=Application\nExec=vantory\n[Desktop Action Quiet]\nX-Vantory-LoginItem=true\n"},
};

TEST_F(LoginItemFixture, ReconcileFollowsThePreference)
{
    const fs::path program = "/usr/lib/vantory/vantory";
    // The state of the entry before reconcile: none, one written by registerItem for another
    // program path, or the user's own unmarked entry.
    enum class Before { none, ours, ownedByTheUser };
    struct Case {
        bool launchAtLogin;
        Before before;
        bool entryAfter;
    };
    // Each row is the preference, the entry before, and whether an entry exists after. Turning the
    // preference on writes or rewrites ours for the current program. Turning it off removes ours
    // but leaves the user's own.
    const std::vector<Case> cases = {
        {true, Before::none, true},   {true, Before::ours, true},   {false, Before::none, false},
        {false, Before::ours, false}, {false, Before::ownedByTheUser, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "preference " << c.launchAtLogin << ", entry before " << static_cast<int>(c.before));
        // Removed first so no row inherits the previous row's entry.
        fs::remove(entry);
        if (c.before == Before::ours) {
            // An older program path, so the Exec check below shows that reconcile rewrites the
            // entry for the current program.
            ASSERT_TRUE(LoginItem::registerItem("/old/place/vantory"));
        }
        if (c.before == Before::ownedByTheUser)
            dir.write("config/autostart/vantory.desktop", usersOwnEntries.front().second);

        EXPECT_TRUE(LoginItem::reconcile(c.launchAtLogin, program));

        EXPECT_EQ(fs::exists(entry), c.entryAfter);
        if (c.launchAtLogin) {
            EXPECT_EQ(execArguments(desktopEntry(entry).at("Exec")), std::vector<std::string>{program.string()});
        } else if (c.before == Before::ownedByTheUser) {
            // The user's entry is kept byte for byte.
            EXPECT_EQ(test::readFile(entry), usersOwnEntries.front().second);
        }
    }
}

TEST_F(LoginItemFixture, UnregisterLeavesTheUsersOwnEntryAsItIs)
{
    // None of the three user entries counts as ours, since the mark is absent, false, or in a
    // group other than [Desktop Entry]. Each must survive unregisterItem unchanged while the call
    // still reports success.
    for (const auto& [kind, text] : usersOwnEntries) {
        SCOPED_TRACE(kind);
        dir.write("config/autostart/vantory.desktop", text);
        EXPECT_TRUE(LoginItem::unregisterItem());
        EXPECT_EQ(test::readFile(entry), text);
    }
    // Ours, whatever the spacing around the key.
    dir.write("config/autostart/vantory.desktop", "[Desktop Entry]\nExec=vantory\n  X-Vantory-LoginItem = true \n");
    EXPECT_TRUE(LoginItem::unregisterItem());
    EXPECT_FALSE(fs::exists(entry));
}

TEST_F(LoginItemFixture, FailuresAreReported)
{
    // A file where the autostart folder belongs.
    dir.write("config/autostart", "not a folder");
    // A file in place of the autostart folder keeps the entry from being written, and both calls
    // report failure.
    EXPECT_FALSE(LoginItem::registerItem("/usr/bin/vantory"));
    EXPECT_FALSE(LoginItem::reconcile(true, "/usr/bin/vantory"));
    fs::remove(dir / "config/autostart");

    // A folder, not ours, where the entry belongs: neither replaced nor removed.
    dir.write("config/autostart/vantory.desktop/someone's.txt", "x");
    EXPECT_FALSE(LoginItem::registerItem("/usr/bin/vantory"));
    EXPECT_FALSE(LoginItem::unregisterItem());
    EXPECT_TRUE(fs::exists(entry / "someone's.txt"));
    fs::remove_all(entry);

    // Root ignores permission bits, so for root a read-only folder would not make the write fail.
    if (geteuid() != 0) {
        // The autostart folder left by the previous step is made read-only, then set back to 0755.
        chmod(entry.parent_path().c_str(), 0555);
        EXPECT_FALSE(LoginItem::registerItem("/usr/bin/vantory"));
        chmod(entry.parent_path().c_str(), 0755);
    }
}

TEST_F(LoginItemFixture, GioStartsTheProgramTheEntryNames)
{
    if (!fs::exists("/usr/bin/gio"))
        GTEST_SKIP() << "gio is not installed";
    // GLib looks the program up before it expands "%%", so a name with "%" is left to the
    // table above.
    const auto marker = dir / "started";
    // The folder name holds "$", quotes, a backtick and a backslash, which the Exec value must
    // quote for GLib's parser. The script writes the marker file when it runs.
    const auto program = dir.write("odd $dir \"with\" `quotes` \\back/app",
                                   "#!/bin/sh\necho started > '" + marker.string() + "'\n");
    // owner_all makes the script executable.
    fs::permissions(program, fs::perms::owner_all);
    ASSERT_TRUE(LoginItem::registerItem(program));

    // The marker is polled rather than checked once, as the launched program may finish after gio
    // returns.
    ASSERT_EQ(std::system(("/usr/bin/gio launch '" + entry.string() + "'").c_str()), 0);
    EXPECT_TRUE(test::spinUntil([&] { return fs::exists(marker); }));
}
