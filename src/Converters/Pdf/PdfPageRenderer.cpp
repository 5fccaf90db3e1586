/*
 * Draws PDF pages with poppler and encodes them as PNG with libvips. renderScale gives the drawing
 * scale used by both render and memoryFor, so the memory estimated for a page matches the bitmap
 * actually drawn. renderPng draws at that scale, then encodes, turning a failed drawing or
 * encoding into an empty Png.
 */
#include "Converters/Pdf/PdfPageRenderer.h"

#include "Converters/Image/ImageReader.h"
#include "Platform/VipsStartup.h"

#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <vips/vips8>

#include <bit>
#include <cmath>
#include <memory>

namespace vantory::PdfPageRenderer {

namespace {

using vips::VImage;

constexpr double pointsPerInch = 72;
// Adaptive row filters with a light zlib level: files near the size of a full
// compression for a fraction of its time.
constexpr int pngCompression = 3;

poppler::rectf visibleArea(const poppler::page& page)
{
    return page.page_rect(poppler::crop_box);
}

poppler::image render(const poppler::page& page)
{
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    // Opaque white paper means transparent areas come out white, so the alpha byte can be dropped
    // when encoding.
    renderer.set_paper_color(0xffffffff);
    renderer.set_image_format(poppler::image::format_argb32);
    const poppler::rectf box = visibleArea(page);
    // A 612 by 792 point page gets scale 2, so 144 dpi and a bitmap of 1224 by 1584 pixels.
    const double dpi = pointsPerInch * renderScale(box.width(), box.height());
    return renderer.render_page(&page, dpi, dpi);
}

// Poppler's ARGB32 is one native-endian word per pixel: B, G, R, A in memory here.
static_assert(std::endian::native == std::endian::little);

PdfPageRenderer::Png encodePng(const poppler::image& image)
{
    ensureVipsStarted();
    const size_t size = static_cast<size_t>(image.bytes_per_row()) * static_cast<size_t>(image.height());
    // Rows may be padded, so the image is made bytes_per_row / 4 pixels wide and cropped to the
    // real width below.
    VImage bgra = VImage::new_from_memory(const_cast<char*>(image.const_data()), size, image.bytes_per_row() / 4, image.height(),
                                          4, VIPS_FORMAT_UCHAR);
    // In the little-endian BGRA words bands 2, 1 and 0 are R, G and B; the alpha band 3 is left
    // out.
    VImage rgb = VImage::bandjoin(std::vector<VImage>{bgra.extract_band(2), bgra.extract_band(1), bgra.extract_band(0)});
    rgb = rgb.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    if (image.bytes_per_row() / 4 != image.width())
        rgb = rgb.crop(0, 0, image.width(), image.height());
    void* buffer = nullptr;
    PdfPageRenderer::Png png;
    rgb.write_to_buffer(
        ".png", &buffer, &png.size,
        VImage::option()->set("compression", pngCompression)->set("filter", VIPS_FOREIGN_PNG_FILTER_ALL)->set("strip", true));
    // From here the buffer is owned by png and freed through ImageReader::FreeWithGlib.
    png.bytes.reset(buffer);
    return png;
}

} // namespace

double renderScale(double widthPoints, double heightPoints)
{
    const double area = std::abs(widthPoints * heightPoints);
    // A zero or NaN area fails this test and keeps the full scale instead of dividing by zero.
    if (!(area > 0))
        return scale;
    // Huge pages shrink to keep maxPixels: 14400 by 14400 points is 207360000 square points, so
    // the scale is sqrt(64000000 / 207360000), about 0.556.
    return std::min(scale, std::sqrt(maxPixels / area));
}

std::uint64_t memoryFor(const poppler::page& page)
{
    const poppler::rectf box = visibleArea(page);
    const double pageScale = renderScale(box.width(), box.height());
    // Sides are rounded up as a bitmap's pixel count is: a 612 by 792 page gives 1224 × 1584
    // pixels × 10 bytes = 19388160 bytes.
    const double pixels = std::ceil(std::abs(box.width()) * pageScale) * std::ceil(std::abs(box.height()) * pageScale);
    return static_cast<std::uint64_t>(pixels * bytesPerPixel);
}

Png renderPng(const poppler::page& page)
{
    const poppler::image image = render(page);
    // A failed or empty drawing yields an empty Png rather than an exception.
    if (!image.is_valid() || image.width() <= 0 || image.height() <= 0)
        return {};
    try {
        return encodePng(image);
    } catch (const vips::VError&) {
        // The libvips error buffer is cleared so this message does not show up with a later error.
        vips_error_clear();
        return {};
    }
}

} // namespace vantory::PdfPageRenderer
