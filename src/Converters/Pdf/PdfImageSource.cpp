/*
 * Turns an image file into what a PDF page needs. describe reads the header into a Layout that
 * settles bands, alpha, orientation, profile and whether the file's own bytes can be embedded as
 * JPEG. decodeBands loads the file again, converts it as that Layout says and streams the chosen
 * bands row by row to a sink. requireWholeJpeg decodes a JPEG at reduced size only to prove it is
 * complete. All pixel reading goes through forEachRow, which computes one strip of rows at a time
 * on the calling thread.
 */
#include "Converters/Pdf/PdfImageSource.h"

#include "Converters/Image/ImagePreparation.h"
#include "Converters/Image/ImageReader.h"
#include "Converters/Pdf/PicturePageSize.h"

#include <vips/vips8>

#include <algorithm>
#include <memory>

namespace vantory::PdfImageSource {

namespace {

using vips::VImage;

constexpr std::size_t stripBytes = 4 << 20;
// A JPEG is checked at an eighth of its size: the decoder still reads every block of the
// file, but computes little of each.
constexpr int jpegCheckShrink = 8;

struct Unref {
    void operator()(VipsRegion* region) const { g_object_unref(region); }
};

// Hands `sink` every row of `image`, top to bottom, computed on this thread as the decoder
// reads the file: a failure comes back here, and only a strip is held at a time.
void forEachRow(const VImage& image, const Sink& sink)
{
    const auto rowBytes = static_cast<std::size_t>(VIPS_IMAGE_SIZEOF_LINE(image.get_image()));
    // A 4000-pixel RGB row is 12000 bytes, giving 4194304 / 12000 = 349 rows, clamped to 256; a
    // row longer than the strip size still gets 1.
    const int rowsAtATime = static_cast<int>(std::clamp<std::size_t>(stripBytes / rowBytes, 1, 256));
    // Unref releases the region when the function leaves, including when a strip fails.
    const std::unique_ptr<VipsRegion, Unref> region(vips_region_new(image.get_image()));
    for (int top = 0; top < image.height(); top += rowsAtATime) {
        // The last strip is cut to the rows left: a height of 1000 read 256 rows at a time ends
        // with a strip of 232.
        const VipsRect strip{0, top, image.width(), std::min(rowsAtATime, image.height() - top)};
        // Preparing the region is what makes libvips compute the strip; its failure comes back as
        // a nonzero return, turned into an exception here.
        if (vips_region_prepare(region.get(), &strip) != 0)
            throw vips::VError();
        for (int y = strip.top; y < strip.top + strip.height; ++y)
            sink(reinterpret_cast<const std::uint8_t*>(VIPS_REGION_ADDR(region.get(), 0, y)), rowBytes);
    }
}

int orientation(const VImage& image)
{
    if (image.get_typeof(VIPS_META_ORIENTATION) == 0)
        return 1;
    const int value = image.get_int(VIPS_META_ORIENTATION);
    // Values outside the EXIF range 1..8 are treated as no turn.
    return value >= 1 && value <= 8 ? value : 1;
}

bool isPlain(const VImage& image, int colourBands)
{
    if (image.format() != VIPS_FORMAT_UCHAR)
        return false;
    // Plain means the pixels can go out as they are: 8-bit values already interpreted as sRGB or
    // B_W for the band count.
    return (colourBands == 3 && image.interpretation() == VIPS_INTERPRETATION_sRGB)
           || (colourBands == 1 && image.interpretation() == VIPS_INTERPRETATION_B_W);
}

bool hasProfile(const VImage& image)
{
    return image.get_typeof(VIPS_META_ICC_NAME) != 0;
}

// The embedded profile when it describes the image's own colour model.
std::string iccProfile(const VImage& image, int colourBands)
{
    if (!hasProfile(image))
        return {};
    size_t length = 0;
    const auto* data = static_cast<const char*>(image.get_blob(VIPS_META_ICC_NAME, &length));
    constexpr size_t headerLength = 128;
    if (data == nullptr || length < headerLength)
        return {};
    // Bytes 16 to 19 of an ICC header name the profile's colour space; a profile for another
    // model, such as CMYK on an RGB image, is dropped.
    const std::string model(data + 16, 4);
    if ((colourBands == 3 && model == "RGB ") || (colourBands == 1 && model == "GRAY"))
        return std::string(data, length);
    return {};
}

bool isJpeg(const VImage& image)
{
    return std::string(image.get_string("vips-loader")).starts_with("jpegload");
}

int targetColourBands(const VImage& image)
{
    const int colour = image.bands() - (image.has_alpha() ? 1 : 0);
    // One or two colour bands become grey unless the image is CMYK; everything else becomes RGB.
    return colour <= 2 && image.interpretation() != VIPS_INTERPRETATION_CMYK ? 1 : 3;
}

// The image in 8-bit sRGB or grey, with at most one alpha band last. Colours go through
// the embedded profile, as for every other target.
VImage converted(const VImage& image, const Layout& layout)
{
    VImage result = image;
    if (layout.needsColourConversion) {
        if (hasProfile(result))
            result = ImagePreparation::inSrgb(result);
        result = result.colourspace(layout.colourBands == 1 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB);
        // 16-bit or float results are cast down to the 8 bits the Layout promises.
        if (result.format() != VIPS_FORMAT_UCHAR)
            result = result.cast(VIPS_FORMAT_UCHAR);
    }
    const int wanted = layout.colourBands + (layout.hasAlpha ? 1 : 0);
    if (result.bands() == wanted)
        return result;
    // Bands beyond the colour ones and a last alpha are dropped: with 5 bands, alpha and 3 colour
    // bands, bands 0 to 2 are kept and band 4 is joined as alpha.
    VImage colour = result.extract_band(0, VImage::option()->set("n", layout.colourBands));
    return layout.hasAlpha ? colour.bandjoin(result.extract_band(result.bands() - 1)) : colour;
}

} // namespace

Layout describe(const std::filesystem::path& url)
{
    const VImage image = ImageReader::load(url, {});
    Layout layout;
    layout.width = image.width();
    layout.height = image.height();
    const PicturePageSize::Points page = PicturePageSize::of(image, url);
    layout.widthPoints = page.width;
    layout.heightPoints = page.height;
    layout.orientation = orientation(image);
    layout.hasAlpha = image.has_alpha();
    layout.colourBands = targetColourBands(image);
    const int colourBands = image.bands() - (layout.hasAlpha ? 1 : 0);
    // Conversion is needed when the band count changes or the pixels are not already 8-bit sRGB or
    // grey, for example a 16-bit sRGB file or a CMYK one.
    layout.needsColourConversion = colourBands != layout.colourBands || !isPlain(image, colourBands);
    // Only an unconverted JPEG without alpha can be handed to the viewer as its own bytes.
    layout.embedFileAsJpeg = isJpeg(image) && !layout.hasAlpha && !layout.needsColourConversion;
    // A profile is kept only when the pixels pass through unconverted.
    if (!layout.needsColourConversion)
        layout.iccProfile = iccProfile(image, layout.colourBands);
    return layout;
}

void decodeBands(const std::filesystem::path& url, const Layout& layout, int first, int count, const Sink& sink)
{
    VImage image = converted(ImageReader::load(url, {}), layout);
    // The file is loaded a second time; a size different from what describe saw means the Layout
    // no longer fits the pixels.
    if (image.width() != layout.width || image.height() != layout.height)
        throw vips::VError("the image changed while it was being read");
    // With count equal to the band total whole pixels are sent; otherwise bands first to first +
    // count - 1 are cut out, such as first 3 and count 1 for the alpha of an RGBA image.
    if (count != image.bands())
        image = image.extract_band(first, VImage::option()->set("n", count));
    forEachRow(image, sink);
}

void requireWholeJpeg(const std::filesystem::path& url)
{
    const vips::VSource source = vips::VSource::new_from_file(url.c_str());
    // Shrink keeps each block's work small, sequential access reads the file once from the start,
    // and failing on truncation turns a short file into an error.
    const VImage image = VImage::jpegload_source(source, VImage::option()
                                                             ->set("shrink", jpegCheckShrink)
                                                             ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                                             ->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
    // The rows are discarded; pulling them through forEachRow is what forces every block of the
    // file to be decoded.
    forEachRow(image, [](const std::uint8_t*, std::size_t) {});
}

} // namespace vantory::PdfImageSource
