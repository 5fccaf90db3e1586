/*
 * Paints a cream track circle and an accent arc inset by half a line, and announces the shown
 * percentage when it changes to a value.
 */
#include "Views/States/ArcRing.h"

#include "Views/Theme.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vantory {

ArcRing::ArcRing(QWidget* parent) : QWidget(parent)
{
    useAccessibleControls();
    setFixedSize(diameter + 2 * overhang, diameter + 2 * overhang);
    setAccessibleName(tr("Progress"));
}

void ArcRing::setShownPercent(std::optional<int> percent)
{
    if (percent == percent_)
        return;
    percent_ = percent;
    // Going back to none while spinning is not announced.
    if (percent)
        announceNewValue(this, *percent);
}

void ArcRing::setArc(double startTurns, double lengthTurns)
{
    start_ = startTurns;
    length_ = lengthTurns;
    update();
}

void ArcRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(overhang, overhang, diameter, diameter);

    painter.setPen(QPen(Theme::cream(), lineWidth));
    painter.drawEllipse(circle);

    const double length = std::min(length_, 1.0);
    if (length <= 0)
        return;
    painter.setPen(QPen(Theme::accent(), lineWidth, Qt::SolidLine, Qt::RoundCap));
    // Qt's angles are sixteenths of a degree, counter-clockwise from three o'clock.
    const auto sixteenths = [](double turns) { return static_cast<int>(std::lround(turns * 360 * 16)); };
    // The start turns clockwise from twelve o'clock and the negative span runs clockwise: start 0,
    // length 0.5 gives 1440 and -2880, the right half.
    painter.drawArc(circle, sixteenths(0.25 - start_), -sixteenths(length));
}

} // namespace vantory
