/*
 * Shared steps of every image conversion: opening a picture prepared for its encoder behind the
 * decode watch, choosing a destination name not yet taken, and running a writer so that a decoder
 * failure is reported as a load failure of the source rather than an export failure.
 */
#include "Converters/Image/ImageEncoding.h"

#include "Converters/ConversionError.h"
#include "Converters/Image/DecodeWatch.h"
#include "Converters/OutputNaming.h"

namespace vantory::ImageEncoding {

using vips::VImage;

VImage loadForEncoding(const std::filesystem::path& url, ImagePreparation::Transparency transparency, PictureBudget::Kept work)
{
    try {
        // The watch is the outermost stage, so the returned picture is one that failed() can be
        // asked of.
        return DecodeWatch::watched(ImagePreparation::forEncoding(ImagePreparation::openUpright(url, work), transparency));
    } catch (const vips::VError& error) {
        vips_error_clear();
        throw ConversionError::loadFailed(url, error.what());
    }
}

std::filesystem::path destinationFor(const std::filesystem::path& url, const std::filesystem::path& outputFolder,
                                     const std::string& infix, const std::string& format)
{
    return OutputNaming::uniqueURL(outputFolder, OutputNaming::stem(url), infix, format);
}

void encoding(const std::filesystem::path& url, const VImage& image, const std::filesystem::path& destination,
              const std::string& format, const std::function<void()>& write)
{
    try {
        write();
    } catch (const vips::VError& error) {
        vips_error_clear();
        // `image` must have been made by DecodeWatch::watched for this check to tell anything.
        if (DecodeWatch::failed(image))
            throw ConversionError::loadFailed(url, error.what());
        throw ConversionError::exportFailed(destination, format);
    }
    // A writer can return normally over pixels that failed to decode, so the watch is asked again.
    if (DecodeWatch::failed(image))
        throw ConversionError::loadFailed(url, DecodeWatch::failureReason);
}

} // namespace vantory::ImageEncoding
