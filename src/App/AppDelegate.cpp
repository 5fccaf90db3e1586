/*
 * Wires the floating panel, its drop target and content, the tray menu and the platform services
 * together at launch, then keeps the panel placed against its anchor edge.
 * applicationDidFinishLaunching runs the setup steps in a fixed order, and the panel must exist
 * before the status menu, whose shortcuts and extra menu refer to it. Screen changes, waking,
 * drags and state changes all move the panel through PanelGeometry. Every animated move goes
 * through animatePanelTo, which stops any running animation first. Sleep and quit cancel a running
 * conversion through the state manager.
 */
#include "App/AppDelegate.h"

#include "App/StatusMenu.h"
#include "State/AppSettings.h"
#include "State/WidgetStateManager.h"
#include "Views/ContentView.h"
#include "Views/DropTargetView.h"
#include "Views/FloatingPanel.h"
#include "Views/TimingCurves.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vantory {

namespace {

using Kind = WidgetPhase::Kind;
constexpr int snapDurationMs = 250;
constexpr int resizeDurationMs = 300;

} // namespace

AppDelegate::AppDelegate(WidgetStateManager& stateManager, AppSettings& settings, Scheduler& scheduler, StartupServices services,
                         BuildSettings build, QObject* parent)
    : QObject(parent),
      stateManager_(stateManager),
      settings_(settings),
      scheduler_(scheduler),
      services_(std::move(services)),
      build_(std::move(build))
{
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    setupTelemetry();
    setupPanel();
    setupLoginItem();
    setupStatusBar();
    observeStateChanges();
    observeScreenChanges();
    observeSleepWake();
    services_.cleanUpStaleTemporaryFiles();
    // Until start-up has returned to the event loop, finishing a drag does not snap.
    QTimer::singleShot(0, this, &AppDelegate::observePanelMoves);
}

void AppDelegate::setupTelemetry()
{
    // An empty telemetry app id leaves telemetry uninitialised.
    if (!build_.telemetryAppID.empty())
        services_.initializeTelemetry(build_.telemetryAppID);
}

void AppDelegate::setupPanel()
{
    panel_ = std::make_unique<FloatingPanel>();
    // The drop target is a child of the panel and the content a child of the drop target, so Qt's
    // parent ownership deletes both with the panel; only the panel itself is held by unique_ptr.
    dropTarget_ = new DropTargetView(&stateManager_, scheduler_, panel_.get());
    content_ = new ContentView(stateManager_, scheduler_, dropTarget_);
    content_->setTipPage(build_.tipPageHost);
    content_->onQuit = [this] { quit(); };
    // The panel and the drop target each get a margin-free vertical layout, so each child fills
    // its parent exactly; the two addWidget calls below rely on these layouts existing.
    for (QWidget* parent : {static_cast<QWidget*>(panel_.get()), static_cast<QWidget*>(dropTarget_)}) {
        auto* layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    panel_->layout()->addWidget(dropTarget_);
    dropTarget_->layout()->addWidget(content_);
    // The mask is recomputed when the content's visible region changes and when the anchor edge
    // changes.
    connect(content_, &ContentView::visibleRegionChanged, this, &AppDelegate::updatePanelMask);
    connect(&stateManager_, &WidgetStateManager::anchorEdgeChanged, this, &AppDelegate::updatePanelMask);

    // The panel is placed before it is shown, and the mask is computed last, once the panel is in
    // position.
    positionForCurrentEdge();
    panel_->show();
    updatePanelMask();
}

void AppDelegate::updatePanelMask()
{
    // The content's region is in its own coordinates; translating it by the content's offset in
    // the panel turns a region at (0,0) in content placed at (4,4) into one at (4,4) in panel
    // coordinates.
    panel_->setVisibleRegion(content_->visibleRegion().translated(content_->mapTo(panel_.get(), QPoint(0, 0))));
}

void AppDelegate::setupLoginItem()
{
    // At each launch the system's login item is brought in line with the stored setting.
    services_.reconcileLoginItem(settings_.launchAtLogin());
}

void AppDelegate::setupStatusBar()
{
    StatusMenuActions actions;
    actions.isPanelVisible = [this] { return panel_->isVisible(); };
    actions.togglePanel = [this] { togglePanel(); };
    actions.setLaunchAtLogin = [this](bool enable) { setLaunchAtLogin(enable); };
    actions.quit = [this] { quit(); };
    actions.openUrl = services_.openUrl;
    actions.releasePage = build_.releasePage;
    statusMenu_ = std::make_unique<StatusMenu>(settings_, std::move(actions), scheduler_);
    statusMenu_->offerShortcutsIn(panel_.get());

    // Without a tray the panel's context menu is the only way to the settings.
    const auto offerSettings = [this](bool trayShown) {
        content_->setExtraMenu(trayShown ? nullptr : statusMenu_->settingsMenu());
    };
    offerSettings(statusMenu_->isTrayShown());
    // Re-evaluated whenever the tray's visibility changes, so the panel's extra menu is dropped
    // once the tray can offer the settings.
    connect(statusMenu_.get(), &StatusMenu::trayShownChanged, this, offerSettings);
}

void AppDelegate::observeStateChanges()
{
    // Connected now, so the state start-up set is not reported: only later changes resize.
    connect(&stateManager_, &WidgetStateManager::stateChanged, this, &AppDelegate::animatePanelResize);
}

void AppDelegate::observeScreenChanges()
{
    const auto watch = [this](QScreen* screen) {
        // Both the full and the available geometry are watched, so a change that only shrinks the
        // available area also triggers a check.
        connect(screen, &QScreen::geometryChanged, this, &AppDelegate::screenParametersChanged);
        connect(screen, &QScreen::availableGeometryChanged, this, &AppDelegate::screenParametersChanged);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    // A newly added screen is watched as well and triggers a check at once.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        screenParametersChanged();
    });
    // Queued: while the signal is delivered the removed screen is still in the list.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &AppDelegate::screenParametersChanged, Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &AppDelegate::screenParametersChanged);
}

void AppDelegate::observeSleepWake()
{
    services_.watchSleep(
        [self = QPointer(this)] {
            if (self)
                self->systemWillSleep();
        },
        [self = QPointer(this)] {
            if (self)
                self->systemDidWake();
        });
}

void AppDelegate::observePanelMoves()
{
    // Snapping is installed only here, after the deferred call, so a drag ending during start-up
    // leaves the panel where it is.
    panel_->onDragEnd = [this] { snapToNearestEdge(); };
}

void AppDelegate::screenParametersChanged()
{
    // The panel is repositioned only when it lies on no screen; a panel still on some screen keeps
    // its place after the layout changes.
    if (PanelGeometry::isOnNoScreen(panel_->geometry(), services_.screens()))
        positionForCurrentEdge();
}

void AppDelegate::systemWillSleep()
{
    const auto& state = stateManager_.state();
    if (state.is(Kind::converting) || state.is(Kind::summarizing))
        stateManager_.cancelConversion();
    // So do the runs going on behind the card.
    for (const RunBehind& run : std::vector(stateManager_.runsBehind()))
        if (run.status == RunBehind::Status::running)
            stateManager_.cancelRunBehind(run.id);
}

void AppDelegate::systemDidWake()
{
    // Unlike screenParametersChanged, waking puts the panel back against its edge unconditionally.
    positionForCurrentEdge();
}

QRectF AppDelegate::currentVisibleFrame() const
{
    return PanelGeometry::currentVisibleFrame(panel_->geometry(), services_.screens());
}

void AppDelegate::positionForCurrentEdge()
{
    // Without this, a running snap or resize animation would keep moving the panel after the jump.
    if (panelAnimation_)
        panelAnimation_->stop();
    const QPointF origin = PanelGeometry::positionForEdge(stateManager_.anchorEdge(), currentVisibleFrame(), panel_->size());
    panel_->move(origin.toPoint());
}

void AppDelegate::snapToNearestEdge()
{
    const QRectF visible = currentVisibleFrame();
    const QRectF frame = panel_->geometry();
    // The nearest edge becomes the anchor even when the panel already sits at its snap target.
    const AnchorEdge edge = PanelGeometry::nearestEdge(frame, visible);
    stateManager_.setAnchorEdge(edge);
    const QRectF target = PanelGeometry::snapTarget(edge, frame, visible);
    // Compared as integer rectangles, so a sub-pixel difference starts no animation.
    if (target.toRect() != frame.toRect())
        animatePanelTo(target, snapDurationMs, TimingCurves::easeOut());
}

void AppDelegate::animatePanelResize()
{
    // No animation runs when restoredSizeFrame yields nothing.
    if (const auto target = PanelGeometry::restoredSizeFrame(panel_->geometry(), PanelGeometry::panelSize))
        animatePanelTo(*target, resizeDurationMs, TimingCurves::easeInEaseOut());
}

void AppDelegate::animatePanelTo(const QRectF& frame, int durationMs, const QEasingCurve& curve)
{
    if (panelAnimation_)
        panelAnimation_->stop();
    // The animation deletes itself when it finishes or is stopped; stopping the previous one first
    // keeps a single animation driving the geometry.
    auto* animation = new QPropertyAnimation(panel_.get(), "geometry", this);
    animation->setDuration(durationMs);
    animation->setEasingCurve(curve);
    // Only the end value is set, so the animation starts from the panel's current geometry.
    animation->setEndValue(frame.toRect());
    panelAnimation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppDelegate::togglePanel()
{
    if (panel_->isVisible())
        panel_->hide();
    else
        panel_->show();
}

void AppDelegate::setLaunchAtLogin(bool enable)
{
    services_.setLoginItem(enable);
    settings_.setLaunchAtLogin(enable);
}

void AppDelegate::quit()
{
    const auto& state = stateManager_.state();
    // As on sleep, a running conversion is cancelled before quitting; runs behind the card are not
    // cancelled here.
    if (state.is(Kind::converting) || state.is(Kind::summarizing))
        stateManager_.cancelConversion();
    services_.quit();
}

} // namespace vantory
