/*
 * Writes a prepared picture in one of the program's output formats and publishes the file only if
 * the batch was not cancelled and no pixel failed to decode. PNG, TIFF, JPEG, HEIC and AVIF go
 * through FileTarget so that write failures keep their errno; WebP and BMP are encoded whole in
 * memory and appended; GIF streams its bytes from GifEncoder.
 */
#include "Converters/Image/ImageWriters.h"

#include "Converters/ConversionCancelled.h"
#include "Converters/ConversionError.h"
#include "Converters/Image/DecodeWatch.h"
#include "Converters/Image/FileTarget.h"
#include "Converters/Image/ImageReader.h"
#include "Converters/Image/WebPEncoder.h"
#include "Converters/OutputFile.h"
#include "Platform/VipsStartup.h"

#include <functional>
#include <memory>

namespace vantory::ImageWriters {

namespace {

using vips::VImage;

// Drops the reference to a blob returned by a libvips buffer saver.
struct UnrefBlob {
    void operator()(VipsBlob* blob) const { vips_area_unref(VIPS_AREA(blob)); }
};
using Blob = std::unique_ptr<VipsBlob, UnrefBlob>;

std::string_view bytesOf(const Blob& blob)
{
    // The view points into the blob and lasts only as long as it.
    size_t size = 0;
    const void* data = vips_blob_get(blob.get(), &size);
    return {static_cast<const char*>(data), size};
}

// A file made while the batch was cancelled, or over pixels that failed to decode, is
// not published.
void publish(OutputFile& file, const VImage& image, const std::stop_token& stop)
{
    // Cancellation is checked before the decode watch, and both before commit(), so either one
    // leaves the file unpublished.
    throwIfStopped(stop);
    if (DecodeWatch::failed(image))
        throw vips::VError(DecodeWatch::failureReason);
    file.commit();
}

// Lets a libvips saver write the file.
void writeThroughTarget(const VImage& image, const std::filesystem::path& destination, const std::stop_token& stop,
                        const std::function<void(vips::VTarget&)>& save)
{
    OutputFile file(destination, OutputFile::Mode::atomic);
    FileTarget::saveInto(file, save);
    publish(file, image, stop);
}

void writeBytes(const VImage& image, const std::filesystem::path& destination, std::string_view bytes,
                const std::stop_token& stop)
{
    OutputFile file(destination, OutputFile::Mode::atomic);
    file.append(bytes);
    publish(file, image, stop);
}

} // namespace

void writeWebP(const VImage& image, float quality, const std::filesystem::path& destination, const std::stop_token& stop)
{
    // Checked before any pixel is computed, so a picture the encoder cannot take costs no
    // decoding.
    if (image.width() > WebPEncoder::maxDimension || image.height() > WebPEncoder::maxDimension)
        throw ConversionError::exportFailed(destination, "webp");
    // Three bands get an opaque alpha of 255, since the encoder is given RGBA.
    const VImage rgba = image.bands() == 4 ? image : image.bandjoin_const({255});
    size_t size = 0;
    const std::unique_ptr<std::uint8_t, ImageReader::FreeWithGlib> pixels(
        static_cast<std::uint8_t*>(rgba.write_to_memory(&size)));
    // Example: 100 by 50 pixels must give 20000 bytes; any other size means samples that are not
    // one byte in each of four bands.
    if (size != static_cast<size_t>(image.width()) * image.height() * 4)
        throw ConversionError::exportFailed(destination, "webp");
    const auto encoded = WebPEncoder::encode(pixels.get(), image.width(), image.height(), quality);
    if (!encoded)
        throw ConversionError::exportFailed(destination, "webp");
    // The picture passed on is `image`, the watched one, for the decode check in publish.
    writeBytes(image, destination, *encoded, stop);
}

void writeHeic(const VImage& image, int quality, const std::filesystem::path& destination, const std::stop_token& stop)
{
    writeThroughTarget(image, destination, stop, [&](vips::VTarget& target) {
        image.heifsave_target(target,
                              VImage::option()->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC)->set("Q", quality));
    });
}

void writeAvif(const VImage& image, const std::filesystem::path& destination, const std::stop_token& stop)
{
    writeThroughTarget(image, destination, stop, [&](vips::VTarget& target) {
        // No Q here: AV1 keeps the saver's own quality.
        image.heifsave_target(target, VImage::option()->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_AV1));
    });
}

// libvips has no BMP writer of its own; ImageMagick encodes it in memory.
void writeBmp(const VImage& image, const std::filesystem::path& destination, const std::stop_token& stop)
{
    // The whole BMP is held in memory before the file is written.
    const Blob blob(image.magicksave_buffer(VImage::option()->set("format", "bmp")));
    writeBytes(image, destination, bytesOf(blob), stop);
}

void writePng(const VImage& image, const std::filesystem::path& destination, const std::stop_token& stop)
{
    writeThroughTarget(image, destination, stop, [&](vips::VTarget& target) { image.pngsave_target(target); });
}

void writeTiff(const VImage& image, const std::filesystem::path& destination, const std::stop_token& stop)
{
    writeThroughTarget(image, destination, stop, [&](vips::VTarget& target) { image.tiffsave_target(target); });
}

void writeGif(const VImage& image, const GifEncoder::ReadAgain& readAgain, const std::filesystem::path& destination,
              const std::stop_token& stop)
{
    OutputFile file(destination, OutputFile::Mode::atomic);
    // Keeps the second reading GifEncoder asks for, so that its own decode failure can be checked;
    // publish checks only the first.
    VImage second;
    GifEncoder::encode(
        image,
        [&] {
            second = readAgain();
            return second;
        },
        [&](std::string_view bytes) { file.append(bytes); }, stop);
    if (DecodeWatch::failed(second))
        throw vips::VError(DecodeWatch::failureReason);
    publish(file, image, stop);
}

void writeJpeg(const VImage& image, int quality, const std::filesystem::path& destination, const std::stop_token& stop)
{
    writeThroughTarget(image, destination, stop,
                       [&](vips::VTarget& target) { image.jpegsave_target(target, VImage::option()->set("Q", quality)); });
}

bool canWriteAVIF()
{
    // Decided once per process: a static local is initialised a single time, even with several
    // threads.
    static const bool available = [] {
        try {
            // The probe may be the first use of libvips in the process.
            ensureVipsStarted();
            const Blob encoded(VImage::black(1, 1, VImage::option()->set("bands", 3))
                                   .cast(VIPS_FORMAT_UCHAR)
                                   .heifsave_buffer(VImage::option()->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_AV1)));
            // A 1-by-1 encode that throws or gives no bytes means no AV1 encoder is usable.
            return !bytesOf(encoded).empty();
        } catch (const std::exception&) {
            vips_error_clear();
            return false;
        }
    }();
    return available;
}

} // namespace vantory::ImageWriters
