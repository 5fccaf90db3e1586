#include "Platform/ForegroundMask.h"
#include "support/PdfFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

using namespace vantory;
using vantory::test::solidImage;
using vips::VImage;

namespace {

constexpr int width = 240;
constexpr int height = 180;

using Colour = std::vector<double>;

VImage coordinate(int band)
{
    return VImage::xyz(width, height).extract_band(band);
}

// Inside the ellipse of centre (cx, cy) and radii (rx, ry), in pixels.
VImage ellipse(double cx, double cy, double rx, double ry)
{
    const VImage dx = (coordinate(0) - cx) / rx;
    const VImage dy = (coordinate(1) - cy) / ry;
    return (dx * dx + dy * dy) < 1;
}

VImage box(double left, double top, double right, double bottom)
{
    return (coordinate(0) >= left) & (coordinate(0) < right) & (coordinate(1) >= top) & (coordinate(1) < bottom);
}

// `from` at the top (or left) edge fading to `to` at the bottom (or right) edge.
VImage gradient(const Colour& from, const Colour& to, bool leftToRight = false)
{
    const VImage t = coordinate(leftToRight ? 0 : 1) / (leftToRight ? width - 1 : height - 1);
    return solidImage(width, height, from) * (1 - t) + solidImage(width, height, to) * t;
}

VImage flat(const Colour& colour)
{
    return solidImage(width, height, colour);
}

// A drawn picture and where its subject is.
struct Scene {
    VImage picture;
    VImage subject;
};

VImage paint(const VImage& ground, const std::vector<std::pair<VImage, Colour>>& shapes)
{
    VImage picture = ground;
    for (const auto& [shape, colour] : shapes)
        picture = shape.ifthenelse(flat(colour), picture);
    // The grain of a photograph.
    const VImage grain = VImage::gaussnoise(width, height, VImage::option()->set("mean", 0)->set("sigma", 3));
    return (picture + grain).cast(VIPS_FORMAT_UCHAR).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

Scene centredDisc()
{
    const VImage disc = ellipse(width / 2.0, height / 2.0, height / 3.0, height / 3.0);
    return {paint(flat({225, 220, 210}), {{disc, {40, 30, 60}}}), disc};
}

// The usual portrait framing: the shoulders run out of the bottom edge.
Scene headAndShoulders()
{
    const VImage head = ellipse(width / 2.0, height * 0.4, width / 7.0, height / 5.0);
    const VImage body = ellipse(width / 2.0, height * 1.1, width * 0.4, height * 0.4)
                        | box(width * 0.44, height * 0.55, width * 0.56, height * 0.8);
    return {paint(gradient({180, 190, 200}, {235, 235, 230}), {{body, {40, 60, 150}}, {head, {215, 165, 135}}}), head | body};
}

// Shoulders wide enough to fill both bottom corners.
Scene wideShoulders()
{
    const VImage head = ellipse(width / 2.0, height * 0.4, width / 8.0, height / 5.0);
    const VImage body = ellipse(width / 2.0, height * 1.25, width * 0.75, height * 0.5);
    return {paint(gradient({150, 170, 190}, {225, 230, 235}), {{body, {70, 50, 40}}, {head, {225, 180, 150}}}), head | body};
}

// A product shot that leaves a margin of 3 % round the product, with a label on it.
Scene productFillingTheFrame()
{
    const VImage product = box(width * 0.03, height * 0.03, width * 0.97, height * 0.97);
    const VImage label = box(width * 0.25, height * 0.33, width * 0.75, height * 0.5);
    return {paint(flat({245, 245, 245}), {{product, {190, 40, 40}}, {label, {240, 220, 120}}}), product};
}

Scene touchingTheLeftEdge()
{
    const VImage subject = ellipse(width * 0.1, height / 2.0, width / 4.0, height / 3.0);
    return {paint(gradient({200, 215, 235}, {235, 225, 200}, true), {{subject, {60, 150, 60}}}), subject};
}

// A bottle cut by the top and the bottom edge, splitting a shaded backdrop in two: more of
// the border is bottle than either side of the backdrop.
Scene touchingTopAndBottom()
{
    const VImage bottle = box(width * 0.1, 0, width * 0.9, height);
    return {paint(gradient({235, 235, 240}, {200, 200, 210}, true), {{bottle, {60, 140, 70}}}), bottle};
}

// Two surfaces behind the subject, both reaching the border: a wall and a table top.
Scene onATable()
{
    const VImage table = box(0, height * 0.6, width, height);
    const VImage product = box(width * 0.4, height * 0.25, width * 0.6, height * 0.7);
    return {paint(flat({205, 210, 200}), {{table, {140, 100, 70}}, {product, {30, 60, 160}}}), product};
}

// A picture whose right half was transparent, flattened onto white.
Scene halfOnWhite()
{
    const VImage left = box(0, 0, width / 2.0, height);
    const VImage disc = ellipse(width / 2.0, height / 2.0, height / 3.0, height / 3.0) & left;
    return {paint(flat({225, 220, 210}), {{disc, {40, 30, 60}}, {box(width / 2.0, 0, width, height), {255, 255, 255}}}), disc};
}

// Small things of other colours cut by the border around a centred subject.
Scene clutterAtTheBorder()
{
    const VImage disc = ellipse(width / 2.0, height / 2.0, height / 4.0, height / 4.0);
    const double r = 18;
    return {paint(flat({225, 220, 210}), {{ellipse(0, height * 0.3, r, r), {200, 40, 40}},
                                          {ellipse(width * 0.7, 0, r, r), {40, 160, 60}},
                                          {ellipse(width - 1.0, height * 0.7, r, r), {230, 180, 30}},
                                          {ellipse(width * 0.25, height - 1.0, r, r), {60, 60, 200}},
                                          {disc, {40, 30, 60}}}),
            disc};
}

struct MaskCase {
    const char* name;
    std::function<Scene()> draw;
};

void PrintTo(const MaskCase& maskCase, std::ostream* out)
{
    *out << maskCase.name;
}

std::vector<std::uint8_t> bytesOf(const VImage& image)
{
    size_t size = 0;
    void* data = image.write_to_memory(&size);
    std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    g_free(data);
    return bytes;
}

class SubjectKept : public ::testing::TestWithParam<MaskCase> { };

} // namespace

TEST_P(SubjectKept, KeepsTheSubjectAndClearsTheBackground)
{
    const Scene scene = GetParam().draw();
    const std::vector<std::uint8_t> rgb = bytesOf(scene.picture);
    const std::vector<std::uint8_t> subject = bytesOf(scene.subject);
    const auto mask = ForegroundMask::find(rgb.data(), width, height);
    ASSERT_TRUE(mask) << "no subject found";
    double subjectPixels = 0, subjectKept = 0, backgroundPixels = 0, backgroundKept = 0;
    for (std::size_t i = 0; i < subject.size(); ++i) {
        const bool kept = (*mask)[i] >= 128;
        if (subject[i]) {
            ++subjectPixels;
            subjectKept += kept;
        } else {
            ++backgroundPixels;
            backgroundKept += kept;
        }
    }
    const double subjectShare = subjectKept / subjectPixels;
    const double backgroundShare = backgroundKept / backgroundPixels;
    RecordProperty("subjectKept", std::to_string(subjectShare));
    std::cout << GetParam().name << ": subject kept " << 100 * subjectShare << " %, background kept " << 100 * backgroundShare
              << " %\n";
    EXPECT_GE(subjectShare, 0.95);
    EXPECT_LE(backgroundShare, 0.03);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SubjectKept,
                         ::testing::Values(MaskCase{"CentredDisc", centredDisc}, MaskCase{"HeadAndShoulders", headAndShoulders},
                                           MaskCase{"WideShoulders", wideShoulders},
                                           MaskCase{"ProductFillingTheFrame", productFillingTheFrame},
                                           MaskCase{"TouchingTheLeftEdge", touchingTheLeftEdge},
                                           MaskCase{"TouchingTopAndBottom", touchingTopAndBottom}, MaskCase{"OnATable", onATable},
                                           MaskCase{"HalfOnWhite", halfOnWhite},
                                           MaskCase{"ClutterAtTheBorder", clutterAtTheBorder}),
                         [](const auto& info) { return std::string(info.param.name); });

// A border of 4-pixel squares steps at every point: no stretch of it can be told apart.
TEST(ForegroundMask, ABorderThatStepsEverywhereIsTakenForBackground)
{
    const VImage squares = ((coordinate(0) / 4).cast(VIPS_FORMAT_INT) + (coordinate(1) / 4).cast(VIPS_FORMAT_INT)) % 2 == 1;
    const VImage disc = ellipse(width / 2.0, height / 2.0, height / 4.0, height / 4.0);
    const std::vector<std::uint8_t> rgb = bytesOf(
        paint(squares.ifthenelse(flat({250, 250, 250}), flat({10, 10, 10})), {{disc, {200, 40, 40}}}));
    const auto mask = ForegroundMask::find(rgb.data(), width, height);
    ASSERT_TRUE(mask);
    EXPECT_GE((*mask)[(height / 2) * width + width / 2], 128); // the disc's centre
    for (const int corner : {0, width - 1, (height - 1) * width, height * width - 1})
        EXPECT_LT((*mask)[corner], 128) << corner;
}
