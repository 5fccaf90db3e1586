#include "Views/CardGhost.h"

#include "Views/States/StateCard.h"
#include "Views/SubtreeOpacity.h"
#include "Views/Theme.h"

#include <QPainter>
#include <algorithm>

namespace vantory {

CardGhost::CardGhost(StateCard& card, double opacity, QWidget* parent)
    : QWidget(parent),
      cardRect_(card.cardRect()),
      leftAt_(std::clamp(opacity, 0.0, 1.0)),
      fade_(leftAt_)
{
    // The picture is taken whole; the ghost draws the opacity itself. Only what the card draws
    // is in it: a window's background would fill its corners and shadow.
    SubtreeOpacity::set(&card, 1);
    const qreal scale = card.devicePixelRatioF();
    picture_ = QPixmap(card.size() * scale);
    picture_.setDevicePixelRatio(scale);
    picture_.fill(Qt::transparent);
    card.render(&picture_, QPoint(), QRegion(), QWidget::DrawChildren);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(card.geometry());
}

void CardGhost::setCover(const QPainterPath& cover)
{
    if (cover == cover_)
        return;
    cover_ = cover;
    update();
}

void CardGhost::setFade(double opacity)
{
    fade_ = std::clamp(opacity, 0.0, leftAt_);
    update();
}

void CardGhost::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!cover_.isEmpty()) {
        painter.save();
        painter.setClipPath(cover_);
        painter.setOpacity(leftAt_);
        Theme::paintCardChassis(painter, cardRect_);
        painter.restore();
    }
    if (fade_ <= 0)
        return;
    painter.setOpacity(fade_);
    painter.drawPixmap(0, 0, picture_);
}

} // namespace vantory
