#pragma once

#include <vips/vips8>

#include <filesystem>

// The size of the page that shows a picture: its pixels at the resolution the file states,
// or at 72 dpi when the file states none, states one without a unit (a PNG or TIFF giving
// only the pixels' aspect) or states one no device makes. The page always fits the sides a
// PDF page may have, keeping the picture's proportions wherever they fit.
namespace vantory::PicturePageSize {

// Sides a PDF page may have, in points.
inline constexpr double smallestSide = 3;
inline constexpr double largestSide = 14400;

struct Points {
    double width = 0;
    double height = 0;
};

// The page for the stored pixel grid of `image`, read from `url` (before its orientation
// turns it).
Points of(const vips::VImage& image, const std::filesystem::path& url);

// `size` scaled to fit the sides a page may have, proportions kept where they can be.
Points fitted(Points size);

} // namespace vantory::PicturePageSize
