#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace vantory {

// The application's icon: the tray's two arrows in the panel's cream on a rounded tile of
// its accent green. The build writes the icon theme's files from it (desktop/write-icons.cpp),
// so the installed icon and the built-in one are the same picture.
QImage appIconImage(int size);
// The same picture as an SVG document.
QByteArray appIconSvg();
QIcon builtInAppIcon();

// The application's icon from the icon theme, where it is installed under the application
// id; `builtIn` where it is not.
QIcon installedAppIconOr(const QIcon& builtIn);

} // namespace vantory
