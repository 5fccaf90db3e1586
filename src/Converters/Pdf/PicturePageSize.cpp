#include "Converters/Pdf/PicturePageSize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace vantory::PicturePageSize {

namespace {

constexpr double pointsPerInch = 72;
constexpr double defaultDpi = 72;
constexpr double millimetresPerInch = 25.4;
// Cameras, scanners and screens state resolutions in this range; what lies outside is a
// tool's placeholder (1 dpi, 65535 dpi) and would make a page of miles or of a speck.
constexpr double lowestDpi = 10;
constexpr double highestDpi = 10000;

std::uint32_t bigEndian(const std::array<unsigned char, 8>& bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
}

// Whether the PNG's resolution chunk counts pixels per metre rather than giving only the
// pixels' aspect: libvips reports both alike. The chunk must come before the pixel data.
bool pngCountsPerMetre(const std::filesystem::path& url)
{
    constexpr std::streamoff signatureLength = 8;
    constexpr std::streamoff checksumLength = 4;
    constexpr int metreUnit = 1;
    std::ifstream file(url, std::ios::binary);
    file.seekg(signatureLength);
    std::array<unsigned char, 8> header{}; // length, then type
    while (file.read(reinterpret_cast<char*>(header.data()), header.size())) {
        const std::string_view type(reinterpret_cast<const char*>(header.data()) + 4, 4);
        if (type == "pHYs") {
            std::array<char, 9> resolution{}; // x, y, unit
            return file.read(resolution.data(), resolution.size()) && resolution[8] == metreUnit;
        }
        if (type == "IDAT" || type == "IEND")
            return false;
        file.seekg(static_cast<std::streamoff>(bigEndian(header)) + checksumLength, std::ios::cur);
    }
    return false;
}

std::string loaderOf(const vips::VImage& image)
{
    return image.get_typeof("vips-loader") != 0 ? image.get_string("vips-loader") : "";
}

// Whether the resolution libvips reports was stated with a unit.
bool statedWithUnit(const vips::VImage& image, const std::filesystem::path& url)
{
    const std::string loader = loaderOf(image);
    if (loader.starts_with("pngload"))
        return pngCountsPerMetre(url);
    // libvips names the unit of a TIFF's resolution when the file gives one.
    if (loader.starts_with("tiffload"))
        return image.get_typeof("resolution-unit") != 0;
    return true;
}

// libvips reports 1 pixel per millimetre when a file states no resolution. Files that
// store whole pixels per metre (PNG) turn 72 dpi into 72.009: such values are rounded.
std::optional<double> dpi(double pixelsPerMillimetre)
{
    const double value = pixelsPerMillimetre * millimetresPerInch;
    const bool unstated = std::abs(pixelsPerMillimetre - 1.0) < 1e-6;
    if (unstated || !std::isfinite(value) || value < lowestDpi || value > highestDpi)
        return std::nullopt;
    const double whole = std::round(value);
    return std::abs(value - whole) < 0.05 ? whole : value;
}

} // namespace

Points fitted(Points size)
{
    const double longest = std::max(size.width, size.height);
    const double shortest = std::min(size.width, size.height);
    double scale = 1;
    if (longest > largestSide)
        scale = largestSide / longest;
    else if (shortest < smallestSide)
        scale = std::min(smallestSide / shortest, largestSide / longest);
    // Only a picture far thinner than it is long still has a side out of range.
    return {std::clamp(size.width * scale, smallestSide, largestSide),
            std::clamp(size.height * scale, smallestSide, largestSide)};
}

Points of(const vips::VImage& image, const std::filesystem::path& url)
{
    auto across = dpi(image.xres());
    auto down = dpi(image.yres());
    if (!across || !down || !statedWithUnit(image, url)) {
        across = defaultDpi;
        down = defaultDpi;
    }
    return fitted({image.width() * pointsPerInch / *across, image.height() * pointsPerInch / *down});
}

} // namespace vantory::PicturePageSize
