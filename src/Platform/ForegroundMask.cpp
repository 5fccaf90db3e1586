#include "Platform/ForegroundMask.h"

#include "Platform/BorderSeeds.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace vantory::ForegroundMask {

namespace {

// GrabCut is slow: it works on a copy no larger than this, and the mask is scaled back.
constexpr int workingSide = 512;
// Pictures smaller than this have no room for a border and a subject.
constexpr int smallestSide = 8;
constexpr int grabCutIterations = 5;
// A piece of foreground that touches the border but reaches less than this share of the
// shorter side into the picture is something the border cuts off, not the subject.
constexpr double shallowShare = 0.2;
// Less foreground than this share of the picture counts as no subject.
constexpr double leastForegroundShare = 0.01;
// Colour spread (standard deviation per channel) below which a picture is uniform.
constexpr double uniformSpread = 3.0;
constexpr std::uint64_t randomStart = 0x5eed;

cv::Mat workingCopy(const cv::Mat& picture)
{
    const int longest = std::max(picture.cols, picture.rows);
    if (longest <= workingSide)
        return picture.clone();
    const double scale = static_cast<double>(workingSide) / longest;
    cv::Mat small;
    cv::resize(picture, small, cv::Size(), scale, scale, cv::INTER_AREA);
    return small;
}

bool isNearlyUniform(const cv::Mat& picture)
{
    cv::Scalar mean, spread;
    cv::meanStdDev(picture, mean, spread);
    return std::max({spread[0], spread[1], spread[2]}) < uniformSpread;
}

void dropShallowEdgePieces(cv::Mat& foreground)
{
    cv::Mat pieces;
    const int count = cv::connectedComponents(foreground, pieces, 8, CV_32S);
    std::vector<int> reach(count, 0);
    std::vector<bool> touches(count, false);
    const int width = foreground.cols, height = foreground.rows;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int piece = pieces.at<int>(y, x);
            const int fromBorder = std::min({x, y, width - 1 - x, height - 1 - y});
            reach[piece] = std::max(reach[piece], fromBorder);
            touches[piece] = touches[piece] || fromBorder == 0;
        }
    const int shallow = static_cast<int>(std::min(width, height) * shallowShare);
    for (int piece = 1; piece < count; ++piece)
        if (touches[piece] && reach[piece] < shallow)
            foreground.setTo(0, pieces == piece);
}

cv::Mat foregroundOf(const cv::Mat& picture)
{
    cv::Mat labels = BorderSeeds::labelsFor(picture), backgroundModel, foregroundModel;
    // GrabCut starts its colour models from random clusters: a fixed start gives the same
    // cut-out for the same picture every time.
    cv::theRNG().state = randomStart;
    cv::grabCut(picture, labels, cv::Rect(), backgroundModel, foregroundModel, grabCutIterations, cv::GC_INIT_WITH_MASK);
    cv::Mat foreground = (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD);
    // Specks and hairlines the colour model picked up are dropped.
    cv::morphologyEx(foreground, foreground, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5}));
    dropShallowEdgePieces(foreground);
    return foreground;
}

} // namespace

std::optional<std::vector<std::uint8_t>> find(const std::uint8_t* rgb, int width, int height)
{
    if (width < smallestSide || height < smallestSide)
        return std::nullopt;
    const cv::Mat picture(height, width, CV_8UC3, const_cast<std::uint8_t*>(rgb));
    const cv::Mat small = workingCopy(picture);
    if (isNearlyUniform(small))
        return std::nullopt;
    cv::Mat foreground = foregroundOf(small);
    if (cv::countNonZero(foreground) < leastForegroundShare * foreground.total())
        return std::nullopt;
    // A slight blur before scaling back gives the cut-out a soft edge.
    cv::GaussianBlur(foreground, foreground, {3, 3}, 0);
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * height);
    cv::Mat full(height, width, CV_8UC1, mask.data());
    cv::resize(foreground, full, full.size(), 0, 0, cv::INTER_LINEAR);
    return mask;
}

} // namespace vantory::ForegroundMask
