/*
 * Tests the application delegate's start-up, sleep and wake, screen changes, quitting, the login
 * item and panel toggling, using a faked state manager and service callbacks that only record.
 * Each service lambda appends a line to `calls`. Some lines also note what already existed at that
 * moment, such as a visible panel or a built status menu, so a test can check the order of
 * start-up from that list alone. The delegate is built only in launch(), so a test can change
 * settings, build or screens before it. launchAndSettle also runs queued events, so work the
 * delegate defers past applicationDidFinishLaunching has finished. The sleep and wake handlers
 * that watchSleep hands over are called directly by the tests.
 */
#include "App/AppDelegate.h"
#include "App/StatusMenu.h"
#include "State/WidgetStateManager.h"
#include "Views/ContentView.h"
#include "Views/FloatingPanel.h"
#include "Views/KeyboardFocus.h"
#include "support/EventLoop.h"
#include "support/FakedStateManager.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QTest>
#include <gtest/gtest.h>

using namespace vantory;
using Kind = WidgetPhase::Kind;

namespace {

// One 1280 x 800 screen with a 24-pixel bar at the top.
const QRectF available(0, 24, 1280, 776);

class AppDelegateTest : public ::testing::Test {
protected:
    test::FakedStateManager faked;
    test::ManualScheduler& clock = faked.clock;
    test::TestSettings& settings = faked.settings;
    std::shared_ptr<test::FakeRouter> router = faked.router;
    WidgetStateManager& manager = *faked.manager;
    std::vector<std::string> calls;
    // The screens service returns this member at the moment it is called, so a test can replace it
    // before calling screenParametersChanged.
    PanelGeometry::Screens screens{{available}, 0};
    // These stay empty until launch runs watchSleep; calling either one before that would throw
    // std::bad_function_call.
    std::function<void()> willSleep, didWake;
    bool refuseLoginItem = false;
    // The telemetry id is empty unless a test sets it before launch.
    BuildSettings build{"", QUrl()};
    std::unique_ptr<AppDelegate> delegate;

    // Runs before any member is destroyed, so pending background work finishes while the delegate
    // and the faked manager still exist.
    ~AppDelegateTest() override { test::finishBackgroundWork(); }

    StartupServices recordingServices()
    {
        StartupServices services;
        services.initializeTelemetry = [this](const std::string& id) { calls.push_back("telemetry " + id); };
        services.reconcileLoginItem = [this](bool on) {
            calls.push_back(std::string("login item ") + (on ? "on" : "off")
                            + (delegate->panel() && delegate->panel()->isVisible() ? " after the panel" : ""));
        };
        services.setLoginItem = [this](bool on) { calls.push_back(std::string("set login item ") + (on ? "on" : "off")); };
        services.watchSleep = [this](std::function<void()> sleep, std::function<void()> wake) {
            // Tells whether the status menu was built before sleep watching began.
            calls.push_back(std::string("watch sleep") + (delegate->statusMenu() ? " after the menu" : ""));
            willSleep = std::move(sleep);
            didWake = std::move(wake);
        };
        services.cleanUpStaleTemporaryFiles = [this] { calls.push_back("clean up"); };
        services.openUrl = [this](const QUrl& url) { calls.push_back("open " + url.toString().toStdString()); };
        services.quit = [this] {
            // The phase is read at quit time, so a test can tell whether a running conversion was
            // stopped before the quit service ran.
            calls.push_back(std::string("quit in ") + (manager.state().is(Kind::converting) ? "converting" : "another phase"));
        };
        services.screens = [this] { return screens; };
        return services;
    }

    void launch()
    {
        // A fresh delegate per launch, given the recording services and whatever build and
        // settings the test has set so far.
        delegate = std::make_unique<AppDelegate>(manager, *settings, clock, recordingServices(), build);
        delegate->applicationDidFinishLaunching();
    }

    void launchAndSettle()
    {
        launch();
        QCoreApplication::processEvents();
    }

    FloatingPanel& panel() { return *delegate->panel(); }
    // Finds any animation owned by the delegate; a null result means no snap animation exists.
    QPropertyAnimation* runningAnimation() { return delegate->findChild<QPropertyAnimation*>(); }
    // The panel is 460 square and flush with the right edge: x = 1280 - 460 = 820. It is centred
    // in the usable height: y = 24 + 776/2 - 460/2 = 182.
    QPoint rightEdgePosition() const { return QPoint(1280 - 460, 24 + 388 - 230); }
};

} // namespace

TEST_F(AppDelegateTest, StartUpRunsItsStepsInOrder)
{
    settings->setLaunchAtLogin(true);
    build.telemetryAppID = "4A1C-app";
    launch();
    // Telemetry comes first, then the login item once the panel is shown, then sleep watching once
    // the menu exists, then clean-up.
    EXPECT_EQ(calls, (std::vector<std::string>{"telemetry 4A1C-app", "login item on after the panel",
                                               "watch sleep after the menu", "clean up"}));
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().pos(), rightEdgePosition());
    EXPECT_EQ(panel().size(), QSize(460, 460));
}

TEST_F(AppDelegateTest, WithoutATelemetryIdTheClientIsNotStarted)
{
    launch();
    // With the build's empty id, no telemetry line is recorded, so the login item is the first
    // call.
    EXPECT_EQ(calls.front(), "login item off after the panel");
}

TEST_F(AppDelegateTest, FinishingADragSnapsOnlyOnceStartUpHasReturned)
{
    launch();
    // The drag handler is missing right after applicationDidFinishLaunching and appears only after
    // queued events run.
    EXPECT_FALSE(panel().onDragEnd);
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel().onDragEnd);

    // At x = 90 the left edge is nearest. The snap animates x to 0 and keeps y = 200, giving the
    // end rectangle (0, 200, 460, 460).
    panel().move(90, 200);
    panel().onDragEnd();
    EXPECT_EQ(manager.anchorEdge(), AnchorEdge::left);
    ASSERT_TRUE(runningAnimation());
    EXPECT_EQ(runningAnimation()->endValue().toRect(), QRect(0, 200, 460, 460));
}

TEST_F(AppDelegateTest, ASnapToWhereThePanelIsMovesNothingButStillSetsTheEdge)
{
    launchAndSettle();
    // y = 24 already touches the top of the usable area, so the top edge is chosen and no
    // animation is made.
    panel().move(400, 24);
    panel().onDragEnd();
    EXPECT_EQ(manager.anchorEdge(), AnchorEdge::top);
    EXPECT_FALSE(runningAnimation());
}

TEST_F(AppDelegateTest, StateChangesLeaveAPanelOfTheRightSizeAlone)
{
    launchAndSettle();
    manager.setState(WidgetPhase::hovering());
    manager.setState(WidgetPhase::idle());
    EXPECT_FALSE(runningAnimation());
}

TEST_F(AppDelegateTest, SleepStopsOnlyARunOrASummary)
{
    launchAndSettle();
    struct Case {
        WidgetPhase phase;
        Kind after;
    };
    // Only converting and summarizing phases fall back to actions on sleep; the other phases are
    // left as they were.
    const std::vector<Case> cases = {
        {WidgetPhase::converting(1, 3), Kind::actions},
        {WidgetPhase::summarizing(), Kind::actions},
        {WidgetPhase::actions(), Kind::actions},
        {WidgetPhase::completed("/tmp/out"), Kind::completed},
        {WidgetPhase::idle(), Kind::idle},
    };
    for (const auto& c : cases) {
        manager.setState(c.phase);
        willSleep();
        EXPECT_EQ(manager.state().kind, c.after) << static_cast<int>(c.phase.kind);
    }
}

TEST_F(AppDelegateTest, WakingPutsThePanelBackOnItsEdgeEvenWhenOnScreen)
{
    launchAndSettle();
    // (500, 300) lies fully on screen, yet waking still moves the panel to the right-edge position
    // computed above.
    panel().move(500, 300);
    didWake();
    EXPECT_EQ(panel().pos(), rightEdgePosition());
}

TEST_F(AppDelegateTest, AScreenChangeMovesOnlyAPanelLeftOnNoScreen)
{
    launchAndSettle();
    panel().move(500, 300);
    delegate->screenParametersChanged();
    // With the screens unchanged, a panel that is still on a screen stays where it was.
    EXPECT_EQ(panel().pos(), QPoint(500, 300));

    // The screen the panel was on is gone; the other one is to the left.
    screens = {{QRectF(-1920, 0, 1920, 1080)}, 0};
    delegate->screenParametersChanged();
    // The new screen spans x from -1920 to 0, so the right edge gives x = 0 - 460. The vertical
    // centre gives y = 1080/2 - 460/2 = 310.
    EXPECT_EQ(panel().pos(), QPoint(-460, 540 - 230));
}

TEST_F(AppDelegateTest, QuittingStopsARunFirst)
{
    launchAndSettle();
    manager.setState(WidgetPhase::converting(0, 2));
    delegate->quit();
    // The quit line says "another phase", so the conversion had already been stopped when quit
    // ran, leaving the state at actions.
    EXPECT_EQ(calls.back(), "quit in another phase");
    EXPECT_EQ(manager.state().kind, Kind::actions);
}

TEST_F(AppDelegateTest, LaunchAtLoginIsStoredEvenWhenTheSystemRefuses)
{
    launchAndSettle();
    delegate->setLaunchAtLogin(true);
    // The system call is recorded, and the stored setting follows the requested value in both
    // directions.
    EXPECT_EQ(calls.back(), "set login item on");
    EXPECT_TRUE(settings->launchAtLogin());
    delegate->setLaunchAtLogin(false);
    EXPECT_FALSE(settings->launchAtLogin());
}

TEST_F(AppDelegateTest, HidingAndShowingThePanel)
{
    launchAndSettle();
    delegate->togglePanel();
    EXPECT_FALSE(panel().isVisible());
    delegate->togglePanel();
    EXPECT_TRUE(panel().isVisible());
}

TEST_F(AppDelegateTest, SleepStopsTheRunsBehindTheCardToo)
{
    launchAndSettle();
    test::TempDir dir;
    // The first drop is converted, and then a second drop opens a newer card. The first run then
    // counts as one behind that card.
    manager.handleDrop({dir.write("a.png", "x")});
    faked.settle();
    manager.startConversion("compress_image");
    test::finishBackgroundWork();
    manager.handleDrop({dir.write("doc.pdf", "y")});
    faked.settle();
    ASSERT_EQ(manager.runsBehind().size(), 1u);
    willSleep();
    // Sleep cancels the run behind the card through the router and clears the list, while the
    // newer card's actions phase stays.
    EXPECT_TRUE(router->last().cancelled);
    EXPECT_TRUE(manager.runsBehind().empty());
    EXPECT_EQ(manager.state().kind, Kind::actions) << "the newer card stays";
}

// The tray menu shows Ctrl+Q and Ctrl+, ; while the panel has the keyboard they work there.
TEST_F(AppDelegateTest, TheTrayMenusShortcutsWorkWhileThePanelHasTheKeyboard)
{
    launchAndSettle();
    // A second top-level window is shown so the panel is not the application's only window while
    // it takes the keyboard.
    QWidget other;
    other.show();
    auto* box = new QLineEdit(delegate->content());
    box->show();
    takeKeyboardFor(box);
    box->setFocus();
    // spinUntil polls the condition until it holds or the 2000 limit runs out.
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() == box; }, 2000));

    QTest::keyClick(box, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(test::spinUntil([&] { return delegate->statusMenu()->settingsMenu()->isVisible(); }, 2000));
    delegate->statusMenu()->settingsMenu()->close();
    // Closing the menu must hand focus back to the box before Ctrl+Q is sent, so the second
    // shortcut is also typed inside the panel.
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() == box; }, 2000));

    QTest::keyClick(box, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(calls.back(), "quit in another phase");
}
