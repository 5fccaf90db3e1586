#pragma once

#include "Platform/Scheduler.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QPalette>
#include <QRect>
#include <functional>
#include <optional>

class QWidget;

namespace vantory {

// What the screen shows where `widget` is about to draw `rect` (in its own coordinates), or
// none where that cannot be read.
using ScreenReader = std::function<std::optional<QColor>(const QWidget& widget, const QRect& rect)>;
std::optional<QColor> readScreenBehind(const QWidget& widget, const QRect& rect);

// The tray's icon: two arrows chasing each other round a circle, in a colour that reads on
// the tray. Where the tray has the icon paint itself on screen, that colour is chosen from
// what the screen shows there, and chosen again as TrayInkKeeper says; a tray that asks
// for a picture gets one in the platform theme's text colour.
QIcon trayIcon(Scheduler& scheduler, ScreenReader readBehind = readScreenBehind);

// Keeps the colour of an icon that paints itself on the tray right for the tray, which one
// reading of the screen does not: the icon may first paint before the tray has drawn behind
// it, and the tray may draw anew or change its theme later. So the colour is read again a few
// times after each painting, the icon painting itself anew when it should change, and the
// icon paints itself anew whenever its window is exposed or the theme changes.
class TrayInkKeeper final : public QObject {
    Q_OBJECT

public:
    // After each painting, when the screen is read again.
    static constexpr Scheduler::Duration rereadDelays[] = {Scheduler::Duration(250), Scheduler::Duration(1000),
                                                           Scheduler::Duration(3000), Scheduler::Duration(10000)};

    // The keeper of the icon painting on `icon`, made on its first painting.
    static TrayInkKeeper& of(QWidget& icon, Scheduler& scheduler, const ScreenReader& readBehind);

    // The icon painted `rect` in `ink`.
    void painted(const QRect& rect, const QColor& ink);
    QColor ink() const { return ink_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TrayInkKeeper(QWidget& icon, Scheduler& scheduler, ScreenReader readBehind);
    void reread(unsigned painting);

    QWidget& icon_;
    Scheduler& scheduler_;
    ScreenReader readBehind_;
    QRect rect_;
    QColor ink_;
    // Counts the paintings a reading of the screen did not ask for; a later one's readings
    // take over from an earlier one's.
    unsigned painting_ = 0;
    bool repaintAsked_ = false;
    bool watchingWindow_ = false;
};

// The two arrows as lines in a 16-unit square, to be stroked `arrowStrokeWidth` wide with
// round caps and joins; the application's icon is drawn from them too.
QPainterPath arrowStrokes();
inline constexpr double arrowStrokeWidth = 1.6;

// What the arrows are drawn in on `background`: the theme's text colour when it stands out
// from it, else the theme's window colour, else black or white, whichever stands out more.
QColor inkFor(const QColor& background, const QPalette& theme);

// The tray's colour behind an icon painted over `picture`: the middle value of the pixels
// along its edge, which the arrows keep clear of.
QColor edgeColour(const QImage& picture);

} // namespace vantory
