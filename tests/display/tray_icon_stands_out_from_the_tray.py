"""The tray icon on the dark tray of the display stack: its arrows are drawn in a colour that
stands out from the tray behind them, as a line drawing must (a contrast of at least 3), and
go on doing so; also once a tray host started anew has taken the icon in, which it does
before it has drawn itself behind it."""

import time

import harness
import screen_pixels
import xwindows
from polling import ScenarioFailure, check, wait_for

LEGIBLE_CONTRAST = 3
# Anything drawn at all differs from the tray by this much.
DRAWN_CONTRAST = 1.3
# The icon reads the tray's colour again for some seconds after it paints; by then it reads.
SETTLE_TIMEOUT = 15
# How long it is watched once it reads, for a colour that would not last.
WATCH_SECONDS = 2


def reading(area):
    """The tray's colour behind the icon, and how far the arrows stand out from it."""
    pixels = screen_pixels.grab(area)
    tray = screen_pixels.edge_colour(pixels)
    return tray, max(screen_pixels.contrast(pixel, tray) for row in pixels for pixel in row)


def check_icon_stands_out(session, where):
    area = xwindows.geometry(session.tray_icon())
    wait_for(lambda: reading(area)[1] >= DRAWN_CONTRAST, 10, f"the tray icon to be drawn {where}")
    seen = []

    def legible():
        seen.append(reading(area))
        return seen[-1][1] >= LEGIBLE_CONTRAST

    try:
        wait_for(legible, SETTLE_TIMEOUT, f"the arrows to stand out from the tray {where}")
    except ScenarioFailure:
        tray, strongest = seen[-1]
        raise ScenarioFailure(f"{where}, the arrows stand out from the tray {tray} by a contrast of "
                              f"{strongest:.2f} only") from None
    tray, _ = seen[-1]
    check(screen_pixels.relative_luminance(tray) < 0.2, f"the tray behind the icon is not dark {where}: {tray}")
    watch_until = time.monotonic() + WATCH_SECONDS
    while time.monotonic() < watch_until:
        tray, strongest = reading(area)
        check(strongest >= LEGIBLE_CONTRAST, f"{where}, the arrows went back to a contrast of {strongest:.2f} "
                                             f"with the tray {tray}")
        time.sleep(0.1)


def tray_icon_stands_out_from_the_tray(session):
    session.start_app()
    check_icon_stands_out(session, "at start")
    session.screenshot("shell-tray-icon")

    # A desktop's panel that restarts: the new tray host takes the icon in at once.
    session.stop(session.tray_host)
    session.start_tray_host()
    check_icon_stands_out(session, "in a tray host started anew")
    session.check_app_running()


harness.main(tray_icon_stands_out_from_the_tray)
