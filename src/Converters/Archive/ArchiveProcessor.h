#pragma once

#include "Converters/DispatchTable.h"

#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

// Creates ZIP archives (plain or password-protected) and extracts archives with the
// system's archive tools (ToolPaths::current()), blocking until they exit, and with
// libarchive where the tools fall short. Failures throw ConversionError, or PlatformError
// with a sentence naming the cause: a tool that cannot be started, the file system, or an
// archive or input that cannot be done (empty, protected, a method that cannot be read, an
// item that cannot be read).
// When `stop` is requested the running tool is ended, nothing more is published into the
// output folder, and ConversionCancelled is thrown.
namespace vantory::ArchiveProcessor {

// Extraction and compression under their action ids, on the serial lane. The compress ids
// have a whole-batch row (one archive of all the files) and a file row (one file's archive).
DispatchTable rows();

// One archive of all the inputs, each under its own name, named after the only input or
// "archive". No input: nothing happens. Two inputs of the same name are refused. A link
// given as an input is followed; links inside a given folder are stored as links. Every
// name beyond ASCII carries the ZIP format's UTF-8 flag, so that every reader shows it as
// it is. A socket, a pipe or a device among the inputs' items, or one the user may not
// read, is refused before anything is written, naming it.
void compressToZip(const std::vector<std::filesystem::path>& urls, const std::filesystem::path& outputFolder,
                   std::stop_token stop = {});

// The same archive, then encrypted with the password.
void compressToZipWithPassword(const std::vector<std::filesystem::path>& urls, const std::string& password,
                               const std::filesystem::path& outputFolder, std::stop_token stop = {});

// ".zip" in any letter case: extractZipArchive; anything else: extractTarArchive.
// A ZIP archive goes to unzip when unzip reads all of it as meant, else to libarchive
// (WinZip AES, LZMA, PPMd, xz, passwords unzip cannot take, names beyond ASCII or with
// control characters, which are written as they are); the entries' names are decoded by
// the archive's own flags (ZipNames). unzip's warnings alone (backslashes in names, bytes
// before a self-extracting archive) are no failure once every entry was written; what it
// left out libarchive extracts. An archive that neither reads throws PlatformError naming
// the entry and its method; an empty one, and one needing a password without one, say so.
// Every extraction refuses, before anything is written, an archive with an entry that
// would land outside the output folder (PlatformError naming it) and one whose stated size
// does not fit on the volume (PlatformError "Not enough disk space", as when the tool runs
// the volume short and is ended), and leaves out links that point outside it. Nothing in
// the output folder is replaced: an entry whose name is taken there comes in beside it
// under a unique name.
void extractArchive(const std::filesystem::path& url, const std::filesystem::path& outputFolder, std::stop_token stop = {});
void extractZipArchive(const std::filesystem::path& url, const std::filesystem::path& outputFolder, std::stop_token stop = {});
// Plain, gzip or bzip2 compressed; the tool recognises which. A single compressed file that
// is no tar archive is decompressed under its own name less its extension ("notes.txt.gz"
// gives "notes.txt").
void extractTarArchive(const std::filesystem::path& url, const std::filesystem::path& outputFolder, std::stop_token stop = {});

// A wrong password throws ConversionError::incorrectPassword. A password longer than the 80
// bytes unzip takes opens what libarchive reads.
void extractArchiveWithPassword(const std::filesystem::path& url, const std::string& password,
                                const std::filesystem::path& outputFolder, std::stop_token stop = {});

// True when every entry of the ZIP archive tests sound with the password (unzip's warnings
// alone fail no test). Never throws.
bool testPassword(const std::filesystem::path& url, const std::string& password);

} // namespace vantory::ArchiveProcessor
