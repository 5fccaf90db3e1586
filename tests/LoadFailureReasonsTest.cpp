// A file a library refuses: the user reads the one sentence, the diagnostic line keeps
// the library's own reason.
#include "Converters/Audio/AudioProcessor.h"
#include "Converters/Image/ImageProcessor.h"
#include "Converters/Pdf/PDFProcessor.h"
#include "Converters/Video/VideoProcessor.h"
#include "support/ConversionErrors.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantory;
namespace fs = std::filesystem;

namespace {

// One refusing entry point: label names the test instance, name is the junk file's name, and run
// calls the processor with that file and an output folder.
struct RefusedFile {
    const char* label;
    const char* name;
    std::function<void(const fs::path& file, const fs::path& out)> run;
};

// Lets gtest print the label instead of the struct's bytes.
void PrintTo(const RefusedFile& refused, std::ostream* out)
{
    *out << refused.label;
}

class LoadFailureReasons : public ::testing::TestWithParam<RefusedFile> { };

} // namespace

TEST_P(LoadFailureReasons, TheDiagnosticKeepsTheLibrarysReason)
{
    test::TempDir dir;
    // The content matches no format, whatever the file's extension claims.
    const fs::path file = dir.write(GetParam().name, std::string("not what the name says \x01\x02\x03", 26));
    const fs::path out = dir / "out";
    fs::create_directory(out);
    const ConversionError error = test::conversionErrorOf([&] { GetParam().run(file, out); });
    // The debug description is printed on failure so a wrong kind still shows the reason.
    ASSERT_EQ(error.kind(), ConversionError::Kind::loadFailed) << error.debugDescription();
    EXPECT_EQ(error.errorDescription(), "Could not open the file");
    EXPECT_FALSE(error.libraryReason().empty());
    // The library's reason must fit on one line, because it is embedded in the single diagnostic
    // line below.
    EXPECT_EQ(error.libraryReason().find('\n'), std::string::npos);
    // The diagnostic is exactly the file's full path followed by the library's reason in
    // parentheses.
    EXPECT_EQ(error.debugDescription(), "Failed to load: " + file.string() + " (" + error.libraryReason() + ")");
}

INSTANTIATE_TEST_SUITE_P(
    EveryFamily, LoadFailureReasons,
    ::testing::Values(
        RefusedFile{"ConvertImage", "photo.png",
                    [](const fs::path& file, const fs::path& out) { ImageProcessor::convertFormat(file, "webp", out); }},
        RefusedFile{"RemoveBackground", "photo.jpg",
                    [](const fs::path& file, const fs::path& out) { ImageProcessor::removeBackground(file, out); }},
        RefusedFile{"ConvertAudio", "tone.wav",
                    [](const fs::path& file, const fs::path& out) { AudioProcessor::convertAudio(file, "mp3", out); }},
        RefusedFile{"ConvertVideo", "clip.mp4",
                    [](const fs::path& file, const fs::path& out) { VideoProcessor::convertVideo(file, "mov", out); }},
        RefusedFile{"PdfToImages", "doc.pdf",
                    [](const fs::path& file, const fs::path& out) { PDFProcessor::pdfToImages(file, out); }},
        RefusedFile{"MergePdfs", "doc.pdf",
                    [](const fs::path& file, const fs::path& out) {
                        // The same unreadable file is passed twice, as a merge takes more than one
                        // input.
                        PDFProcessor::mergePDFs({file, file}, out);
                    }},
        RefusedFile{"ImageToPdf", "photo.png",
                    [](const fs::path& file, const fs::path& out) { PDFProcessor::imageToPDF(file, out); }}),
    [](const auto& info) { return std::string(info.param.label); });
