/*
 * Names and creates the folder that each run writes into. folderWord picks a word from the action.
 * createOutputFolder joins that word to a suffix and insists on making a new folder with mkdir,
 * retrying with random suffixes. randomID draws those suffixes from the system's secure generator.
 */
#include "State/OutputFolderManager.h"

#include "Models/ActionIds.h"
#include "Platform/PathNames.h"
#include "Platform/PlatformError.h"

#include <QRandomGenerator>
#include <cerrno>
#include <map>
#include <sys/stat.h>

namespace vantory::OutputFolderManager {

std::string folderWord(const std::string& actionId, const std::optional<std::string>& targetFormat)
{
    using namespace ActionIds;
    static const std::map<std::string, std::string> words = {
        {removeBackground, "transparent"},
        {compressImage, "compressed"},
        {compressVideo, "compressed"},
        {compressZip, "archived"},
        {imageToPdf, "pdf"},
        {mergeImagesToPdf, "merged_pdf"},
        {mergePdfs, "merged_pdf"},
        {pdfToImages, "pages"},
        {lockPdf, "locked"},
        {unlockPdf, "unlocked"},
        {extractAudio, "audio"},
        {extractText, "text"},
        {summarize, "summary"},
        {formatJson, "formatted"},
        {minifyJson, "minified"},
        {jsonToCsv, "csv"},
        {csvToJson, "json"},
        {yamlToJson, "json"},
        {xmlToJson, "json"},
        {base64Encode, "base64"},
        {base64Decode, "decoded"},
        {extractArchive, "extracted"},
        {unlockExtractZip, "extracted"},
        {compressZipWithPassword, "protected"},
    };
    // Actions that choose a target format name the folder after that format; without one they fall
    // back to "converted", as unknown actions do.
    if (choosesTargetFormat(actionId))
        return targetFormat.value_or("converted");
    const auto word = words.find(actionId);
    return word == words.end() ? "converted" : word->second;
}

namespace {

// Makes the folder; 0 only when this call made it (an existing one does not count),
// otherwise the errno value.
int createFresh(const std::filesystem::path& folder)
{
    // mkdir fails with EEXIST on a folder that already exists, so an earlier run's folder is never
    // reused.
    return ::mkdir(folder.c_str(), 0777) == 0 ? 0 : errno;
}

} // namespace

std::filesystem::path createOutputFolder(const std::filesystem::path& base, const std::filesystem::path& firstFile,
                                         const std::string& actionId, const std::optional<std::string>& targetFormat,
                                         int fileCount)
{
    const std::string word = folderWord(actionId, targetFormat);
    // A fileCount of 0 or 1 uses the first file's nameWithoutExtension; two or more files get five
    // random characters.
    const std::string suffix = fileCount < 2 ? nameWithoutExtension(firstFile) : randomID(5);
    int error = createFresh(base / (word + "_" + suffix));
    if (error == 0)
        return base / (word + "_" + suffix);

    // The name is taken (an earlier run) or cannot be made (too long): try random names.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A one-file suffix under 200 characters keeps the file's name and adds a random tail; a
        // longer suffix, or a batch, gets only random characters.
        const std::string candidate = fileCount < 2 && suffix.size() < 200 ? word + "_" + suffix + "_" + randomID(5)
                                                                           : word + "_" + randomID(5);
        error = createFresh(base / candidate);
        if (error == 0)
            return base / candidate;
    }
    // That makes six attempts in all; the errno from the last one goes into the error.
    throw PlatformError::outputFolderNotCreated(error, base);
}

std::string randomID(int length)
{
    return randomID(length, *QRandomGenerator::system());
}

} // namespace vantory::OutputFolderManager
