#pragma once

#include "Platform/ProcessRunner.h"
#include "support/Python.h"
#include "support/TempDir.h"
#include "support/ToolPathsOverride.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vantory::test {

// Python's zipfile and tarfile modules (run through python()) craft the archives that the
// archive tools themselves would never write.
// `body` writes into the ZipFile z. Besides zipfile's own calls it may use
// link(z, name, target) for a symbolic link, and raw(z, name, data, system, flags, extra)
// for an entry whose name is stored as the bytes `name` and flagged only by `flags`, as
// tools other than zipfile write them: `system` is the host that made it (0 MS-DOS and
// Windows, 3 Unix), flags 0x800 the UTF-8 flag.
inline void zipWithPython(const std::filesystem::path& archive, const std::string& body)
{
    std::filesystem::create_directories(archive.parent_path());
    python("import zipfile, stat, sys\n"
           "def link(z, name, target):\n"
           "    info = zipfile.ZipInfo(name)\n"
           "    info.create_system = 3\n"
           "    info.external_attr = (stat.S_IFLNK | 0o777) << 16\n"
           "    z.writestr(info, target)\n"
           "class RawInfo(zipfile.ZipInfo):\n"
           "    def _encodeFilenameFlags(self):\n"
           "        return self.raw, self.flag_bits\n"
           "def raw(z, name, data=b'x', system=0, flags=0, extra=b''):\n"
           "    info = RawInfo(name.decode('latin-1'))\n"
           "    info.raw, info.create_system, info.extra = name, system, extra\n"
           "    info.flag_bits |= flags\n"
           "    info.external_attr = 0o644 << 16 if system == 3 else 0\n"
           "    z.writestr(info, data)\n"
           "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
               + body,
           {archive.string()});
}

// Runs a program by absolute path in `folder`; the test fails unless it exits with 0.
inline void runIn(const std::filesystem::path& folder, const std::string& program, const std::vector<std::string>& arguments)
{
    ProcessOptions options;
    options.workingDirectory = folder.string();
    const auto result = runProcess(program, arguments, options);
    ASSERT_TRUE(result.succeeded()) << program << " exited with " << result.exitStatus;
}

// A folder `name` of two files whose text compresses (so that a tool really uses the
// method it is asked for) and a subfolder, in `parent`.
inline std::filesystem::path sampleFolder(const std::filesystem::path& parent, const std::string& name = "Folder")
{
    std::string text;
    for (int line = 0; line < 400; ++line)
        text += "line " + std::to_string(line) + " of a text that compresses well\n";
    std::filesystem::create_directories(parent / name / "sub");
    std::ofstream(parent / name / "a.txt") << text;
    std::ofstream(parent / name / "sub" / "b.txt") << "b: " << text;
    return parent / name;
}

// The archive of `input` as 7-Zip writes it ("7z a -tzip", then `options`: "-pPASSWORD",
// "-mem=AES256", "-mm=LZMA"...), run in the input's parent folder.
inline void zipWith7z(const std::filesystem::path& archive, const std::filesystem::path& input,
                      const std::vector<std::string>& options)
{
    std::vector<std::string> arguments{"a", "-tzip", "-bd", "-y"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(archive.string());
    arguments.push_back(input.filename().string());
    runIn(input.parent_path(), "/usr/bin/7z", arguments);
}

// "zip -r -e" of `input`, the password typed at zip's two prompts as a person types it:
// each once zip has switched echo off.
inline void zipEncryptingAtThePrompt(const std::filesystem::path& archive, const std::filesystem::path& input,
                                     const std::string& password)
{
    const std::string script = "set timeout 30\n"
                               "proc answer {text} {\n"
                               "    global spawn_out\n"
                               "    for {set i 0} {$i < 2000} {incr i} {\n"
                               "        if {[catch {exec /bin/stty -a < $spawn_out(slave,name)} modes]} break\n"
                               "        if {[regexp {(^|\\s)-echo(\\s|$)} $modes]} break\n"
                               "        after 5\n"
                               "    }\n"
                               "    send -- \"$text\\r\"\n"
                               "}\n"
                               "spawn -noecho /usr/bin/zip -q -r -e $env(ARCHIVE) $env(INPUT)\n"
                               "expect \"Enter password:\"\n"
                               "answer $env(PASSWORD)\n"
                               "expect \"Verify password:\"\n"
                               "answer $env(PASSWORD)\n"
                               "expect eof\n"
                               "exit [lindex [wait] 3]\n";
    ProcessOptions options;
    options.workingDirectory = input.parent_path().string();
    options.extraEnvironment = {{"ARCHIVE", archive.string()}, {"INPUT", input.filename().string()}, {"PASSWORD", password}};
    ASSERT_EQ(runProcess("/usr/bin/expect", {"-c", script}, options).exitStatus, 0);
}

// `mode` is tarfile's: "w", "w:gz", "w:bz2".
inline void tarWithPython(const std::filesystem::path& archive, const std::string& mode, const std::string& body)
{
    std::filesystem::create_directories(archive.parent_path());
    python("import tarfile, io, sys\n"
           "def add(t, name, data=b'x', kind=tarfile.REGTYPE, target=''):\n"
           "    info = tarfile.TarInfo(name)\n"
           "    info.type = kind\n"
           "    info.linkname = target\n"
           "    info.mode = 0o644\n"
           "    info.size = len(data) if kind == tarfile.REGTYPE else 0\n"
           "    t.addfile(info, io.BytesIO(data) if kind == tarfile.REGTYPE else None)\n"
           "with tarfile.open(sys.argv[1], '"
               + mode + "', format=tarfile.GNU_FORMAT) as t:\n" + body,
           {archive.string()});
}

// The names stored in a ZIP archive, sorted.
inline std::vector<std::string> zipEntries(const std::filesystem::path& archive)
{
    TempDir scratch;
    const auto listing = scratch / "names.txt";
    python("import zipfile, sys\n"
           "open(sys.argv[2], 'w').write(''.join(n + '\\n' for n in zipfile.ZipFile(sys.argv[1]).namelist()))",
           {archive.string(), listing.string()});
    std::vector<std::string> names;
    std::istringstream lines(readFile(listing));
    for (std::string line; std::getline(lines, line);)
        names.push_back(line);
    std::sort(names.begin(), names.end());
    return names;
}

// The ZIP archives in a folder.
inline std::vector<std::filesystem::path> zipsIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    if (!std::filesystem::exists(folder))
        return found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".zip")
            found.push_back(entry.path());
    return found;
}

inline std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(entry.path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// `unzip -t -P password archive`: tests may pass a password on a command line. Joined to
// the option, so that a password beginning with "-" is not read as an option.
inline int unzipTestStatus(const std::filesystem::path& archive, const std::string& password)
{
    const std::vector<std::string> arguments = password.empty()
                                                   ? std::vector<std::string>{"-t", "-P", "", archive.string()}
                                                   : std::vector<std::string>{"-t", "-P" + password, archive.string()};
    return runProcess("/usr/bin/unzip", arguments).exitStatus;
}

// Whether every entry of the archive carries the encryption flag. (unzip's "-P ''" test is
// not exact: an empty password passes an entry's one-byte check one time in 256.)
inline bool allEntriesEncrypted(const std::filesystem::path& archive)
{
    return runProcess("/usr/bin/python3", {"-c",
                                           "import zipfile, sys\n"
                                           "entries = zipfile.ZipFile(sys.argv[1]).infolist()\n"
                                           "sys.exit(0 if entries and all(i.flag_bits & 1 for i in entries) else 1)",
                                           archive.string()})
               .exitStatus
           == 0;
}

inline std::filesystem::path executable(const TempDir& dir, const std::string& name, const std::string& script)
{
    const auto file = dir.write(name, "#!/bin/sh\n" + script + "\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    return file;
}

} // namespace vantory::test
