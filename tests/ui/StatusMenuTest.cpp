/*
 * Tests for the status menu behind the system tray icon: its items and their order, the settings
 * submenu, the shortcuts, the checkmarks and the tray icon. A fixture hands the menu
 * StatusMenuActions whose fakes record each request: quits, launch-at-login requests, opened URLs,
 * and a panel-visible flag that the panel toggle flips. Settings live in a TestSettings that can
 * also make a fresh store, so a test can check what was saved as well as what is in memory. A
 * ManualScheduler drives the retries made when no tray is available.
 */
#include "App/StatusMenu.h"
#include "App/TrayIconArt.h"
#include "Platform/AppIdentity.h"
#include "support/ManualScheduler.h"
#include "support/TempDir.h"
#include "support/TestSettings.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <functional>
#include <gtest/gtest.h>

using namespace vantory;

namespace {

// Stands for any separator, so a list of titles can show where the separators fall.
const QString separator = QStringLiteral("---");

QStringList titles(const QMenu* menu)
{
    QStringList result;
    for (const QAction* action : menu->actions())
        result << (action->isSeparator() ? separator : action->text());
    return result;
}

// Records a test failure and returns nullptr when no item has the title, without ending the test
// at that point.
QAction* find(const QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == title)
            return action;
    }
    ADD_FAILURE() << "no item " << title.toStdString();
    return nullptr;
}

// Lists the checked items of this menu alone, not those of its submenus.
QStringList checkedTitles(const QMenu* menu)
{
    QStringList result;
    for (const QAction* action : menu->actions()) {
        if (action->isChecked())
            result << action->text();
    }
    return result;
}

// The menu with the rest of the application played by fakes that record what they are asked.
class StatusMenuTest : public ::testing::Test {
protected:
    StatusMenuActions fakeActions(QUrl releasePage = {})
    {
        StatusMenuActions actions;
        // Each fake captures the fixture, so the menu acts on and reports the fixture members that
        // tests read.
        actions.isPanelVisible = [this] { return panelVisible; };
        actions.togglePanel = [this] { panelVisible = !panelVisible; };
        actions.setLaunchAtLogin = [this](bool enable) { loginItemRequests.push_back(enable); };
        actions.quit = [this] { ++quits; };
        actions.openUrl = [this](const QUrl& url) { openedUrls.push_back(url); };
        // An empty release page is the default, and the update item is disabled when there is
        // none.
        actions.releasePage = std::move(releasePage);
        return actions;
    }

    std::unique_ptr<StatusMenu> makeMenu(QUrl releasePage = {})
    {
        // Every menu built here shares the fixture's settings and scheduler.
        return std::make_unique<StatusMenu>(*settings, fakeActions(std::move(releasePage)), scheduler);
    }

    test::TestSettings settings;
    test::ManualScheduler scheduler;
    // The panel counts as visible at the start, so the first title is "Hide Widget".
    bool panelVisible = true;
    std::vector<bool> loginItemRequests;
    int quits = 0;
    std::vector<QUrl> openedUrls;
};

} // namespace

TEST_F(StatusMenuTest, ItemsInOrder)
{
    const auto menu = makeMenu();
    EXPECT_EQ(titles(menu->menu()),
              QStringList({"Hide Widget", separator, "Settings", "Check for Updates\u2026", separator, "Quit Vantory"}));
    EXPECT_EQ(titles(menu->settingsMenu()),
              QStringList({"Move Originals to Trash", separator, "Save To", "Same Folder as Original", "Desktop", "Downloads",
                           separator, "Launch at Login"}));
    EXPECT_EQ(find(menu->menu(), "Settings")->menu(), menu->settingsMenu());

    EXPECT_EQ(find(menu->menu(), "Settings")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(find(menu->menu(), "Quit Vantory")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_TRUE(find(menu->menu(), "Hide Widget")->shortcut().isEmpty());
    // "Save To" is a heading for the location items and cannot be chosen itself.
    EXPECT_FALSE(find(menu->settingsMenu(), "Save To")->isEnabled());

    // Collects checkable items across both menus, in menu order.
    QStringList checkable;
    for (const QMenu* each : {menu->menu(), menu->settingsMenu()}) {
        for (const QAction* action : each->actions()) {
            if (action->isCheckable())
                checkable << action->text();
        }
    }
    EXPECT_EQ(checkable,
              QStringList({"Move Originals to Trash", "Same Folder as Original", "Desktop", "Downloads", "Launch at Login"}));
}

TEST_F(StatusMenuTest, QuitAsksTheApplicationToQuit)
{
    const auto menu = makeMenu();
    find(menu->menu(), "Quit Vantory")->trigger();
    EXPECT_EQ(quits, 1);
}

TEST_F(StatusMenuTest, ChosenLocationIsStoredAndIsTheOnlyOneChecked)
{
    const auto menu = makeMenu();
    const QStringList locations = {"Same Folder as Original", "Desktop", "Downloads"};
    auto checkedLocations = [&] {
        QStringList checked = checkedTitles(menu->settingsMenu());
        // Keeps only the three location items, since the other checkable items could be checked
        // too.
        checked.removeIf([&](const QString& title) { return !locations.contains(title); });
        return checked;
    };
    EXPECT_EQ(checkedLocations(), QStringList({"Same Folder as Original"}));

    find(menu->settingsMenu(), "Desktop")->trigger();
    // The refresh after each choice brings the marks up to date with the stored settings.
    menu->refresh();
    EXPECT_EQ(checkedLocations(), QStringList({"Desktop"}));
    EXPECT_EQ(settings->outputLocation(), OutputLocation::desktop);
    // A new AppSettings made from the store shows that the choice was saved, not only held in
    // memory.
    EXPECT_EQ(AppSettings(settings.makeStore()).outputLocation(), OutputLocation::desktop);

    // Choosing the checked one again leaves it chosen.
    find(menu->settingsMenu(), "Desktop")->trigger();
    menu->refresh();
    EXPECT_EQ(checkedLocations(), QStringList({"Desktop"}));
    EXPECT_EQ(settings->outputLocation(), OutputLocation::desktop);
}

TEST_F(StatusMenuTest, MoveToTrashToggledTwiceReturnsToItsStart)
{
    // Runs from both starting values, so each direction is checked on its own.
    for (const bool start : {false, true}) {
        settings->setMoveOriginalToTrash(start);
        const auto menu = makeMenu();
        QAction* item = find(menu->settingsMenu(), "Move Originals to Trash");
        ASSERT_EQ(item->isChecked(), start);

        item->trigger();
        menu->refresh();
        EXPECT_EQ(settings->moveOriginalToTrash(), !start);
        EXPECT_EQ(item->isChecked(), !start);

        item->trigger();
        menu->refresh();
        EXPECT_EQ(settings->moveOriginalToTrash(), start);
        EXPECT_EQ(item->isChecked(), start);
        EXPECT_EQ(AppSettings(settings.makeStore()).moveOriginalToTrash(), start);
    }
}

TEST_F(StatusMenuTest, LaunchAtLoginAsksToEnableThenToDisable)
{
    const auto menu = makeMenu();
    QAction* item = find(menu->settingsMenu(), "Launch at Login");
    item->trigger();
    // The mark follows the click, even though the fake only records the request.
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(loginItemRequests, std::vector<bool>({true, false}));
}

TEST_F(StatusMenuTest, LaunchAtLoginPreferenceIsLeftToTheCaller)
{
    // The caller here refuses: it records the request and stores nothing. The menu neither
    // reports the refusal nor stores the preference behind the caller's back.
    const auto menu = makeMenu();
    QAction* item = find(menu->settingsMenu(), "Launch at Login");
    item->trigger();
    EXPECT_EQ(loginItemRequests, std::vector<bool>({true}));
    EXPECT_TRUE(item->isChecked());
    EXPECT_FALSE(settings->launchAtLogin());
    EXPECT_FALSE(AppSettings(settings.makeStore()).launchAtLogin());

    // A caller that stores the choice, as the application does, keeps the mark on through an opening.
    settings->setLaunchAtLogin(true);
    // A refresh takes the mark from the stored preference, which the caller has now set.
    menu->refresh();
    EXPECT_TRUE(item->isChecked());
}

TEST_F(StatusMenuTest, PanelItemTitleFollowsThePanel)
{
    const auto menu = makeMenu();
    QAction* item = menu->menu()->actions().first();
    EXPECT_EQ(item->text(), "Hide Widget");

    // Triggering the item runs the toggle action and then retitles the item from the new
    // visibility.
    item->trigger();
    EXPECT_FALSE(panelVisible);
    EXPECT_EQ(item->text(), "Show Widget");
    menu->togglePanel();
    EXPECT_TRUE(panelVisible);
    EXPECT_EQ(item->text(), "Hide Widget");

    // Hidden or shown some other way: the next refresh, or opening the menu, catches up.
    panelVisible = false;
    menu->refresh();
    EXPECT_EQ(item->text(), "Show Widget");
    panelVisible = true;
    // Emitting aboutToShow stands for the user opening the menu, which also brings the title up to
    // date.
    Q_EMIT menu->menu()->aboutToShow();
    EXPECT_EQ(item->text(), "Hide Widget");
}

TEST_F(StatusMenuTest, UpdateCheckOpensTheReleasePageWhenThereIsOne)
{
    const auto withoutPage = makeMenu();
    // Without a release page the item is disabled, so the check for updates cannot run.
    EXPECT_FALSE(find(withoutPage->menu(), "Check for Updates\u2026")->isEnabled());

    const QUrl page(QStringLiteral("https://example.org/vantory/releases"));
    const auto withPage = makeMenu(page);
    QAction* item = find(withPage->menu(), "Check for Updates\u2026");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(openedUrls, std::vector<QUrl>({page}));
}

TEST_F(StatusMenuTest, SettingsChangedElsewhereShowWithoutOpeningTheMenu)
{
    const auto menu = makeMenu();
    // One change at a time: each setting has to bring the marks up to date on its own.
    struct Step {
        std::function<void()> change;
        QStringList checked;
    };
    const Step steps[] = {
        {[&] { settings->setMoveOriginalToTrash(true); }, {"Move Originals to Trash", "Same Folder as Original"}},
        {[&] { settings->setOutputLocation(OutputLocation::downloads); }, {"Move Originals to Trash", "Downloads"}},
        {[&] { settings->setLaunchAtLogin(true); }, {"Move Originals to Trash", "Downloads", "Launch at Login"}},
        {[&] { settings->setMoveOriginalToTrash(false); }, {"Downloads", "Launch at Login"}},
        {[&] { settings->setLaunchAtLogin(false); }, {"Downloads"}},
        {[&] { settings->setOutputLocation(OutputLocation::sameFolder); }, {"Same Folder as Original"}},
    };
    // No refresh is called: changing the settings alone must update the marks.
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].change();
        EXPECT_EQ(checkedTitles(menu->settingsMenu()), steps[i].checked) << "after step " << i;
    }
}

TEST_F(StatusMenuTest, WithoutATrayRetriesEveryFiveSecondsForAMinute)
{
    // The retries happen only when no system tray is available.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this display has a system tray";
    const auto menu = makeMenu();
    EXPECT_FALSE(menu->isTrayShown());

    // Twelve retries of five seconds each end at 60 seconds, and at that point no retry is left
    // pending.
    for (int retry = 1; retry <= 12; ++retry) {
        ASSERT_EQ(scheduler.pendingCount(), 1u) << "before retry " << retry;
        scheduler.advance(std::chrono::seconds(5));
    }
    EXPECT_EQ(scheduler.now(), std::chrono::seconds(60));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_FALSE(menu->isTrayShown());
}

// An icon theme of its own for one test, with or without the application's icon in it.
class ScratchIconTheme {
public:
    // Saves the global theme search paths and theme name, because the constructor replaces them
    // and the destructor restores them.
    explicit ScratchIconTheme(bool withAppIcon)
        : searchPaths_(QIcon::themeSearchPaths()), themeName_(QIcon::themeName())
    {
        // The theme declares one 32x32 application folder, where the icon file is looked up.
        dir_.write("icons/hicolor/index.theme", "[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n"
                                                "[32x32/apps]\nSize=32\nContext=Applications\nType=Threshold\n");
        if (withAppIcon) {
            // The file is first written empty to get its path, then overwritten with a solid red
            // PNG.
            const auto file = dir_.write("icons/hicolor/32x32/apps/" + std::string(AppIdentity::id) + ".png", "");
            QImage red(32, 32, QImage::Format_ARGB32);
            red.fill(Qt::red);
            red.save(QString::fromStdString(file.string()), "PNG");
        }
        QIcon::setThemeSearchPaths({QString::fromStdString((dir_ / "icons").string())});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    ~ScratchIconTheme()
    {
        QIcon::setThemeSearchPaths(searchPaths_);
        QIcon::setThemeName(themeName_);
    }

private:
    test::TempDir dir_;
    QStringList searchPaths_;
    QString themeName_;
};

TEST_F(StatusMenuTest, TrayShowsTheInstalledIconElseItsOwnArt)
{
    // The built-in art is taken before any scratch theme is put in place.
    const QImage builtIn = trayIcon(scheduler).pixmap(32, 32).toImage();
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        const ScratchIconTheme theme(installed);
        const auto menu = makeMenu();
        const auto* tray = menu->findChild<QSystemTrayIcon*>();
        ASSERT_NE(tray, nullptr);
        const QImage shown = tray->icon().pixmap(32, 32).toImage();
        // The installed icon is solid red, so the centre pixel tells it apart from the built-in
        // art.
        if (installed)
            EXPECT_EQ(shown.pixelColor(16, 16), QColor(Qt::red));
        else
            EXPECT_EQ(shown.convertToFormat(builtIn.format()), builtIn);
    }
}
