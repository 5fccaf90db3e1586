// A write that fails for a reason the system names (no space, no permission, a folder or
// source that went away) says that reason, in every family that writes its files itself.
#include "Converters/Data/DataFileProcessor.h"
#include "Converters/Image/ImageProcessor.h"
#include "Converters/Pdf/PDFProcessor.h"
#include "Platform/PlatformError.h"
#include "support/OutputFolder.h"
#include "support/PdfFixtures.h"
#include "support/SystemCallsOverride.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantory;
using test::FailingFileCalls;
namespace fs = std::filesystem;

namespace {

// One parameter of the suite: a writing operation, the name of the input it reads, and how to call
// it on an input file and an output folder.
struct Writer {
    const char* label;
    // SetUp picks the input's content by this name's ending: ".json" gets a one-element array,
    // ".pdf" a one-page text PDF, and anything else an image with a subject.
    const char* input;
    std::function<void(const fs::path& file, const fs::path& out)> run;
};

// Googletest finds this overload by argument-dependent lookup and prints only the label, so
// messages name the writer instead of dumping the struct and its std::function.
void PrintTo(const Writer& writer, std::ostream* out)
{
    *out << writer.label;
}

// The sentence the operation fails with; empty (a failure of the test) when it does not.
std::string failureOf(const Writer& writer, const fs::path& file, const fs::path& out)
{
    // A writer that throws anything other than PlatformError, or nothing, records a failure and
    // yields an empty string, which then also fails the message checks that follow.
    try {
        writer.run(file, out);
    } catch (const PlatformError& error) {
        return error.what();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "not a PlatformError: " << error.what();
        return {};
    }
    ADD_FAILURE() << "no failure";
    return {};
}

// A dark disc on a light ground: background removal finds a subject in it.
vips::VImage pictureWithASubject()
{
    // copy_memory gives draw_circle an image held in memory, which it can draw into in place.
    vips::VImage picture = test::solidImage(90, 60, {240, 240, 240}).copy_memory();
    // Centre (45, 30) with radius 18 keeps the disc inside the 90×60 picture: it spans x 27 to 63
    // and y 12 to 48.
    picture.draw_circle({20, 20, 20}, 45, 30, 18, vips::VImage::option()->set("fill", true));
    return picture;
}

class WriteFailureCauses : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override
    {
        // The output folder exists and is empty before every test; one test removes it, others
        // expect it to stay empty.
        fs::create_directory(out);
        const std::string name = GetParam().input;
        if (name.ends_with(".json"))
            dir.write(name, R"([{"name": "a", "size": 1}])");
        else if (name.ends_with(".pdf"))
            test::writeTextPdf(input, {{200, 200, "first page"}});
        else
            pictureWithASubject().write_to_file(input.c_str());
    }

    // Declared before input and out, so the temporary folder is built first and both paths can be
    // formed from it.
    test::TempDir dir;
    const fs::path input = dir / GetParam().input;
    const fs::path out = dir / "out";
};

} // namespace

TEST_P(WriteFailureCauses, AFullDiskSaysSoAndLeavesNothing)
{
    // Set up before the run so that the write failure applies while the writer runs.
    const FailingFileCalls full(FailingFileCalls::Failing::writing, ENOSPC);
    const std::string message = failureOf(GetParam(), input, out);
    EXPECT_TRUE(message.starts_with("There isn\u2019t enough space to save \u201C")) << message;
    // Nothing may remain in the output folder, not even a partly written file.
    EXPECT_TRUE(test::entriesIn(out).empty());
}

TEST_P(WriteFailureCauses, AFolderThatMayNotBeWrittenInSaysSo)
{
    const FailingFileCalls refused(FailingFileCalls::Failing::creating, EACCES);
    const std::string message = failureOf(GetParam(), input, out);
    EXPECT_TRUE(message.starts_with("You don\u2019t have permission to save \u201C")) << message;
    // "out" is the last component of the fixture's output path, so the message must name the
    // folder the write was refused in.
    EXPECT_TRUE(message.ends_with(" in \u201Cout\u201D.")) << message;
}

TEST_P(WriteFailureCauses, AnOutputFolderRemovedBeforeTheWriteSaysSo)
{
    // The folder was created empty, so fs::remove deletes it outright.
    fs::remove(out);
    const std::string message = failureOf(GetParam(), input, out);
    EXPECT_TRUE(message.starts_with("The folder \u201Cout\u201D no longer exists, so \u201C")) << message;
    // The writer must report the missing folder rather than create it again.
    EXPECT_FALSE(fs::exists(out));
}

TEST_P(WriteFailureCauses, ASourceRemovedBeforeTheRunSaysSo)
{
    fs::remove(input);
    // The expected sentence uses only the file's name, for example "photo.jpg", not its full path.
    EXPECT_EQ(failureOf(GetParam(), input, out),
              "The file \u201C" + input.filename().string() + "\u201D couldn\u2019t be opened because there is no such file.");
    EXPECT_TRUE(test::entriesIn(out).empty());
}

// The label becomes each test's name suffix, so the eleven writers run all four tests under
// readable names, forty-four tests in all.
INSTANTIATE_TEST_SUITE_P(
    EveryWriter, WriteFailureCauses,
    ::testing::Values(
        Writer{"ImageToPng", "photo.jpg",
               [](const fs::path& f, const fs::path& o) { ImageProcessor::convertFormat(f, "png", o); }},
        Writer{"ImageToTiff", "photo.png",
               [](const fs::path& f, const fs::path& o) { ImageProcessor::convertFormat(f, "tiff", o); }},
        Writer{"ImageToWebP", "photo.png",
               [](const fs::path& f, const fs::path& o) { ImageProcessor::convertFormat(f, "webp", o); }},
        Writer{"ImageToGif", "photo.png",
               [](const fs::path& f, const fs::path& o) { ImageProcessor::convertFormat(f, "gif", o); }},
        Writer{"ImageToBmp", "photo.png",
               [](const fs::path& f, const fs::path& o) { ImageProcessor::convertFormat(f, "bmp", o); }},
        Writer{"CompressImage", "photo.png", [](const fs::path& f, const fs::path& o) { ImageProcessor::compressImage(f, o); }},
        Writer{"RemoveBackground", "photo.png",
               [](const fs::path& f, const fs::path& o) { ImageProcessor::removeBackground(f, o); }},
        Writer{"FormatJson", "data.json", [](const fs::path& f, const fs::path& o) { DataFileProcessor::formatJSON(f, o); }},
        Writer{"JsonToCsv", "data.json", [](const fs::path& f, const fs::path& o) { DataFileProcessor::jsonToCSV(f, o); }},
        Writer{"PdfToImages", "doc.pdf", [](const fs::path& f, const fs::path& o) { PDFProcessor::pdfToImages(f, o); }},
        Writer{"ExtractText", "doc.pdf", [](const fs::path& f, const fs::path& o) { PDFProcessor::extractText(f, o); }}),
    [](const auto& info) { return std::string(info.param.label); });
