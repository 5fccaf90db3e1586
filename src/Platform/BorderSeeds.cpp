#include "Platform/BorderSeeds.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace vantory::BorderSeeds {

namespace {

// The ring of certain background, and the band of probable background behind it, as
// shares of the picture's shorter side. The ring is thin so that a subject that nearly
// fills the frame keeps its outer edge.
constexpr double ringShare = 0.01;
constexpr int thinnestRing = 2;
constexpr double bandShare = 0.04;
// Colour distances are in 8-bit Lab units. Along the border, a step larger than this
// between points `stepReach` apart marks an outline crossing the edge; grainy pictures
// need a larger step (`grainFactor` times the typical difference of neighbours).
constexpr double leastStep = 14.0;
constexpr double grainFactor = 5.0;
constexpr std::size_t stepReach = 2;
// A stretch this close to a colour of the background is background.
constexpr double sameColour = 12.0;
// ... and so is one this much nearer the background than the stretches beside it.
constexpr double muchNearer = 0.35;
// A colour that covers at least this share of the largest one's stretches may be the
// background (the corners decide).
constexpr double backgroundCandidateShare = 0.5;
// When the background's stretches make less than this share of the border, the border is
// too busy to be read: all of it is taken for background.
constexpr double leastReadableShare = 0.25;
// Checking for a straight divide: where along it, how far to either side, how much of it.
constexpr int divideSamples = 64;
constexpr double divideOffsetShare = 0.03;
constexpr double mostOfTheDivide = 0.6;

using Colour = cv::Vec3f;

double distance(const Colour& a, const Colour& b)
{
    return cv::norm(a - b);
}

// A point of the border, and the way into the picture from it.
struct BorderPoint {
    cv::Point at;
    cv::Point inwards;
};

// A stretch of the border walk between two colour steps; it may wrap past the walk's start.
struct Stretch {
    std::size_t first;
    std::size_t length;
};

// The picture's border walked clockwise from the top-left corner, with the ring's mean
// colour at each point.
class Border {
public:
    Border(const cv::Mat& lab, int ring) : lab_(lab)
    {
        const cv::Size size = lab.size();
        for (int x = 0; x < size.width; ++x)
            walk_.push_back({{x, 0}, {0, 1}});
        for (int y = 1; y < size.height; ++y)
            walk_.push_back({{size.width - 1, y}, {-1, 0}});
        for (int x = size.width - 2; x >= 0; --x)
            walk_.push_back({{x, size.height - 1}, {0, -1}});
        for (int y = size.height - 2; y > 0; --y)
            walk_.push_back({{0, y}, {1, 0}});
        corners_ = {0, static_cast<std::size_t>(size.width - 1), static_cast<std::size_t>(size.width + size.height - 2),
                    static_cast<std::size_t>(2 * size.width + size.height - 3)};
        readColours(ring);
    }

    std::size_t size() const { return walk_.size(); }
    const BorderPoint& point(std::size_t i) const { return walk_[i % walk_.size()]; }
    const Colour& colour(std::size_t i) const { return colours_[i % colours_.size()]; }
    const cv::Mat& lab() const { return lab_; }

    // The stretches between the colour steps, round the whole border.
    std::vector<Stretch> stretches() const
    {
        const std::size_t n = size();
        const std::vector<bool> step = steps();
        const auto firstStep = std::find(step.begin(), step.end(), true);
        if (firstStep == step.end())
            return {{0, n}};
        const std::size_t origin = static_cast<std::size_t>(firstStep - step.begin());
        std::vector<Stretch> stretches;
        for (std::size_t k = 0; k < n;) {
            if (step[(origin + k) % n]) {
                ++k;
                continue;
            }
            Stretch stretch{(origin + k) % n, 0};
            for (; k < n && !step[(origin + k) % n]; ++k)
                ++stretch.length;
            stretches.push_back(stretch);
        }
        // A border that steps everywhere shows no stretch of its own: all of it is taken
        // for background, as when it never steps.
        if (stretches.empty())
            return {{0, n}};
        return stretches;
    }

    bool holds(const Stretch& stretch, std::size_t i) const { return (i + size() - stretch.first) % size() < stretch.length; }

    // How many of the picture's corners the stretch holds, allowing for the blur of a step.
    int cornersHeldBy(const Stretch& stretch) const
    {
        int held = 0;
        for (const std::size_t corner : corners_)
            held += holds(stretch, corner) || holds(stretch, corner + stepReach) || holds(stretch, corner + size() - stepReach);
        return held;
    }

    Colour medianColour(const Stretch& stretch) const
    {
        Colour median;
        std::vector<float> values(stretch.length);
        for (int c = 0; c < 3; ++c) {
            for (std::size_t k = 0; k < stretch.length; ++k)
                values[k] = colour(stretch.first + k)[c];
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            median[c] = values[values.size() / 2];
        }
        return median;
    }

    // How near `wanted` comes to any colour along the stretch.
    double nearestDistance(const Colour& wanted, const Stretch& stretch) const
    {
        double nearest = HUGE_VAL;
        for (std::size_t k = 0; k < stretch.length; ++k)
            nearest = std::min(nearest, distance(wanted, colour(stretch.first + k)));
        return nearest;
    }

private:
    // The ring's colour at each point, then a median of five along the walk: grain goes,
    // steps stay.
    void readColours(int ring)
    {
        const std::size_t n = walk_.size();
        std::vector<Colour> mean(n);
        for (std::size_t i = 0; i < n; ++i) {
            Colour sum(0, 0, 0);
            for (int d = 0; d < ring; ++d)
                sum += lab_.at<Colour>(walk_[i].at + walk_[i].inwards * d);
            mean[i] = sum / ring;
        }
        colours_.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c) {
                std::array<float, 5> window;
                for (std::size_t k = 0; k < window.size(); ++k)
                    window[k] = mean[(i + n + k - 2) % n][c];
                std::nth_element(window.begin(), window.begin() + 2, window.end());
                colours_[i][c] = window[2];
            }
    }

    std::vector<bool> steps() const
    {
        const std::size_t n = size();
        std::vector<double> neighbours(n);
        for (std::size_t i = 0; i < n; ++i)
            neighbours[i] = distance(colour(i), colour(i + 1));
        std::nth_element(neighbours.begin(), neighbours.begin() + n / 2, neighbours.end());
        const double least = std::max(leastStep, grainFactor * neighbours[n / 2]);
        std::vector<bool> step(n);
        for (std::size_t i = 0; i < n; ++i)
            step[i] = distance(colour(i + n - stepReach), colour(i + stepReach)) > least;
        return step;
    }

    const cv::Mat& lab_;
    std::vector<BorderPoint> walk_;
    std::vector<Colour> colours_;
    std::array<std::size_t, 4> corners_{};
};

int sideOf(cv::Point point, cv::Size size)
{
    if (point.y == 0)
        return 0;
    if (point.x == size.width - 1)
        return 1;
    if (point.y == size.height - 1)
        return 2;
    return 3;
}

// Whether the stretch lies beyond a straight divide from one edge of the picture to
// another: the straight line between its ends has its colour on one side and not on the
// other, or the background's colours on the other. A subject crossing the border bulges
// past that line instead.
bool liesBeyondStraightDivide(const Border& border, const Stretch& stretch, const Colour& colour,
                              const std::function<bool(const Colour&)>& isBackgroundColour)
{
    const cv::Point a = border.point(stretch.first).at;
    const cv::Point b = border.point(stretch.first + stretch.length - 1).at;
    const cv::Size size = border.lab().size();
    if (sideOf(a, size) == sideOf(b, size))
        return false;
    const cv::Point2f along(b - a);
    cv::Point2f inwards = cv::Point2f(-along.y, along.x) / static_cast<float>(cv::norm(along));
    if (inwards.dot(cv::Point2f(border.point(stretch.first + stretch.length / 2).at - a)) < 0)
        inwards = -inwards;
    const float offset = std::max(3.0f, static_cast<float>(divideOffsetShare * std::min(size.width, size.height)));
    const cv::Rect frame({0, 0}, size);
    int counted = 0, ownColourWithin = 0, otherColourBeyond = 0, backgroundBeyond = 0;
    for (int i = 0; i < divideSamples; ++i) {
        const cv::Point2f onLine = cv::Point2f(a) + along * (0.1f + 0.8f * i / (divideSamples - 1));
        const cv::Point within(cvRound(onLine.x + inwards.x * offset), cvRound(onLine.y + inwards.y * offset));
        const cv::Point beyond(cvRound(onLine.x - inwards.x * offset), cvRound(onLine.y - inwards.y * offset));
        if (!frame.contains(within) || !frame.contains(beyond))
            continue;
        ++counted;
        ownColourWithin += distance(border.lab().at<Colour>(within), colour) < 2 * sameColour;
        otherColourBeyond += distance(border.lab().at<Colour>(beyond), colour) >= 2 * sameColour;
        backgroundBeyond += isBackgroundColour(border.lab().at<Colour>(beyond));
    }
    const double most = mostOfTheDivide * counted;
    return 2 * counted > divideSamples && ((ownColourWithin >= most && otherColourBeyond >= most) || backgroundBeyond >= most);
}

// Which of the stretches are background (see the header).
std::vector<bool> backgroundStretches(const Border& border, const std::vector<Stretch>& stretches)
{
    const std::size_t n = stretches.size();
    std::vector<Colour> medians;
    for (const Stretch& stretch : stretches)
        medians.push_back(border.medianColour(stretch));

    // How much of the border, and how many corners, each stretch's colour covers.
    std::vector<std::size_t> cover(n);
    std::vector<int> corners(n);
    for (std::size_t s = 0; s < n; ++s)
        for (std::size_t o = 0; o < n; ++o)
            if (o == s || distance(medians[s], medians[o]) < sameColour) {
                cover[s] += stretches[o].length;
                corners[s] += border.cornersHeldBy(stretches[o]);
            }
    const double least = backgroundCandidateShare * *std::max_element(cover.begin(), cover.end());
    std::size_t first = std::max_element(cover.begin(), cover.end()) - cover.begin();
    for (std::size_t s = 0; s < n; ++s)
        if (cover[s] >= least && (corners[s] > corners[first] || (corners[s] == corners[first] && cover[s] > cover[first])))
            first = s;

    std::vector<bool> background(n);
    background[first] = true;
    const auto isBackgroundColour = [&](const Colour& colour) {
        return border.nearestDistance(colour, stretches[first]) < 2 * sameColour;
    };
    for (std::size_t s = 0; s < n; ++s)
        if (s != first && liesBeyondStraightDivide(border, stretches[s], medians[s], isBackgroundColour))
            background[s] = true;

    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t s = 0; s < n; ++s) {
            if (background[s])
                continue;
            double nearest = HUGE_VAL;
            for (std::size_t b = 0; b < n; ++b)
                if (background[b])
                    nearest = std::min(nearest, border.nearestDistance(medians[s], stretches[b]));
            const double besides = std::min(distance(medians[s], medians[(s + n - 1) % n]),
                                            distance(medians[s], medians[(s + 1) % n]));
            if (nearest < sameColour || nearest < muchNearer * besides)
                background[s] = grew = true;
        }
    }
    return background;
}

} // namespace

cv::Mat labelsFor(const cv::Mat& picture)
{
    cv::Mat lab;
    cv::cvtColor(picture, lab, cv::COLOR_RGB2Lab);
    lab.convertTo(lab, CV_32FC3);
    const int shorter = std::min(picture.cols, picture.rows);
    const int ring = std::max(thinnestRing, static_cast<int>(std::lround(shorter * ringShare)));
    const int band = std::max(ring, static_cast<int>(std::lround(shorter * bandShare)));
    const Border border(lab, ring);
    std::vector<Stretch> stretches = border.stretches();
    std::vector<bool> background = backgroundStretches(border, stretches);
    std::size_t backgroundLength = 0;
    for (std::size_t s = 0; s < stretches.size(); ++s)
        backgroundLength += background[s] ? stretches[s].length : 0;
    if (backgroundLength < leastReadableShare * border.size()) {
        stretches = {{0, border.size()}};
        background = {true};
    }

    cv::Mat labels(picture.size(), CV_8UC1, cv::Scalar(cv::GC_PR_FGD));
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        if (!background[s])
            continue;
        for (std::size_t k = 0; k < stretches[s].length; ++k) {
            const BorderPoint& point = border.point(stretches[s].first + k);
            for (int d = 0; d < band; ++d) {
                auto& label = labels.at<std::uint8_t>(point.at + point.inwards * d);
                if (d < ring)
                    label = cv::GC_BGD;
                else if (label != cv::GC_BGD)
                    label = cv::GC_PR_BGD;
            }
        }
    }
    return labels;
}

} // namespace vantory::BorderSeeds
