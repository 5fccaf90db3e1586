/*
 * Tests how the tray icon chooses and keeps a colour that stands out from the tray behind it.
 * inkFor is checked against pairs of tray colour and theme, and edgeColour against a picture with
 * stray pixels on its border. trayIcon's own picture is checked to be in the theme's text colour.
 * The TrayInkKeeper tests drive time with a ManualScheduler and feed each screen reading from the
 * fixture's behind colour, counting readings and the window's paintings.
 */
#include "App/TrayIconArt.h"
#include "support/EventLoop.h"
#include "support/ManualScheduler.h"

#include <QExposeEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

using namespace vantory;

namespace {

// Only WindowText and Window are set, the two roles each case gives inkFor.
QPalette theme(const QColor& text, const QColor& window)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, window);
    return palette;
}

struct InkCase {
    const char* name;
    QColor tray;
    QColor themeText;
    QColor themeWindow;
    QColor ink;
};

void PrintTo(const InkCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrayInkTest : public ::testing::TestWithParam<InkCase> { };

} // namespace

TEST_P(TrayInkTest, StandsOutFromTheTray)
{
    const InkCase& c = GetParam();
    // Comparing name() compares the #rrggbb strings, so colours built in different ways but with
    // equal RGB match and a failure prints readable values.
    EXPECT_EQ(inkFor(c.tray, theme(c.themeText, c.themeWindow)).name(), c.ink.name());
}

const QColor lightThemeText(0x10, 0x10, 0x10);
const QColor lightThemeWindow(0xef, 0xef, 0xef);
const QColor darkThemeText(0xf0, 0xf0, 0xf0);
const QColor darkThemeWindow(0x30, 0x30, 0x30);
const QColor grey(0x80, 0x80, 0x80);

// In the grey cases both theme colours sit near mid-grey, so neither stands out from the tray and
// plain white or black is expected; the lambda turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Trays, TrayInkTest,
    ::testing::Values(
        InkCase{"LightThemeOnALightTray", QColor(0xe8, 0xe8, 0xe8), lightThemeText, lightThemeWindow, lightThemeText},
        InkCase{"LightThemeOnADarkTray", QColor(0x40, 0x40, 0x40), lightThemeText, lightThemeWindow, lightThemeWindow},
        InkCase{"DarkThemeOnADarkTray", QColor(0x20, 0x20, 0x28), darkThemeText, darkThemeWindow, darkThemeText},
        InkCase{"DarkThemeOnALightTray", QColor(0xf6, 0xf5, 0xf4), darkThemeText, darkThemeWindow, darkThemeWindow},
        InkCase{"GreyThemeOnADarkTray", QColor(0x50, 0x50, 0x50), grey, grey.lighter(110), Qt::white},
        InkCase{"GreyThemeOnALightTray", QColor(0xd0, 0xd0, 0xd0), grey, grey.lighter(110), Qt::black}),
    [](const ::testing::TestParamInfo<InkCase>& info) { return info.param.name; });

TEST(TrayEdgeTest, IsTheTrayBehindTheArrowsEvenWhereTheyComeClose)
{
    // A 0x3f grey border around a black square, inset 4 pixels on each side, stands in for a tray
    // with arrows drawn on it.
    QImage picture(22, 22, QImage::Format_RGB32);
    picture.fill(QColor(0x3f, 0x3f, 0x3f));
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(4, 4, 14, 14), Qt::black);
    }
    // An arrowhead's antialiased tip on the edge.
    picture.setPixelColor(0, 5, QColor(0xe0, 0xe0, 0xe0));
    picture.setPixelColor(1, 0, QColor(0xe0, 0xe0, 0xe0));
    // The two light pixels on the edge must not change the answer from the border's grey.
    EXPECT_EQ(edgeColour(picture), QColor(0x3f, 0x3f, 0x3f));
}

TEST(TrayIconTest, APictureOfTheIconIsInTheThemesTextColour)
{
    // A tray that asks for a picture shows it on a background the icon cannot see.
    test::ManualScheduler scheduler;
    // No screen reader is passed here, so the picture comes only from the icon and the theme.
    const QImage picture = trayIcon(scheduler).pixmap(32, 32).toImage();
    const QColor text = QPalette().color(QPalette::WindowText);
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Only fully opaque pixels are checked, since antialiased ones are blended with
            // transparency.
            if (pixel.alpha() == 255) {
                ++inked;
                EXPECT_EQ(pixel.rgb(), text.rgb());
            }
        }
    // More than 20 inked pixels shows something was drawn, not an empty picture passing vacuously.
    EXPECT_GT(inked, 20);
}

namespace {

// The icon's window in a tray, painting the icon over the whole of itself, and the tray's
// colour behind it as the screen shows it at each reading.
class TrayWindow final : public QWidget {
public:
    explicit TrayWindow(const QIcon& icon) : icon_(icon) { resize(22, 22); }

    int paintings = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paintings;
        QPainter painter(this);
        icon_.paint(&painter, rect());
    }

private:
    QIcon icon_;
};

class TrayInkKeeperTest : public ::testing::Test {
protected:
    // The desktop, before the tray has drawn over it; then the dark tray.
    const QColor desktop{0xff, 0x00, 0xff};
    const QColor darkTray{0x40, 0x40, 0x40};

    test::ManualScheduler scheduler;
    // behind and readings are declared before window, so they are initialised before trayIcon's
    // reader can be called.
    QColor behind = desktop;
    int readings = 0;
    TrayWindow window{trayIcon(scheduler, [this](const QWidget&, const QRect&) {
        ++readings;
        return std::optional(behind);
    })};

    TrayInkKeeperTest()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        settlePaintings();
    }

    void settlePaintings()
    {
        for (int round = 0; round < 4; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
    }

    QColor ink() { return TrayInkKeeper::of(window, scheduler, {}).ink(); }
    QColor inkOnTheDarkTray() const { return inkFor(darkTray, QGuiApplication::palette()); }
};

} // namespace

TEST_F(TrayInkKeeperTest, AColourReadBeforeTheTrayDrewIsReadAgainAndTheIconRepaintedInTheRightOne)
{
    ASSERT_GE(window.paintings, 1);
    // If both backgrounds wanted the same ink, the test could pass without any reread.
    ASSERT_NE(ink(), inkOnTheDarkTray()) << "the two backgrounds should want different colours";
    behind = darkTray;
    const int paintings = window.paintings;

    // The first scheduled reread finds the dark tray and must repaint exactly once.
    scheduler.advance(TrayInkKeeper::rereadDelays[0]);
    settlePaintings();
    EXPECT_EQ(window.paintings, paintings + 1);
    EXPECT_EQ(ink(), inkOnTheDarkTray());

    // Later readings that find the same tray paint nothing more.
    scheduler.advance(std::chrono::seconds(10));
    settlePaintings();
    EXPECT_EQ(window.paintings, paintings + 1);
}

TEST_F(TrayInkKeeperTest, ATrayThatDrawsLateIsStillSeenAndReadingsStop)
{
    // The tray changes 1 ms before the last scheduled reading, so only that reading can see it.
    const auto last = std::end(TrayInkKeeper::rereadDelays)[-1];
    scheduler.advance(last - std::chrono::milliseconds(1));
    behind = darkTray;
    scheduler.advance(std::chrono::milliseconds(1));
    settlePaintings();
    EXPECT_EQ(ink(), inkOnTheDarkTray());

    // Once a painting's readings are done, nothing reads the screen until something happens.
    scheduler.advance(last);
    const int readingsDone = readings;
    scheduler.advance(std::chrono::minutes(5));
    // Five more minutes with nothing happening must take no readings.
    EXPECT_EQ(readings, readingsDone);
}

TEST_F(TrayInkKeeperTest, AnExposeOrAChangeOfThemeRepaintsInTheColourReadThen)
{
    const std::vector<std::pair<const char*, std::function<void()>>> events = {
        {"expose",
         [&] {
             QExposeEvent expose(QRegion(window.rect()));
             QCoreApplication::sendEvent(window.windowHandle(), &expose);
         }},
        {"theme",
         [&] {
             QEvent change(QEvent::ThemeChange);
             QCoreApplication::sendEvent(&window, &change);
         }},
    };
    for (const auto& [name, happen] : events) {
        SCOPED_TRACE(name);
        // A minute later the scheduled rereads are over, so only the event can cause a new
        // reading.
        scheduler.advance(std::chrono::minutes(1));
        // Alternating the colour each round means a stale ink would fail the check.
        behind = behind == darkTray ? desktop : darkTray;
        const int paintings = window.paintings;
        happen();
        settlePaintings();
        EXPECT_GT(window.paintings, paintings);
        EXPECT_EQ(ink(), inkFor(behind, QGuiApplication::palette()));
    }
}
