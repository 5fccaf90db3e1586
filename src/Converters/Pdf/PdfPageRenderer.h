#pragma once

#include "Converters/Image/ImageReader.h"
#include "Converters/Image/PictureBudget.h"

#include <poppler/cpp/poppler-page.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vantory::PdfPageRenderer {

// Pages are drawn at twice their size in points (144 dpi) ...
constexpr double scale = 2.0;
// ... in memory that takes this much of every pixel at most: poppler's bitmap and the
// copy it hands over, then that copy and the PNG being made of it ...
constexpr double bytesPerPixel = 10;
// ... unless that would take more pixels than this, when they are drawn smaller: the
// largest page fits the memory all pages drawn at once may take (PictureBudget::bytes).
constexpr double maxPixels = 64'000'000;
static_assert(maxPixels * bytesPerPixel <= PictureBudget::bytes);

// The scale for a page of this size in points: `scale`, or less for a huge page.
double renderScale(double widthPoints, double heightPoints);

// The memory drawing and encoding the page takes at most.
std::uint64_t memoryFor(const poppler::page& page);

// A PNG file's bytes, as libvips made them.
struct Png {
    std::unique_ptr<void, ImageReader::FreeWithGlib> bytes;
    std::size_t size = 0;
};

// The page's visible area drawn on opaque white and encoded as PNG; empty when the
// page cannot be drawn or encoded.
Png renderPng(const poppler::page& page);

} // namespace vantory::PdfPageRenderer
