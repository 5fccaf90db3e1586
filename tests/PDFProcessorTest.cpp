/*
 * Checks PDFProcessor's conversions end to end: PDF pages to images, images to PDF pages, merging
 * images or documents, locking and unlocking with passwords, and extracting text. It also checks
 * PdfPageRenderer's render scale and QpdfFiles writes. Each test writes its inputs into in(), runs
 * one operation into out(), then opens the result with qpdf, poppler or vips to check page sizes,
 * colours, names and passwords. Failing cases check the ConversionError thrown and that out()
 * stays empty. Tests with several cases in one folder clear out() between them, since the checks
 * read the one file there.
 */
#include "Converters/Pdf/PDFProcessor.h"
#include "Converters/ConversionError.h"
#include "Converters/Pdf/ImagePageBuilder.h"
#include "Converters/Pdf/PdfPageRenderer.h"
#include "Converters/Pdf/QpdfFiles.h"
#include "Platform/PdfInspection.h"
#include "Platform/ProcessRunner.h"
#include "support/ConversionErrors.h"
#include "support/InAndOutFolders.h"
#include "support/PdfFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <sys/resource.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <regex>

using namespace vantory;
using namespace vantory::test;
namespace fs = std::filesystem;

namespace {

class PDFProcessorTest : public InAndOutFolders {
protected:
    // Writes a PDF with one text page per entry into the input folder, encrypted when encryption
    // is given, and returns its path.
    fs::path textPdf(const std::string& name, const std::vector<TextPage>& pages, const Encryption* encryption = nullptr) const
    {
        const fs::path file = in() / name;
        writeTextPdf(file, pages, encryption);
        return file;
    }
};

// Only the first expected.size() bands are compared, so an alpha band in actual is ignored. The
// default tolerance is 12 on a 0-255 scale.
void expectColour(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance = 12)
{
    ASSERT_GE(actual.size(), expected.size());
    for (size_t band = 0; band < expected.size(); ++band)
        EXPECT_NEAR(actual[band], expected[band], tolerance) << "band " << band;
}

const std::vector<double> red{255, 0, 0};
const std::vector<double> blue{0, 0, 255};
const std::vector<double> white{255, 255, 255};

} // namespace

TEST_F(PDFProcessorTest, PageImagesAreNamedByPageOnlyForSeveralPages)
{
    struct Case {
        int pages;
        std::vector<std::string> expectedStems;
    };
    // A one-page document keeps the plain stem, while several pages get "_page<n>", counted from
    // 1. Each 100 by 50 point page is drawn at twice its size, 200 by 100 pixels.
    const std::vector<Case> cases = {
        {1, {"doc"}},
        {3, {"doc_page1", "doc_page2", "doc_page3"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(out());
        fs::create_directories(out());
        const auto pdf = textPdf("doc.pdf", std::vector<TextPage>(c.pages, TextPage{100, 50, "x"}));
        PDFProcessor::pdfToImages(pdf, out());

        std::vector<std::string> stems;
        // Only the stem before the unique hex part is compared.
        const std::regex name("(.*)_[0-9a-f]{8}\\.png");
        for (const auto& entry : entryNamesIn(out())) {
            std::smatch match;
            ASSERT_TRUE(std::regex_match(entry, match, name)) << entry;
            stems.push_back(match[1]);
            EXPECT_EQ(imageSize(out() / entry), std::make_pair(200, 100)) << entry;
        }
        EXPECT_EQ(stems, c.expectedStems);
    }
}

TEST_F(PDFProcessorTest, TransparentImageRendersOnWhite)
{
    // Left half opaque red, right half fully transparent.
    const auto png = image("clear.png", splitImage(80, 40, {255, 0, 0, 255}, {0, 0, 0, 0}));
    PDFProcessor::imageToPDF(png, out());
    const fs::path pdf = onlyEntry(out());
    ASSERT_FALSE(pdf.empty());
    // At the default 72 dpi each pixel becomes one point, so 80 by 40 pixels make an 80 by 40
    // point page, drawn back at scale 2 as 160 by 80 pixels.
    EXPECT_EQ(pageSizes(pdf), (std::vector<std::pair<double, double>>{{80, 40}}));

    fs::create_directories(dir_ / "pages");
    PDFProcessor::pdfToImages(pdf, dir_ / "pages");
    const fs::path page = onlyEntry(dir_ / "pages");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(imageSize(page), std::make_pair(160, 80));
    // x 140 lies in the right, transparent half, which must come out exactly white; x 20 lies in
    // the red half.
    EXPECT_EQ(pixelAt(page, 140, 40), white);
    expectColour(pixelAt(page, 20, 40), red);
}

TEST_F(PDFProcessorTest, ImagePageTakesItsSizeFromResolution)
{
    const auto atDpi = [](vips::VImage pixels, double dpi) {
        // vips keeps resolution in pixels per millimetre, hence dpi divided by 25.4.
        return pixels.copy(vips::VImage::option()->set("xres", dpi / 25.4)->set("yres", dpi / 25.4));
    };
    const auto red200x100 = solidImage(200, 100, red);
    struct Case {
        std::string name;
        std::function<fs::path(const fs::path&)> make;
        std::pair<double, double> expectedPoints;
    };
    // A page is the pixel count times 72 over the dpi, in points: 200 pixels at 144 dpi give 100
    // points, and at 300 dpi give 48. Very low or very high resolutions, and those with no unit,
    // are taken as 72 dpi.
    const std::vector<Case> cases = {
        {"plain.png", [&](const fs::path& f) { return image(f.filename(), red200x100); }, {200, 100}},
        {"fine.png", [&](const fs::path& f) { return image(f.filename(), atDpi(red200x100, 144)); }, {100, 50}},
        {"print.jpg", [&](const fs::path& f) { return image(f.filename(), atDpi(red200x100, 300)); }, {48, 24}},
        // Placeholders no device states: 72 dpi instead of a page of miles or of a speck.
        {"one-dpi.png", [&](const fs::path& f) { return image(f.filename(), atDpi(red200x100, 1)); }, {200, 100}},
        {"max-dpi.png", [&](const fs::path& f) { return writePngWithResolution(f, 200, 100, 2580000, 2580000, 1); }, {200, 100}},
        {"max-dpi.jpg", [&](const fs::path& f) { return image(f.filename(), atDpi(red200x100, 65535)); }, {200, 100}},
        // Only the pixels' aspect, no unit: 72 dpi, square pixels.
        {"aspect.png", [&](const fs::path& f) { return writePngWithResolution(f, 200, 100, 1, 2, 0); }, {200, 100}},
        {"aspect-sized.png", [&](const fs::path& f) { return writePngWithResolution(f, 200, 100, 3, 6, 0); }, {200, 100}},
        {"aspect.tif",
         [&](const fs::path& f) { return withoutResolutionUnit(image(f.filename(), atDpi(red200x100, 76.2))); },
         {200, 100}},
        {"scan.png", [&](const fs::path& f) { return writePngWithResolution(f, 400, 200, 5906, 5906, 1); }, {192, 96}},
        // Pages fit the sides a PDF page may have, proportions kept.
        {"banner.png", [&](const fs::path& f) { return image(f.filename(), solidImage(30000, 20, red)); }, {14400, 9.6}},
        {"dot.png", [&](const fs::path& f) { return image(f.filename(), solidImage(2, 1, red)); }, {6, 3}},
        {"thread.png", [&](const fs::path& f) { return image(f.filename(), solidImage(60000, 1, red)); }, {14400, 3}},
    };
    // The last three rows hold each side between 3 and 14400 points. 30000 by 20 pixels scale by
    // 0.48 to 14400 by 9.6, and 2 by 1 scale up to 6 by 3. 60000 by 1 shrinks to 14400 wide, while
    // its height stops at 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(out());
        fs::create_directories(out());
        PDFProcessor::imageToPDF(c.make(in() / c.name), out());
        const auto sizes = pageSizes(onlyEntry(out()));
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_NEAR(sizes[0].first, c.expectedPoints.first, 0.01);
        EXPECT_NEAR(sizes[0].second, c.expectedPoints.second, 0.01);
    }
}

TEST_F(PDFProcessorTest, JpegIsEmbeddedUnchanged)
{
    const auto jpg = image("photo.jpg", splitImage(64, 32, red, blue));
    PDFProcessor::imageToPDF(jpg, out());
    QPDF pdf;
    // The image is /Im0 in the first page's XObject resources. The DCTDecode filter and the
    // byte-equal raw stream show that the JPEG file went in without being decoded.
    pdf.processFile(onlyEntry(out()).c_str());
    QPDFObjectHandle page = pdf.getAllPages().at(0);
    auto image = page.getKey("/Resources").getKey("/XObject").getKey("/Im0");
    EXPECT_EQ(image.getDict().getKey("/Filter").getName(), "/DCTDecode");
    const auto raw = image.getRawStreamData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()), readFile(jpg));
}

TEST_F(PDFProcessorTest, OrientationTagTurnsThePageUpright)
{
    // Stored 60 x 40, left red, right blue; orientation 6 shows it turned a quarter
    // clockwise: 40 wide, 60 high, red on top.
    auto stored = splitImage(60, 40, red, blue).copy();
    stored.set(VIPS_META_ORIENTATION, 6);
    for (const std::string name : {"turned.jpg", "turned.tif"}) {
        fs::remove_all(out());
        fs::create_directories(out());
        PDFProcessor::imageToPDF(image(name, stored), out());
        const fs::path pdf = onlyEntry(out());
        EXPECT_EQ(pageSizes(pdf), (std::vector<std::pair<double, double>>{{40, 60}})) << name;
        fs::remove_all(dir_ / "pages");
        fs::create_directories(dir_ / "pages");
        PDFProcessor::pdfToImages(pdf, dir_ / "pages");
        const fs::path page = onlyEntry(dir_ / "pages");
        // At scale 2 the 40 by 60 page gives 80 by 120 pixels. y 20 lies in the top half, which
        // must be red, and y 100 in the bottom half, which must be blue.
        EXPECT_EQ(imageSize(page), std::make_pair(80, 120)) << name;
        expectColour(pixelAt(page, 40, 20), red);
        expectColour(pixelAt(page, 40, 100), blue);
    }
}

TEST_F(PDFProcessorTest, ImagesOfEveryColourModelKeepTheirColours)
{
    struct Case {
        std::string name;
        vips::VImage pixels;
        std::vector<double> expected; // empty: as vips reads the file in sRGB
    };
    const auto orange = solidImage(40, 40, {255, 128, 0});
    // Half-clear red over white gives 255 in red and about 127 in green and blue, as 255 times (1
    // - 128/255) is 127.
    const std::vector<Case> cases = {
        {"cmyk.jpg", orange.colourspace(VIPS_INTERPRETATION_CMYK), {}},
        {"deep.png", orange.colourspace(VIPS_INTERPRETATION_RGB16), {255, 128, 0}},
        {"grey.jpg", solidImage(40, 40, {90}), {90, 90, 90}},
        {"grey-alpha.png", solidImage(40, 40, {90, 255}), {90, 90, 90}},
        {"half-clear.tif", solidImage(40, 40, {255, 0, 0, 128}), {255, 127, 127}},
    };
    for (const auto& c : cases) {
        fs::remove_all(out());
        fs::create_directories(out());
        const auto file = image(c.name, c.pixels);
        // For CMYK the expected colour is vips' own sRGB reading of the saved file, since the CMYK
        // round trip need not give back the orange exactly.
        const auto expected =
            c.expected.empty() ? vips::VImage::new_from_file(file.c_str()).colourspace(VIPS_INTERPRETATION_sRGB).getpoint(20, 20)
                               : c.expected;
        PDFProcessor::imageToPDF(file, out());
        fs::remove_all(dir_ / "pages");
        fs::create_directories(dir_ / "pages");
        PDFProcessor::pdfToImages(onlyEntry(out()), dir_ / "pages");
        SCOPED_TRACE(c.name);
        // A 40 by 40 pixel image makes a 40 by 40 point page drawn as 80 by 80 pixels, so 40, 40
        // is its middle.
        expectColour(pixelAt(onlyEntry(dir_ / "pages"), 40, 40), expected, 20);
    }
}

namespace {

// `pixels` (sRGB) in the colours of `profile`, `depth` bits a sample, the profile embedded.
vips::VImage inProfile(const vips::VImage& pixels, const std::string& profile, int depth)
{
    // The input profile is "srgb" because the given pixels are sRGB numbers.
    return pixels.icc_transform(
        profile.c_str(),
        vips::VImage::option()->set("input_profile", "srgb")->set("depth", depth)->set("intent", VIPS_INTENT_PERCEPTUAL));
}

} // namespace

// What a picture shows is what its embedded profile makes of its numbers: the page looks
// as the picture converted to sRGB PNG does.
TEST_F(PDFProcessorTest, PicturesWithProfilesShowTheColoursTheProfileGives)
{
    const auto colour = solidImage(40, 40, {60, 90, 170});
    struct Case {
        std::string name;
        vips::VImage pixels;
    };
    // Covers wide-gamut, 16-bit, CMYK and alpha cases; "p3" is a profile name vips knows, and the
    // others are files under iccProfiles.
    const std::vector<Case> cases = {
        {"prophoto16.tif", inProfile(colour, (iccProfiles / "rommrgb.icc").string(), 16)},
        {"p3-16.png", inProfile(colour, "p3", 16)},
        {"press-cmyk.jpg", inProfile(colour, (iccProfiles / "default_cmyk.icc").string(), 8)},
        {"adobe.jpg", inProfile(colour, (iccProfiles / "a98.icc").string(), 8)},
        {"adobe16-alpha.png", inProfile(colour, (iccProfiles / "a98.icc").string(), 16).bandjoin_const({65535})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(out());
        fs::create_directories(out());
        const auto file = image(c.name, c.pixels);
        // The reference is vips' conversion of the saved file through its embedded profile to
        // 8-bit sRGB. The page must show that colour within 3.
        const auto converted = vips::VImage::new_from_file(file.c_str())
                                   .icc_transform("srgb", vips::VImage::option()->set("embedded", true)->set("depth", 8));
        PDFProcessor::imageToPDF(file, out());
        auto expected = converted.getpoint(20, 20);
        // Drops any alpha band, which the drawn page lacks.
        expected.resize(3);
        // The picture is one colour, so any pixel inside it serves.
        expectColour(pixelAt(drawnByPdftoppm(onlyEntry(out()), dir_.path()), 20, 20), expected, 3);
    }
}

TEST_F(PDFProcessorTest, MergedImagesFollowTheGivenOrder)
{
    // vips would read "[2]" at the end of a name as load options.
    const auto bracketed = in() / "scan[2]";
    // Written as a TIFF under a plain name, then renamed, so the processor receives the bracketed
    // name.
    fs::rename(image("scan.tif", solidImage(15, 15, red)), bracketed);
    // Pages must come out in this list order, not sorted by name.
    const std::vector<fs::path> urls = {
        image("b.png", solidImage(30, 10, red)), bracketed, image("a.jpg", solidImage(10, 20, blue)),
        image("c.png", solidImage(20, 30, {128, 200})), // grey with alpha
    };
    PDFProcessor::mergeImagesToPDF(urls, out());
    const fs::path pdf = onlyEntry(out());
    // The merged output is named "merged_" plus the unique hex part rather than after an input.
    EXPECT_TRUE(std::regex_match(pdf.filename().string(), std::regex("merged_[0-9a-f]{8}\\.pdf")));
    EXPECT_EQ(pageSizes(pdf), (std::vector<std::pair<double, double>>{{30, 10}, {15, 15}, {10, 20}, {20, 30}}));
}

TEST_F(PDFProcessorTest, UnreadableImageFailsWithNothingWritten)
{
    const auto broken = in() / "broken.png";
    std::ofstream(broken) << "not an image";
    const auto good = image("good.png", solidImage(10, 10, red));

    // The error names the broken file.
    EXPECT_EQ(conversionErrorOf([&] { PDFProcessor::imageToPDF(broken, out()); }), ConversionError::loadFailed(broken));
    EXPECT_EQ(conversionErrorOf([&] {
                  // The good image comes first, yet nothing is written once the second fails.
                  PDFProcessor::mergeImagesToPDF({good, broken}, out());
              }),
              ConversionError::loadFailed(broken));
    EXPECT_TRUE(entryNamesIn(out()).empty());
}

// A JPEG goes into the page undecoded: it must still be seen to decode whole.
TEST_F(PDFProcessorTest, PicturesCutShortAreRefused)
{
    ensureVipsStarted();
    // Noise compresses poorly, so two thirds of the file stops well inside the picture data. The
    // three bands are the noise and its two flips.
    const auto noise = vips::VImage::gaussnoise(160, 120).cast(VIPS_FORMAT_UCHAR);
    const auto colourNoise = noise.bandjoin({noise.flip(VIPS_DIRECTION_HORIZONTAL), noise.flip(VIPS_DIRECTION_VERTICAL)})
                                 .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    struct Case {
        std::string name;
        std::string suffix; // save options
        vips::VImage pixels;
    };
    const std::vector<Case> cases = {
        {"colour.jpg", "", colourNoise},
        {"grey.jpg", "", noise.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W))},
        {"progressive.jpg", "[interlace]", colourNoise},
        {"cut.png", "", colourNoise},
    };
    const auto good = image("good.png", solidImage(10, 10, red));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path whole = dir_ / c.name;
        // The suffix is appended to the file name, where vips reads it as save options;
        // "[interlace]" writes a progressive JPEG.
        c.pixels.write_to_file((whole.string() + c.suffix).c_str());
        const std::string bytes = readFile(whole);
        const fs::path cut = in() / c.name;
        // Keeps the first two thirds of the bytes, rounded down: 30000 bytes become 20000.
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);

        EXPECT_EQ(conversionErrorOf([&] { PDFProcessor::imageToPDF(cut, out()); }), ConversionError::loadFailed(cut));
        EXPECT_EQ(conversionErrorOf([&] {
                      PDFProcessor::mergeImagesToPDF({good, cut}, out());
                  }),
                  ConversionError::loadFailed(cut));
        EXPECT_TRUE(entryNamesIn(out()).empty());
        // The uncut file converts, so the refusal comes from the cut alone.
        PDFProcessor::imageToPDF(whole, out());
        EXPECT_EQ(entryNamesIn(out()).size(), 1u) << "the whole file goes in";
        fs::remove_all(out());
        fs::create_directories(out());
    }
}

TEST_F(PDFProcessorTest, ImageThatCannotBeDecodedWhileWritingLeavesNoFile)
{
    const auto png = image("gone.png", solidImage(10, 10, red));
    QPDF pdf;
    pdf.emptyPDF();
    // The page is added while the file exists, and deleting the file afterwards makes the later
    // write fail, so the picture is read only when the document is written.
    ImagePageBuilder pages(pdf);
    pages.append(png);
    fs::remove(png);
    const auto output = out() / "result.pdf";
    // The write reports the output path, the builder names the image it could not read, and no
    // partial result.pdf remains.
    EXPECT_EQ(conversionErrorOf([&] { QpdfFiles::write(pdf, output); }), QpdfFiles::writeFailed(output));
    EXPECT_EQ(pages.failedImage(), png);
    EXPECT_TRUE(entryNamesIn(out()).empty());
}

TEST_F(PDFProcessorTest, MergedDocumentsKeepOrderAndPages)
{
    const auto first = textPdf("first.pdf", {{100, 100, "one"}, {200, 100, "two"}});
    const auto second = textPdf("second.pdf", {{300, 100, "three"}});
    // The same document may appear twice, and pages follow the list order: second's page, first's
    // two, then second's page again.
    PDFProcessor::mergePDFs({second, first, second}, out());
    EXPECT_EQ(pageSizes(onlyEntry(out())),
              (std::vector<std::pair<double, double>>{{300, 100}, {100, 100}, {200, 100}, {300, 100}}));
}

TEST_F(PDFProcessorTest, MergedDocumentTakesTheNewestInputVersion)
{
    const auto older = textPdf("older.pdf", {{100, 100, "one"}});
    const auto newer = in() / "newer.pdf";
    {
        QPDF pdf;
        pdf.processFile(textPdf("plain.pdf", {{100, 100, "two"}}).c_str());
        QPDFWriter writer(pdf, newer.c_str());
        // Only this input is raised to 1.7; the other keeps the version writeTextPdf gives it.
        writer.setMinimumPDFVersion("1.7");
        writer.write();
    }
    PDFProcessor::mergePDFs({older, newer}, out());
    QPDF merged;
    merged.processFile(onlyEntry(out()).c_str());
    EXPECT_EQ(merged.getPDFVersion(), "1.7");
}

TEST_F(PDFProcessorTest, MergedDocumentsKeepTheirFormFields)
{
    const auto first = in() / "first.pdf";
    const auto second = in() / "second.pdf";
    // Both forms use the field name "name". The merge must keep both fields with their values, not
    // let one replace the other.
    writeFormPdf(first, "name", "Ada");
    writeFormPdf(second, "name", "Grace");
    PDFProcessor::mergePDFs({first, second}, out());

    QPDF merged;
    merged.processFile(onlyEntry(out()).c_str());
    QPDFAcroFormDocumentHelper forms(merged);
    std::vector<std::string> values;
    for (auto& field : forms.getFormFields())
        values.push_back(field.getValueAsString());
    // Sorted because the order of fields in the merged form is not checked.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<std::string>{"Ada", "Grace"}));
}

TEST_F(PDFProcessorTest, ManyDocumentsMergeWithFewFileDescriptors)
{
    std::vector<fs::path> urls;
    // Widths of 10 plus the index tell the pages apart, so a last page 269 points wide shows the
    // order held through all 260.
    for (int i = 0; i < 260; ++i)
        urls.push_back(textPdf("part" + std::to_string(i) + ".pdf", {{10.0 + i, 10, "p"}}));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // With at most 128 open descriptors, the merge cannot keep all 260 inputs open at once.
    low.rlim_cur = 128;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    try {
        PDFProcessor::mergePDFs(urls, out());
    } catch (...) {
        setrlimit(RLIMIT_NOFILE, &saved);
        throw;
    }
    setrlimit(RLIMIT_NOFILE, &saved);
    const auto sizes = pageSizes(onlyEntry(out()));
    ASSERT_EQ(sizes.size(), urls.size());
    EXPECT_EQ(sizes.back().first, 10.0 + 259);
}

TEST_F(PDFProcessorTest, MergeFailsOnALockedOrUnreadableInput)
{
    const auto open = textPdf("open.pdf", {{100, 100, "one"}});
    const Encryption encryption{"secret", "secret"};
    const auto locked = textPdf("locked.pdf", {{100, 100, "two"}}, &encryption);
    const auto junk = in() / "junk.pdf";
    // A header with no objects.
    std::ofstream(junk) << "%PDF-1.4 nothing else";

    // Each failing merge names the input that failed, and out() stays empty after both.
    EXPECT_EQ(conversionErrorOf([&] { PDFProcessor::mergePDFs({open, locked}, out()); }), ConversionError::loadFailed(locked));
    EXPECT_EQ(conversionErrorOf([&] { PDFProcessor::mergePDFs({open, junk}, out()); }), ConversionError::loadFailed(junk));
    EXPECT_TRUE(entryNamesIn(out()).empty());
}

TEST_F(PDFProcessorTest, NothingToPutInAPdfIsAFailure)
{
    EXPECT_EQ(conversionErrorOf([&] { PDFProcessor::mergeImagesToPDF({}, out()); }).kind(), ConversionError::Kind::exportFailed);
    EXPECT_TRUE(entryNamesIn(out()).empty());
}

// A sound document whose page tree holds no page (poppler refuses to open one): drawing
// it writes nothing and is done; the other actions say what is the matter.
TEST_F(PDFProcessorTest, DocumentWithoutPagesSaysSo)
{
    // An empty page list makes a document with no pages.
    const auto empty = textPdf("empty.pdf", {});
    // Drawing returns without throwing and writes nothing.
    PDFProcessor::pdfToImages(empty, out());
    // lockPDF and unlockPDF take the same arguments, so both run through one loop with the
    // password "pw".
    for (const auto& operation : {PDFProcessor::lockPDF, PDFProcessor::unlockPDF}) {
        const auto error = conversionErrorOf([&] { operation(empty, "pw", out()); });
        EXPECT_EQ(error, ConversionError::noPages());
        EXPECT_EQ(error.errorDescription(), "This PDF has no pages");
    }
    EXPECT_EQ(conversionErrorOf([&] { PDFProcessor::mergePDFs({empty, empty}, out()); }), ConversionError::noPages());
    // Text extraction reports no text rather than no pages.
    EXPECT_EQ(conversionErrorOf([&] { PDFProcessor::extractText(empty, out()); }), ConversionError::noTextContent());
    EXPECT_TRUE(entryNamesIn(out()).empty());
}

TEST_F(PDFProcessorTest, LockedCopyNeedsThePasswordAndUnlocksWithIt)
{
    const auto plain = textPdf("report.pdf", {{100, 100, "one"}, {100, 100, "two"}});
    PDFProcessor::lockPDF(plain, "s3cret", out());
    const fs::path locked = onlyEntry(out());
    // The locked copy is named from the input stem plus "_locked" and a hex part. Unlocking
    // appends "_unlocked" and another hex part to that whole stem.
    EXPECT_TRUE(std::regex_match(locked.filename().string(), std::regex("report_locked_[0-9a-f]{8}\\.pdf")));
    EXPECT_TRUE(needsPassword(locked));
    {
        QPDF pdf;
        // One password opens it as both owner and user, so both passwords are the given one.
        pdf.processFile(locked.c_str(), "s3cret");
        EXPECT_TRUE(pdf.ownerPasswordMatched());
        EXPECT_TRUE(pdf.userPasswordMatched());
        EXPECT_EQ(pdf.getEncryptionKey().size(), 32u); // AES-256
    }

    fs::create_directories(dir_ / "unlocked");
    PDFProcessor::unlockPDF(locked, "s3cret", dir_ / "unlocked");
    const fs::path unlocked = onlyEntry(dir_ / "unlocked");
    EXPECT_TRUE(
        std::regex_match(unlocked.filename().string(), std::regex("report_locked_[0-9a-f]{8}_unlocked_[0-9a-f]{8}\\.pdf")));
    EXPECT_FALSE(needsPassword(unlocked));
    QPDF copy;
    copy.processFile(unlocked.c_str());
    EXPECT_FALSE(copy.isEncrypted());
    EXPECT_EQ(copy.getAllPages().size(), 2u);
}

// Readers use the first 127 bytes of a password; password managers make longer ones.
TEST_F(PDFProcessorTest, LockedCopyOpensWithItsPasswordWhateverItsLength)
{
    // 100 copies of the two-byte "é" make 200 bytes. Byte 127 is the first byte of the 64th copy,
    // so a cut at 127 bytes splits a character.
    std::string accented;
    for (int i = 0; i < 100; ++i)
        accented += "\u00E9";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"short", "s3cret"},
        {"127 bytes", std::string(127, 'p')},
        {"128 bytes", std::string(127, 'p') + "q"},
        {"200 bytes", std::string(200, 'x')},
        {"200 bytes, the 127th inside a character", accented},
    };
    const auto plain = textPdf("report.pdf", {{100, 100, "one"}});
    for (const auto& [name, password] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(out());
        fs::create_directories(out() / "locked");
        fs::create_directories(out() / "unlocked");
        PDFProcessor::lockPDF(plain, password, out() / "locked");
        const auto locked = onlyEntry(out() / "locked");
        ASSERT_FALSE(locked.empty());
        EXPECT_TRUE(needsPassword(locked));
        // qpdf's command line must open and check the file with the full password.
        EXPECT_TRUE(runProcess("/usr/bin/qpdf", {"--password=" + password, "--check", locked.string()}).succeeded());
        EXPECT_TRUE(pdfOpensWithPassword(locked, password)) << "the unlock row's check";
        // A prefix of the password must not open it.
        EXPECT_FALSE(pdfOpensWithPassword(locked, "s3cre"));
        PDFProcessor::unlockPDF(locked, password, out() / "unlocked");
        EXPECT_FALSE(needsPassword(onlyEntry(out() / "unlocked")));
    }
}

TEST_F(PDFProcessorTest, LockedCopyIsOpenedAgainWithExactlyThePasswordGiven)
{
    QPDF pdf;
    pdf.processFile(textPdf("plain.pdf", {{100, 100, "one"}}).c_str());
    // Builds a writer setup that encrypts with R6, setting both passwords to the given one and
    // granting every permission.
    const auto lockedWith = [](std::string password) {
        return [password](QPDFWriter& writer) {
            writer.setR6EncryptionParameters(password.c_str(), password.c_str(), true, true, true, true, true, true,
                                             qpdf_r3p_full, true);
        };
    };
    const auto output = out() / "locked.pdf";
    // The last argument is the password the written file is checked against. A file encrypted with
    // another password fails the write, and nothing is left.
    EXPECT_EQ(conversionErrorOf([&] { QpdfFiles::write(pdf, output, lockedWith("written"), "given"); }),
              QpdfFiles::writeFailed(output));
    EXPECT_TRUE(entryNamesIn(out()).empty());
    QpdfFiles::write(pdf, output, lockedWith("given"), "given");
    EXPECT_TRUE(needsPassword(output));
}

TEST_F(PDFProcessorTest, LockingAProtectedDocumentSaysItIsProtected)
{
    const Encryption passwords{"reader", "owner"};
    const auto locked = textPdf("locked.pdf", {{100, 100, "x"}}, &passwords);
    // A document with a user password is refused for locking.
    const auto error = conversionErrorOf([&] { PDFProcessor::lockPDF(locked, "new", out()); });
    EXPECT_EQ(error, ConversionError::alreadyProtected());
    EXPECT_EQ(error.errorDescription(), "This PDF is already password-protected");
    EXPECT_TRUE(entryNamesIn(out()).empty());

    // Only an owner password: anyone opens it, and it takes the new password.
    const Encryption ownerOnly{"", "owner"};
    PDFProcessor::lockPDF(textPdf("restricted.pdf", {{100, 100, "x"}}, &ownerOnly), "new", out());
    EXPECT_TRUE(needsPassword(onlyEntry(out())));
}

TEST_F(PDFProcessorTest, UnlockAcceptsTheUserOrTheOwnerPassword)
{
    const Encryption encryption{"reader", "owner"};
    const auto locked = textPdf("two.pdf", {{100, 100, "x"}}, &encryption);
    // Either password unlocks.
    for (const std::string password : {"reader", "owner"}) {
        fs::remove_all(out());
        fs::create_directories(out());
        PDFProcessor::unlockPDF(locked, password, out());
        EXPECT_FALSE(needsPassword(onlyEntry(out()))) << password;
    }
}

TEST_F(PDFProcessorTest, UnlockRefusesAWrongPassword)
{
    const Encryption encryption{"right", "right"};
    const auto locked = textPdf("doc.pdf", {{100, 100, "x"}}, &encryption);
    // The empty password is refused too, since this document's user password is "right".
    for (const std::string password : {"wrong", ""}) {
        const auto error = conversionErrorOf([&] { PDFProcessor::unlockPDF(locked, password, out()); });
        EXPECT_EQ(error, ConversionError::incorrectPassword()) << password;
        EXPECT_EQ(error.errorDescription(), "Incorrect password");
    }
    EXPECT_TRUE(entryNamesIn(out()).empty());
}

TEST_F(PDFProcessorTest, UnlockingAnOpenDocumentCopiesIt)
{
    const auto plain = textPdf("open.pdf", {{100, 100, "x"}});
    // An unencrypted document is copied whatever password is given, with "_unlocked" in its name.
    PDFProcessor::unlockPDF(plain, "anything", out());
    const fs::path copy = onlyEntry(out());
    EXPECT_TRUE(std::regex_match(copy.filename().string(), std::regex("open_unlocked_[0-9a-f]{8}\\.pdf")));
    EXPECT_EQ(pageSizes(copy).size(), 1u);
}

TEST_F(PDFProcessorTest, LockingWithAnEmptyPasswordIsRefused)
{
    const auto plain = textPdf("open.pdf", {{100, 100, "x"}});
    // An empty password counts as an encryption failure and writes nothing.
    EXPECT_EQ(conversionErrorOf([&] { PDFProcessor::lockPDF(plain, "", out()); }), ConversionError::encryptionFailed());
    EXPECT_TRUE(entryNamesIn(out()).empty());
}

TEST_F(PDFProcessorTest, ExtractsTextInPageOrder)
{
    // The middle page is empty, and the output must hold no form-feed character at all.
    const auto pdf = textPdf("letter.pdf", {{300, 100, "Hello there"}, {300, 100, ""}, {300, 100, "Second page"}});
    PDFProcessor::extractText(pdf, out());
    const fs::path text = onlyEntry(out());
    EXPECT_TRUE(std::regex_match(text.filename().string(), std::regex("letter_[0-9a-f]{8}\\.txt")));
    const std::string content = readFile(text);
    const auto hello = content.find("Hello there");
    const auto second = content.find("Second page");
    ASSERT_NE(hello, std::string::npos) << content;
    ASSERT_NE(second, std::string::npos) << content;
    EXPECT_LT(hello, second);
    EXPECT_EQ(content.find('\f'), std::string::npos);
}

// Pages are read on several threads; the early pages carry the most text, so they tend
// to be finished last.
TEST_F(PDFProcessorTest, TextOfManyPagesKeepsPageOrder)
{
    constexpr int pages = 64;
    std::vector<TextPage> document;
    for (int page = 1; page <= pages; ++page) {
        // The trailing "x" keeps "Page1" from matching inside "Page10". Page p gets (64 - p) * 4
        // filler words: 252 for page 1 and none for page 64.
        std::string text = "Page" + std::to_string(page) + "x";
        for (int word = 0; word < (pages - page) * 4; ++word)
            text += " filler";
        document.push_back({612, 792, text});
    }
    PDFProcessor::extractText(textPdf("long.pdf", document), out());
    const std::string content = readFile(onlyEntry(out()));
    std::size_t previous = 0;
    for (int page = 1; page <= pages; ++page) {
        const std::size_t at = content.find("Page" + std::to_string(page) + "x");
        ASSERT_NE(at, std::string::npos) << page;
        // Each marker must come no earlier than the previous one.
        EXPECT_GE(at, previous) << page;
        previous = at;
    }
}

TEST_F(PDFProcessorTest, DocumentWithoutTextHasNoTextContent)
{
    // The image PDF goes into in(), so out() holds only what extractText writes.
    PDFProcessor::imageToPDF(image("scan.png", solidImage(50, 50, red)), in());
    fs::path scanned;
    // in() also holds scan.png, so the PDF is found by its extension.
    for (const auto& name : entryNamesIn(in()))
        if (name.ends_with(".pdf"))
            scanned = in() / name;
    ASSERT_FALSE(scanned.empty());
    const auto error = conversionErrorOf([&] { PDFProcessor::extractText(scanned, out()); });
    EXPECT_EQ(error, ConversionError::noTextContent());
    EXPECT_EQ(error.errorDescription(), "No text content found in this file");
    EXPECT_TRUE(entryNamesIn(out()).empty());
}

TEST_F(PDFProcessorTest, TextFileIsCopiedWhenItIsUtf8)
{
    const auto notes = in() / "notes.md";
    // A .md file that is valid UTF-8 is copied byte for byte.
    std::ofstream(notes, std::ios::binary) << "Caf\xC3\xA9 list\n- one\n";
    PDFProcessor::extractText(notes, out());
    EXPECT_EQ(readFile(onlyEntry(out())), "Caf\xC3\xA9 list\n- one\n");

    fs::remove_all(out());
    fs::create_directories(out());
    const auto binary = in() / "blob.dat";
    // The NUL is streamed as a char because a string literal would end at it. The bytes 0xFF and
    // 0xFE make the text invalid UTF-8.
    std::ofstream(binary, std::ios::binary) << "ab\xFF\xFE" << '\0' << "cd";
    EXPECT_EQ(conversionErrorOf([&] { PDFProcessor::extractText(binary, out()); }), ConversionError::noTextContent());
    EXPECT_TRUE(entryNamesIn(out()).empty());
}

TEST_F(PDFProcessorTest, TextFileIsCopiedWithItsByteOrderMark)
{
    const auto notes = in() / "bom.txt";
    // The UTF-8 byte order mark stays at the start.
    std::ofstream(notes, std::ios::binary) << "\xEF\xBB\xBFtext\n";
    PDFProcessor::extractText(notes, out());
    EXPECT_EQ(readFile(onlyEntry(out())), "\xEF\xBB\xBFtext\n");
}

TEST_F(PDFProcessorTest, UnreadableTextFileHasNoTextContent)
{
    // A missing file and a folder, the input folder itself, both count as having no text.
    for (const auto& unreadable : {in() / "missing.txt", in()}) {
        EXPECT_EQ(conversionErrorOf([&] { PDFProcessor::extractText(unreadable, out()); }), ConversionError::noTextContent())
            << unreadable;
        EXPECT_TRUE(entryNamesIn(out()).empty());
    }
}

TEST(PdfPageRenderer, HugePagesAreDrawnWithinThePixelLimit)
{
    struct Case {
        double width;
        double height;
        double expectedScale;
    };
    // Ordinary pages draw at scale 2. For a 14400-point square, the scale makes width times height
    // in pixels equal maxPixels. A zero-size page still gets 2.0.
    const std::vector<Case> cases = {
        {612, 792, 2.0},
        {14400, 14400, std::sqrt(PdfPageRenderer::maxPixels / (14400.0 * 14400.0))},
        {0, 0, 2.0},
    };
    for (const auto& c : cases) {
        const double scale = PdfPageRenderer::renderScale(c.width, c.height);
        EXPECT_NEAR(scale, c.expectedScale, 1e-9);
        // The small allowance covers floating-point rounding of the product.
        EXPECT_LE(c.width * scale * c.height * scale, PdfPageRenderer::maxPixels * 1.0001);
    }
}

TEST_F(PDFProcessorTest, LockedDocumentCannotBeDrawnOrRead)
{
    const Encryption encryption{"pw", "pw"};
    const auto locked = textPdf("locked.pdf", {{100, 100, "x"}}, &encryption);
    // Without the password, drawing and reading both fail to load.
    EXPECT_EQ(conversionErrorOf([&] { PDFProcessor::pdfToImages(locked, out()); }), ConversionError::loadFailed(locked));
    EXPECT_EQ(conversionErrorOf([&] { PDFProcessor::extractText(locked, out()); }), ConversionError::loadFailed(locked));
    EXPECT_TRUE(entryNamesIn(out()).empty());
}

namespace {

// Damaged documents qpdf opens, by repairing them, but cannot write with a page.
const std::vector<std::pair<std::string, std::string>> damagedDocuments = {
    {"null-page-tree.pdf", "%PDF-1.4\n"
                           "1 0 obj <</Type/Catalog/Pages null>> endobj\n"
                           "2 0 obj <</Type/Pages/Kids[3 0 R]/Count 1>> endobj\n"
                           "3 0 obj <</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>> endobj\n"
                           "trailer <</Root 1 0 R>>\n%%EOF\n"},
    {"direct-trailer.pdf", "%PDF-1.4\ntrailer <</Root <</Type/Catalog/Pages null>> >>\n%%EOF\n"},
};

} // namespace

TEST_F(PDFProcessorTest, DamagedDocumentIsNeverWrittenWithoutPages)
{
    // Each damaged file goes through both lock and unlock. Each must fail as an export failure and
    // leave out() empty.
    for (const auto& [name, bytes] : damagedDocuments) {
        SCOPED_TRACE(name);
        const auto damaged = in() / name;
        std::ofstream(damaged, std::ios::binary) << bytes;
        for (const auto& operation : {PDFProcessor::lockPDF, PDFProcessor::unlockPDF}) {
            const auto error = conversionErrorOf([&] { operation(damaged, "pw", out()); });
            EXPECT_EQ(error.kind(), ConversionError::Kind::exportFailed);
            EXPECT_EQ(error.errorDescription(), "Could not save the converted file");
            EXPECT_TRUE(entryNamesIn(out()).empty());
        }
    }
}

namespace {

// The first page's text as poppler, the reader behind most viewers here, reads it; none
// when poppler cannot open the file with `password`.
std::optional<std::string> popplerText(const fs::path& file, const std::string& password = "")
{
    // The password is passed as both owner and user password, so either kind opens the file.
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(file.string(), password, password));
    // A file that did not load, stays locked or has no pages gives no text.
    if (!document || document->is_locked() || document->pages() < 1)
        return std::nullopt;
    const std::unique_ptr<poppler::page> page(document->create_page(0));
    const auto text = page->text().to_utf8();
    std::string trimmed(text.begin(), text.end());
    // Trailing spaces, newlines and form feeds are dropped. Text made only of them becomes empty,
    // since npos plus one is 0.
    trimmed.erase(trimmed.find_last_not_of(" \n\f") + 1);
    return trimmed;
}

// A document whose cross-reference table is not where "startxref" says: qpdf repairs it
// on reading and writes it whole.
std::string withWrongStartxref(const fs::path& sound)
{
    std::string bytes = readFile(sound);
    // Finds the last "startxref" line; 10 is the length of "startxref\n". The offset up to the
    // next newline is then replaced with 12.
    const auto at = bytes.rfind("startxref\n");
    const auto end = bytes.find('\n', at + 10);
    bytes.replace(at + 10, end - (at + 10), "12");
    return bytes;
}

// A trailer holding the catalog itself: qpdf writes it with a trailer poppler refuses.
const std::string directRoot = "%PDF-1.4\n"
                               "1 0 obj <</Type/Pages/Kids[2 0 R]/Count 1>> endobj\n"
                               "2 0 obj <</Type/Page/Parent 1 0 R/MediaBox[0 0 200 100]/Contents 3 0 R"
                               "/Resources<</Font<</F1 4 0 R>>>> >> endobj\n"
                               "3 0 obj <</Length 36>> stream\nBT /F1 12 Tf 20 20 Td (kept) Tj ET\nendstream endobj\n"
                               "4 0 obj <</Type/Font/Subtype/Type1/BaseFont/Helvetica>> endobj\n"
                               "trailer <</Root <</Type/Catalog/Pages 1 0 R>> >>\n%%EOF\n";

} // namespace

// Damaged documents qpdf repairs: the copies open in poppler as in qpdf, the locked one
// only with its password.
TEST_F(PDFProcessorTest, RepairedDocumentsAreWrittenSoViewersOpenThem)
{
    const auto sound = textPdf("sound.pdf", {{200, 100, "kept"}});
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"wrong-startxref.pdf", withWrongStartxref(sound)},
        {"direct-root.pdf", directRoot},
    };
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        const auto input = in() / name;
        std::ofstream(input, std::ios::binary) << bytes;

        fs::remove_all(out());
        fs::create_directories(out() / "locked");
        fs::create_directories(out() / "unlocked");
        PDFProcessor::lockPDF(input, "pw", out() / "locked");
        const auto locked = onlyEntry(out() / "locked");
        ASSERT_FALSE(locked.empty());
        // The locked copy shows its text and its 200 by 100 page when opened with "pw", and no
        // text without it.
        EXPECT_EQ(popplerText(locked, "pw").value_or("none"), "kept");
        EXPECT_EQ(pageSizes(locked, "pw"), (std::vector<std::pair<double, double>>{{200, 100}}));
        EXPECT_EQ(popplerText(locked), std::nullopt);
        EXPECT_TRUE(needsPassword(locked));

        // The damaged original has no password, so it is unlocked with an empty one, and the copy
        // must open in poppler.
        PDFProcessor::unlockPDF(input, "", out() / "unlocked");
        const auto unlocked = onlyEntry(out() / "unlocked");
        ASSERT_FALSE(unlocked.empty());
        EXPECT_EQ(popplerText(unlocked).value_or("none"), "kept");
        EXPECT_EQ(pageSizes(unlocked), (std::vector<std::pair<double, double>>{{200, 100}}));
    }
}

TEST_F(PDFProcessorTest, UnlockKeepsTheWholeDocumentWhenItCan)
{
    const auto plain = textPdf("plain.pdf", {{100, 100, "one"}, {100, 100, "two"}});
    const auto marked = in() / "marked.pdf";
    {
        QPDF pdf;
        pdf.processFile(plain.c_str());
        // Adds an outline dictionary to the catalog, which a copy of the pages alone would lose.
        auto outline = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 0 >>"));
        pdf.getRoot().replaceKey("/Outlines", outline);
        QPDFWriter writer(pdf, marked.c_str());
        writer.write();
    }
    PDFProcessor::unlockPDF(marked, "", out());
    QPDF unlocked;
    unlocked.processFile(onlyEntry(out()).c_str());
    // The catalog's /Outlines survives unlocking, along with both pages.
    EXPECT_TRUE(unlocked.getRoot().hasKey("/Outlines"));
    EXPECT_EQ(unlocked.getAllPages().size(), 2u);
}
