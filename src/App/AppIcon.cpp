/*
 * Draws the application icon, a rounded accent tile carrying the tray's arrow strokes in cream,
 * from one set of paths on a 128-unit canvas. paintAppIcon scales that canvas onto any square, so
 * appIconImage rasterises it at a given pixel size and AppIconEngine draws it into whatever
 * rectangle a QIcon asks for. appIconSvg writes the same tile and arrow paths, colours and pen
 * width as SVG text, so the vector and raster copies match.
 */
#include "App/AppIcon.h"

#include "App/TrayIconArt.h"
#include "Platform/AppIdentity.h"
#include "Views/Theme.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace vantory {

namespace {

// The picture is drawn on a canvas of this many units square, the SVG's own size.
constexpr double canvas = 128;
// A margin round the tile, as icon themes expect, and round the arrows inside it.
const QRectF tile(8, 8, 112, 112);
constexpr double tileRadius = 26;
// This leaves 10 units between the tile's edge and the arrows.
const QRectF arrowSquare(18, 18, 92, 92);

QPainterPath tilePath()
{
    QPainterPath path;
    path.addRoundedRect(tile, tileRadius, tileRadius);
    return path;
}

// The arrows' 16-unit square fitted to their place on the tile.
double arrowScale()
{
    // 92 / 16 gives 5.75 canvas units per arrow unit.
    return arrowSquare.width() / 16.0;
}

QPainterPath arrowPath()
{
    QTransform toTile;
    toTile.translate(arrowSquare.left(), arrowSquare.top());
    toTile.scale(arrowScale(), arrowScale());
    // QTransform applies the scale before the shift, so the arrow point (0,0) lands at (18,18) and
    // (16,16) at (110,110).
    return toTile.map(arrowStrokes());
}

QPen arrowPen()
{
    // The stroke width is scaled by the same 5.75 so it keeps its proportion to the arrows.
    return QPen(Theme::cream(), arrowStrokeWidth * arrowScale(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void paintAppIcon(QPainter& painter, const QRectF& square)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    // For a 64-pixel square the scale is 0.5, so the 112-unit tile becomes 56 pixels with a
    // 4-pixel margin.
    painter.scale(square.width() / canvas, square.height() / canvas);
    painter.fillPath(tilePath(), Theme::accent());
    painter.setPen(arrowPen());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrowPath());
    painter.restore();
}

QByteArray svgNumber(double value)
{
    // Six significant digits: 5.75 is written as "5.75" and 128 as "128".
    return QByteArray::number(value, 'g', 6);
}

// SVG path data for `path`, whose curves Qt keeps as cubic Béziers.
QByteArray svgPathData(const QPainterPath& path)
{
    QByteArray data;
    const auto point = [&](const QPainterPath::Element& e) { data += svgNumber(e.x) + ' ' + svgNumber(e.y); };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (!data.isEmpty())
            data += ' ';
        if (element.isMoveTo()) {
            data += "M ";
            point(element);
        } else if (element.isLineTo()) {
            data += "L ";
            point(element);
        } else if (element.isCurveTo() && i + 2 < path.elementCount()) {
            data += "C ";
            point(element);
            data += ' ';
            point(path.elementAt(++i));
            data += ' ';
            point(path.elementAt(++i));
        }
    }
    return data;
}

class AppIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        paintAppIcon(*painter, rect);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // A non-square request gets a square image the size of the shorter side.
        return QPixmap::fromImage(appIconImage(std::min(size.width(), size.height())));
    }

    // The engine holds no state, so a fresh instance is a full copy.
    QIconEngine* clone() const override { return new AppIconEngine; }
};

} // namespace

QImage appIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Filled transparent first, so everything outside the rounded tile stays see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintAppIcon(painter, QRectF(0, 0, size, size));
    return image;
}

QByteArray appIconSvg()
{
    const QByteArray size = svgNumber(canvas);
    const QPen pen = arrowPen();
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" height=\"" + size + "\" viewBox=\"0 0 "
        + size + ' ' + size + "\">\n"
        + "  <path d=\"" + svgPathData(tilePath()) + "\" fill=\"" + Theme::accent().name().toLatin1() + "\"/>\n"
        + "  <path d=\"" + svgPathData(arrowPath()) + "\" fill=\"none\" stroke=\"" + pen.color().name().toLatin1()
        + "\" stroke-width=\"" + svgNumber(pen.widthF()) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
        + "</svg>\n";
}

QIcon builtInAppIcon()
{
    return QIcon(new AppIconEngine);
}

QIcon installedAppIconOr(const QIcon& builtIn)
{
    // Looks up the icon under the application id in the current icon theme and returns `builtIn`
    // when the theme has none.
    return QIcon::fromTheme(QString::fromUtf8(AppIdentity::id), builtIn);
}

} // namespace vantory
