#pragma once

#include <opencv2/core.hpp>

// Where the mask finder may take the background for certain. Walking round the picture's
// border, it splits the border into stretches wherever the colour steps (where the
// outline of something crosses the edge), and decides which stretches are background:
//  - the colour that covers much of the border and holds most of its corners;
//  - any stretch whose colour that background shows somewhere along the border, or which
//    is much nearer the background's colours than those of the stretches beside it
//    (the far side of a gradient backdrop that a subject splits in two);
//  - any stretch lying beyond a straight divide running across the picture (a table
//    top, a floor, a second backdrop).
// The other stretches are where a subject crosses the border: they are left to the cut.
// A border too busy to be read that way (little of it background) is all background.
namespace vantory::BorderSeeds {

// GrabCut labels for `picture` (8-bit RGB): a thin ring of certain background and a
// band of probable background inwards along the background's stretches, probable
// foreground everywhere else.
cv::Mat labelsFor(const cv::Mat& picture);

} // namespace vantory::BorderSeeds
