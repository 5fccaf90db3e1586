/*
 * Builds the tray menu once and keeps its check marks and panel title in step with AppSettings and
 * the panel: refresh runs at construction, before each showing and on each relevant settings
 * change. The menu's commands go through StatusMenuActions rather than touching the panel or the
 * system themselves. The tray icon is created at once but shown only when a system tray exists,
 * with retries through the Scheduler, and trayShownChanged tells the owner when it appears.
 */
#include "App/StatusMenu.h"

#include "App/AppIcon.h"
#include "App/TrayIconArt.h"
#include "State/AppSettings.h"

#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace vantory {

namespace {

// Only marked for translation here; tr translates them where they are used, so the title follows
// the language at each refresh.
const char* const hideTitle = QT_TRANSLATE_NOOP("StatusMenu", "Hide Widget");
const char* const showTitle = QT_TRANSLATE_NOOP("StatusMenu", "Show Widget");

} // namespace

StatusMenu::StatusMenu(AppSettings& settings, StatusMenuActions actions, Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      settings_(settings),
      actions_(std::move(actions)),
      scheduler_(scheduler),
      menu_(std::make_unique<QMenu>())
{
    buildMenu();
    connect(menu_.get(), &QMenu::aboutToShow, this, &StatusMenu::refresh);
    connect(&settings_, &AppSettings::moveOriginalToTrashChanged, this, &StatusMenu::refresh);
    connect(&settings_, &AppSettings::outputLocationChanged, this, &StatusMenu::refresh);
    connect(&settings_, &AppSettings::launchAtLoginChanged, this, &StatusMenu::refresh);
    refresh();

    // Uses the application icon from the icon theme when installed, else the icon trayIcon draws.
    tray_ = new QSystemTrayIcon(installedAppIconOr(trayIcon(scheduler_)), this);
    tray_->setToolTip(QStringLiteral("Vantory"));
    tray_->setContextMenu(menu_.get());
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click pops the menu up at the pointer; the context menu set above serves
        // the other click.
        if (reason == QSystemTrayIcon::Trigger)
            menu_->popup(QCursor::pos());
    });
    // The first check runs now and up to 12 more follow 5 s apart, about a minute in all; after
    // that the tray stays hidden and trayShownChanged is never emitted.
    showTrayWhenAvailable(trayRetries);
}

StatusMenu::~StatusMenu() = default;

bool StatusMenu::isTrayShown() const
{
    return tray_->isVisible();
}

void StatusMenu::buildMenu()
{
    panelAction_ = menu_->addAction(tr(hideTitle), this, &StatusMenu::togglePanel);
    menu_->addSeparator();
    buildSettingsMenu();
    QAction* updates = menu_->addAction(tr("Check for Updates\u2026"), this, [this] { actions_.openUrl(actions_.releasePage); });
    // Disabled when no valid release page was given.
    updates->setEnabled(actions_.releasePage.isValid() && !actions_.releasePage.isEmpty());
    menu_->addSeparator();
    quitAction_ = menu_->addAction(tr("Quit Vantory"), this, [this] { actions_.quit(); });
    quitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void StatusMenu::buildSettingsMenu()
{
    settingsMenu_ = menu_->addMenu(tr("Settings"));
    settingsMenu_->menuAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));

    // A checkable action has flipped its own mark by the time it reports: the new mark is
    // what the user asked for.
    moveToTrashAction_ = settingsMenu_->addAction(tr("Move Originals to Trash"));
    moveToTrashAction_->setCheckable(true);
    connect(moveToTrashAction_, &QAction::triggered, this, [this](bool enable) { settings_.setMoveOriginalToTrash(enable); });

    settingsMenu_->addSeparator();
    // A disabled item serves as the heading of the location choices.
    settingsMenu_->addAction(tr("Save To"))->setEnabled(false);
    // The group is exclusive, so checking one location unchecks the others.
    auto* locations = new QActionGroup(settingsMenu_);
    for (OutputLocation location : allOutputLocations) {
        QAction* action = settingsMenu_->addAction(QString::fromStdString(label(location)));
        action->setCheckable(true);
        locations->addAction(action);
        connect(action, &QAction::triggered, this, [this, location] { settings_.setOutputLocation(location); });
        // Filled in the order of allOutputLocations; refresh relies on the same index matching
        // both.
        locationActions_.push_back(action);
    }

    settingsMenu_->addSeparator();
    launchAtLoginAction_ = settingsMenu_->addAction(tr("Launch at Login"));
    launchAtLoginAction_->setCheckable(true);
    // Goes through the owner's action rather than straight to the settings.
    connect(launchAtLoginAction_, &QAction::triggered, this, [this](bool enable) { actions_.setLaunchAtLogin(enable); });
}

void StatusMenu::refresh()
{
    moveToTrashAction_->setChecked(settings_.moveOriginalToTrash());
    for (std::size_t i = 0; i < locationActions_.size(); ++i)
        locationActions_[i]->setChecked(allOutputLocations[i] == settings_.outputLocation());
    launchAtLoginAction_->setChecked(settings_.launchAtLogin());
    refreshPanelTitle();
}

void StatusMenu::refreshPanelTitle()
{
    panelAction_->setText(tr(actions_.isPanelVisible() ? hideTitle : showTitle));
}

void StatusMenu::togglePanel()
{
    actions_.togglePanel();
    // Retitled at once; the aboutToShow refresh would do the same only when the menu next opens.
    refreshPanelTitle();
}

void StatusMenu::offerShortcutsIn(QWidget* window)
{
    window->addAction(quitAction_);
    // The window owns this action.
    auto* openSettings = new QAction(window);
    // Copies the shortcut shown on the Settings item, so both use Ctrl+,.
    openSettings->setShortcut(settingsMenu_->menuAction()->shortcut());
    connect(openSettings, &QAction::triggered, this, [this, window] {
        // Under the control that has the keyboard, where the user is looking.
        const QWidget* focus = window->focusWidget();
        // Just below the focused control's bottom-left corner, or at the window's centre when
        // nothing has focus.
        const QPoint where = focus ? focus->mapToGlobal(QPoint(0, focus->height())) : window->mapToGlobal(window->rect().center());
        settingsMenu_->popup(where);
    });
    window->addAction(openSettings);
}

void StatusMenu::showTrayWhenAvailable(int retriesLeft)
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_->show();
        Q_EMIT trayShownChanged(true);
        return;
    }
    if (retriesLeft > 0)
        scheduler_.post(trayRetryInterval, this, [this, retriesLeft] { showTrayWhenAvailable(retriesLeft - 1); });
}

} // namespace vantory
