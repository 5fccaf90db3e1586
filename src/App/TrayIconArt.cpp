/*
 * Draws the tray icon's two circling arrows in a colour chosen to stand out against whatever the
 * screen shows behind it. TrayIconEngine paints straight onto a widget when the tray allows it. It
 * reads the screen under the icon through a ScreenReader, takes the median edge colour and picks
 * an ink with inkFor. It then hands the rectangle and ink to the widget's TrayInkKeeper, which
 * reads the screen again later and on theme or expose events, asking for a repaint when the ink
 * should change. Painting onto anything other than a widget, such as a pixmap, uses the theme's
 * text colour.
 */
#include "App/TrayIconArt.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

namespace vantory {

namespace {

// Enough for a line drawing to be made out: the contrast asked of graphics.
constexpr double legibleContrast = 3;

double relativeLuminance(const QColor& colour)
{
    // Turns an sRGB channel in 0..1 into linear light before the channels are weighted by how
    // bright each looks.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    // Gives a ratio from 1 (same luminance) to 21: white (1.0) against black (0.0) gives 1.05 /
    // 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// One arrow: an arc of the circle and a head at its end, in a 16-unit square.
void addArrow(QPainterPath& arrows, double startAngle)
{
    // A circle centred at (8, 8) with radius 5.5 in the 16-unit square; Qt angles run
    // anticlockwise from three o'clock.
    const QRectF circle(2.5, 2.5, 11, 11);
    constexpr double sweep = 140;
    QPainterPath arc;
    arc.arcMoveTo(circle, startAngle);
    arc.arcTo(circle, startAngle, sweep);
    arrows.addPath(arc);

    QTransform atTip;
    atTip.translate(arc.currentPosition().x(), arc.currentPosition().y());
    // Qt's angleAtPercent is anticlockwise while QTransform::rotate turns clockwise on a y-down
    // device, so the angle is negated to point the head along the arc's end tangent.
    atTip.rotate(-arc.angleAtPercent(1.0));
    QPainterPath head;
    // An open chevron with its point at the arc's end and its arms 3 units back; the pen strokes
    // it and does not fill it.
    head.addPolygon(atTip.map(QPolygonF({QPointF(-3, -2.5), QPointF(0, 0), QPointF(-3, 2.5)})));
    arrows.addPath(head);
}

void drawArrows(QPainter& painter, const QRectF& square, const QColor& ink)
{
    // save and restore keep the transform, pen and brush set here from reaching the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    // The pen width is given in the 16-unit space, so it grows and shrinks with the icon.
    painter.scale(square.width() / 16.0, square.height() / 16.0);
    painter.setPen(QPen(ink, arrowStrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrowStrokes());
    painter.restore();
}

QColor inkOn(const std::optional<QColor>& behind)
{
    const QPalette theme = QGuiApplication::palette();
    return behind ? inkFor(*behind, theme) : theme.color(QPalette::WindowText);
}

class TrayIconEngine final : public QIconEngine {
public:
    TrayIconEngine(Scheduler& scheduler, ScreenReader readBehind) : scheduler_(scheduler), readBehind_(std::move(readBehind)) { }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        // Only a widget device has a place on screen to read, so pixmaps and other devices get the
        // theme's text colour.
        if (painter->device()->devType() != QInternal::Widget) {
            drawArrows(*painter, rect, inkOn(std::nullopt));
            return;
        }
        auto& widget = *static_cast<QWidget*>(painter->device());
        const QColor ink = inkOn(readBehind_(widget, rect));
        drawArrows(*painter, rect, ink);
        // Called after drawing so the keeper records the ink that is actually on screen; this is
        // what starts its later readings.
        TrayInkKeeper::of(widget, scheduler_, readBehind_).painted(rect, ink);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A transparent fill leaves only the arrows visible; the pixmap device then takes the
        // non-widget path in paint.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    // The clone shares the same Scheduler, which must outlive every engine because it is held by
    // reference.
    QIconEngine* clone() const override { return new TrayIconEngine(scheduler_, readBehind_); }

private:
    Scheduler& scheduler_;
    ScreenReader readBehind_;
};

} // namespace

QPainterPath arrowStrokes()
{
    QPainterPath arrows;
    // Two arcs start 180 degrees apart and each sweeps 140 degrees, leaving two 40-degree gaps
    // between a head and the next tail.
    addArrow(arrows, 20);
    addArrow(arrows, 200);
    return arrows;
}

std::optional<QColor> readScreenBehind(const QWidget& widget, const QRect& rect)
{
    QScreen* screen = widget.screen();
    if (!screen)
        return std::nullopt;
    // grabWindow on window 0 takes coordinates relative to the screen, so the global position is
    // moved by the screen's top-left corner.
    const QPoint onScreen = widget.mapToGlobal(rect.topLeft()) - screen->geometry().topLeft();
    const QImage shot = screen->grabWindow(0, onScreen.x(), onScreen.y(), rect.width(), rect.height()).toImage();
    // A shot of any other size is not used, so edgeColour only ever sees exactly the area the icon
    // covers.
    if (shot.isNull() || shot.size() != rect.size())
        return std::nullopt;
    return edgeColour(shot);
}

QIcon trayIcon(Scheduler& scheduler, ScreenReader readBehind)
{
    return QIcon(new TrayIconEngine(scheduler, std::move(readBehind)));
}

TrayInkKeeper& TrayInkKeeper::of(QWidget& icon, Scheduler& scheduler, const ScreenReader& readBehind)
{
    // A keeper is a direct child of its widget, so each widget gets exactly one, made on its first
    // painting and deleted along with the widget.
    if (auto* keeper = icon.findChild<TrayInkKeeper*>(QString(), Qt::FindDirectChildrenOnly))
        return *keeper;
    return *new TrayInkKeeper(icon, scheduler, readBehind);
}

TrayInkKeeper::TrayInkKeeper(QWidget& icon, Scheduler& scheduler, ScreenReader readBehind)
    : QObject(&icon),
      icon_(icon),
      scheduler_(scheduler),
      readBehind_(std::move(readBehind))
{
    // A change of theme changes the colours to choose from.
    icon_.installEventFilter(this);
}

void TrayInkKeeper::painted(const QRect& rect, const QColor& ink)
{
    rect_ = rect;
    ink_ = ink;
    // The widget may have no window handle until it is shown, so the window filter is added on the
    // first painting that finds one.
    if (!watchingWindow_ && icon_.windowHandle()) {
        // An expose is otherwise answered from what was painted before, with the old colour.
        icon_.windowHandle()->installEventFilter(this);
        watchingWindow_ = true;
    }
    // A painting a reading asked for needs no readings of its own: the ones going on go on.
    if (std::exchange(repaintAsked_, false))
        return;
    // Each posted reading carries this number, so readings left over from an earlier painting
    // return without doing anything.
    const unsigned painting = ++painting_;
    for (const Scheduler::Duration delay : rereadDelays)
        scheduler_.post(delay, this, [this, painting] { reread(painting); });
}

void TrayInkKeeper::reread(unsigned painting)
{
    if (painting != painting_)
        return;
    const std::optional<QColor> behind = readBehind_(icon_, rect_);
    // A failed reading, or one that gives the same ink as before, triggers no repaint.
    if (behind && inkOn(behind) != ink_) {
        repaintAsked_ = true;
        icon_.update();
    }
}

bool TrayInkKeeper::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::ThemeChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::StyleChange:
        icon_.update();
        break;
    default: break;
    }
    // The event is only observed, never consumed; it still reaches the widget or window as normal.
    return QObject::eventFilter(watched, event);
}

QColor inkFor(const QColor& background, const QPalette& theme)
{
    // The theme's own colours are tried first, text colour before window colour, and the first one
    // reaching legibleContrast is used.
    for (const QColor& candidate : {theme.color(QPalette::WindowText), theme.color(QPalette::Window)})
        if (contrast(candidate, background) >= legibleContrast)
            return candidate;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // For a mid grey of 128 (luminance about 0.22), black gives about 5.3 and white about 3.9, so
    // black is picked; a tie also goes to black.
    return contrast(black, background) >= contrast(white, background) ? black : white;
}

QColor edgeColour(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<int> reds, greens, blues;
    const auto take = [&](int x, int y) {
        const QRgb pixel = rgb.pixel(x, y);
        reds.push_back(qRed(pixel));
        greens.push_back(qGreen(pixel));
        blues.push_back(qBlue(pixel));
    };
    // Takes the whole top and bottom rows, then the side columns without their corners: a 16×16
    // image gives 32 + 28 = 60 samples.
    for (int x = 0; x < rgb.width(); ++x) {
        take(x, 0);
        take(x, rgb.height() - 1);
    }
    for (int y = 1; y + 1 < rgb.height(); ++y) {
        take(0, y);
        take(rgb.width() - 1, y);
    }
    const auto middle = [](std::vector<int>& values) {
        // nth_element finds each channel's median on its own, taking the upper middle when the
        // count is even. The three medians can form a colour that no single pixel has.
        std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    // A null image has width 0 and gives no samples, so it returns a default, invalid QColor.
    if (reds.empty())
        return {};
    return QColor(middle(reds), middle(greens), middle(blues));
}

} // namespace vantory
