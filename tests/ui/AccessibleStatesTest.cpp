// What assistive tools learn of the controls beyond their names: which tab is selected,
// whether a row is folded out, how far a run has come, the action a failed row stands for,
// and what every scroll bar scrolls.

#include "State/WidgetStateManager.h"
#include "Views/ActionCard/ActionView.h"
#include "Views/ActionCard/LockPDFButton.h"
#include "Views/ActionCard/RunsBehindList.h"
#include "Views/ActionCard/UnlockPDFButton.h"
#include "Views/Components/ActionButton.h"
#include "Views/Components/CategoryTab.h"
#include "Views/Components/ConvertMenuButton.h"
#include "Views/States/ArcRing.h"
#include "Views/States/ConvertingView.h"
#include "Views/States/SummarizingView.h"
#include "support/Animations.h"
#include "support/FakedStateManager.h"
#include "support/TempDir.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace vantory;

namespace {

// Qt's accessibility interface for the widget, looked up afresh on each call.
QAccessibleInterface* accessible(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

// The widget's current accessible state flags, read anew so a check sees any change made since the
// previous call.
QAccessible::State stateOf(QWidget* widget)
{
    return accessible(widget)->state();
}

// The value a progress bar tells, or none when it tells none.
std::optional<int> valueOf(QWidget* widget)
{
    // No value interface means the bar tells no value; when there is one, its range is checked to
    // be 0 to 100 along the way, so every value returned is a percentage.
    QAccessibleValueInterface* value = accessible(widget)->valueInterface();
    if (!value)
        return std::nullopt;
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 100);
    return value->currentValue().toInt();
}

class AccessibleStatesTest : public ::testing::Test, protected test::FakedStateManager {
protected:
    test::TempDir dir;
    std::unique_ptr<QWidget> card;

    ~AccessibleStatesTest() override
    {
        card.reset();
        test::finishBackgroundWork();
    }

    // Drops the files, lets the manager settle, then shows a fresh action card that replaces any
    // earlier one.
    ActionView* showActionCard(const std::vector<std::filesystem::path>& files)
    {
        manager->handleDrop(files);
        settle();
        auto* view = new ActionView(*manager, clock);
        card.reset(view);
        card->show();
        return view;
    }
};

} // namespace

TEST_F(AccessibleStatesTest, TabsArePageTabsInAListAndTheActiveOneIsSelected)
{
    // An image and a PDF give exactly two categories, hence two tabs, with the first one active.
    ActionView* view = showActionCard({dir.write("photo.png", "x"), dir.write("report.pdf", "y")});
    const std::vector<CategoryTab*> tabs = view->tabs();
    ASSERT_EQ(tabs.size(), 2u);
    for (CategoryTab* tab : tabs) {
        EXPECT_EQ(accessible(tab)->role(), QAccessible::PageTab);
        EXPECT_TRUE(stateOf(tab).selectable);
        // Each tab's accessible parent must be a page tab list rather than the card itself.
        EXPECT_EQ(accessible(tab)->parent()->role(), QAccessible::PageTabList);
    }
    EXPECT_TRUE(stateOf(tabs[0]).selected);
    EXPECT_FALSE(stateOf(tabs[1]).selected);

    // Pressed through the accessibility interface, as a screen reader does.
    accessible(tabs[1])->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(stateOf(tabs[0]).selected);
    EXPECT_TRUE(stateOf(tabs[1]).selected);
}

TEST_F(AccessibleStatesTest, RowsThatFoldOutSayWhetherTheyAreOutAndOthersSayNothing)
{
    const auto pdf = dir.write("report.pdf", "y");
    std::filesystem::create_directories(dir / "folder");
    // One row kind under test: how to build it, which header to probe, and whether it is expected
    // to fold out.
    struct Row {
        const char* name;
        std::function<ActionRow*()> make;
        bool foldsOut;
    };
    // A convert action offering a single PNG target, enough for the menu to be built.
    FileAction convert{"convert_image", "Convert To", "arrow.triangle.2.circlepath", {{"png", "png", "PNG"}}, false, std::nullopt};
    // Each maker puts its widget in card, deleting the previous one, and returns the header whose
    // state is checked.
    const std::vector<Row> rows = {
        {"convert menu",
         [&] {
             auto* menu = new ConvertMenuButton(convert, std::nullopt, [](const std::string&) {}, clock);
             card.reset(menu);
             return menu->row();
         },
         true},
        {"lock row",
         [&] {
             auto* lock = new LockPDFButton(QStringLiteral("Lock PDF"), QStringLiteral("Lock"), [](const std::string&) {}, std::nullopt, clock);
             card.reset(lock);
             return lock->header();
         },
         true},
        {"unlock row",
         [&] {
             auto* unlock = new UnlockPDFButton([](const std::string&) {}, [](const std::string&) { return false; }, false, 1,
                                                [] { return std::uint64_t(1); }, std::nullopt, clock);
             card.reset(unlock);
             return unlock->header();
         },
         true},
        {"plain row",
         [&] {
             auto* button = new ActionButton(QStringLiteral("Compress"), "archivebox.fill", std::nullopt, [] {}, clock);
             card.reset(button);
             return static_cast<ActionRow*>(button);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ActionRow* header = row.make();
        card->show();
        EXPECT_EQ(accessible(header)->role(), QAccessible::Button);
        // A plain row must not claim to be expandable at all, while the three folding rows must;
        // none starts folded out.
        EXPECT_EQ(stateOf(header).expandable, row.foldsOut);
        EXPECT_FALSE(stateOf(header).expanded);
        if (!row.foldsOut)
            continue;
        // Opened through the accessibility press and closed by an ordinary click, so both paths
        // must update expanded and collapsed together.
        accessible(header)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(stateOf(header).expanded);
        EXPECT_FALSE(stateOf(header).collapsed);
        header->click();
        EXPECT_FALSE(stateOf(header).expanded);
        EXPECT_TRUE(stateOf(header).collapsed);
    }
}

TEST_F(AccessibleStatesTest, ARowShowingAnErrorKeepsItsActionsNameAndTellsTheErrorAsItsDescription)
{
    const QString failed = QStringLiteral("Could not open the file");
    FileAction convert{"convert_image", "Convert To", "arrow.triangle.2.circlepath", {{"png", "png", "PNG"}}, false, std::nullopt};
    auto* button = new ActionButton(QStringLiteral("Compress"), "archivebox.fill", std::nullopt, [] {}, clock);
    auto* menu = new ConvertMenuButton(convert, std::nullopt, [](const std::string&) {}, clock);
    auto* lock = new LockPDFButton(QStringLiteral("Lock PDF"), QStringLiteral("Lock"), [](const std::string&) {}, std::nullopt, clock);
    // Each entry: the widget that takes the error, the header that shows it, and the name its
    // action keeps.
    const std::vector<std::tuple<RowErrorText*, ActionRow*, QString>> rows = {
        {button, button, QStringLiteral("Compress")},
        {menu, menu->row(), QStringLiteral("Convert To")},
        {lock, lock->header(), QStringLiteral("Lock PDF")}};
    for (const auto& [row, header, name] : rows) {
        SCOPED_TRACE(name.toStdString());
        // With the error set, the header's title reads the error while its accessible name stays
        // the action's; clearing it empties the description again.
        row->setErrorText(failed);
        EXPECT_EQ(header->title(), failed) << "what the row reads on screen";
        EXPECT_EQ(accessible(header)->text(QAccessible::Name), name);
        EXPECT_EQ(accessible(header)->text(QAccessible::Description), failed);
        row->setErrorText(std::nullopt);
        EXPECT_EQ(accessible(header)->text(QAccessible::Description), QString());
    }
    // These rows were never put in card, so nothing else deletes them.
    for (QObject* row : {static_cast<QObject*>(button), static_cast<QObject*>(menu), static_cast<QObject*>(lock)})
        delete row;
}

TEST_F(AccessibleStatesTest, TheRunsProgressIsAProgressBarWithItsPercentage)
{
    // File 1 of 3 gives 33 and 2 of 3 gives 66, not 67, so the percentage is cut down to a whole
    // number rather than rounded.
    auto* converting = new ConvertingView(1, 3, {});
    card.reset(converting);
    card->show();
    EXPECT_EQ(accessible(converting->ring())->role(), QAccessible::ProgressBar);
    EXPECT_FALSE(accessible(converting->ring())->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(valueOf(converting->ring()), 33);
    converting->setProgress(2, 3);
    EXPECT_EQ(valueOf(converting->ring()), 66);
    EXPECT_EQ(accessible(converting->ring())->text(QAccessible::Value), QStringLiteral("66%"));
    // A single file's progress cannot be told: a progress bar without a value.
    converting->setProgress(0, 1);
    EXPECT_EQ(accessible(converting->ring())->role(), QAccessible::ProgressBar);
    EXPECT_EQ(valueOf(converting->ring()), std::nullopt);
}

TEST_F(AccessibleStatesTest, ARunBehindTheCardIsAProgressBarNamedAfterItsAction)
{
    // Two images start compressing and report 1 of 2, that is 50%; a new drop then shows the
    // action card with that run behind it as its single line.
    manager->handleDrop({dir.write("a.png", "x"), dir.write("b.png", "y")});
    settle();
    manager->startConversion("compress_image");
    test::finishBackgroundWork();
    router->last().onProgress(1, 2);
    ActionView* view = showActionCard({dir.write("report.pdf", "z")});
    const std::vector<RunBehindLine*> lines = view->runsBehind()->lines();
    ASSERT_EQ(lines.size(), 1u);
    ThinProgressBar* bar = lines[0]->bar();
    EXPECT_EQ(accessible(bar)->role(), QAccessible::ProgressBar);
    // The bar is named after the action's display name, not its id compress_image.
    EXPECT_EQ(accessible(bar)->text(QAccessible::Name), QStringLiteral("Compress Image"));
    EXPECT_EQ(valueOf(bar), 50);
}

TEST_F(AccessibleStatesTest, EveryScrollBarIsNamed)
{
    manager->handleDrop({dir.write("photo.png", "x"), dir.write("report.pdf", "y")});
    settle();
    // Both cards are built over the same two dropped files; each one made replaces the previous
    // card.
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> cards = {
        {"action card", [&] { return new ActionView(*manager, clock); }},
        {"summary card", [&] { return new SummarizingView(*manager, clock); }},
    };
    for (const auto& [name, make] : cards) {
        SCOPED_TRACE(name);
        card.reset(make());
        card->show();
        const auto bars = card->findChildren<QScrollBar*>();
        // A card without any scroll bar would pass the loop untouched, so an empty list fails.
        ASSERT_FALSE(bars.empty());
        for (QScrollBar* bar : bars) {
            EXPECT_EQ(accessible(bar)->role(), QAccessible::ScrollBar);
            // The orientation in the failure message tells which of the card's bars lacks a name.
            EXPECT_FALSE(accessible(bar)->text(QAccessible::Name).isEmpty()) << bar->orientation();
        }
    }
}
