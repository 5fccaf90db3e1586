/*
 * Tests for the convert menu: a row that folds a grid of format pills in and out, the grid's
 * column layout, the pill's hover colours, and how an error text on the row folds the grid and
 * shakes the row. Every menu here is driven by a ManualScheduler, so animations and shakes move
 * only when a test advances that clock or calls finishAnimations. A shared fixture builds one
 * three-target image menu that records each format its pills send. A last test draws a small card
 * of three menus to an image kept for a person to look at, and samples its pixels.
 */
#include "Views/Components/ActionRow.h"
#include "Views/Components/ConvertMenuButton.h"
#include "Views/Components/FormatPill.h"
#include "Views/Components/PillGrid.h"
#include "Views/Theme.h"
#include "support/Animations.h"
#include "support/ManualScheduler.h"
#include "support/WidgetPictures.h"

#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vantory;
using namespace std::chrono_literals;

namespace {

// Builds a target whose id is the format with a "to_" prefix, so "png" gives the id "to_png".
ConversionTarget target(const std::string& format, const std::string& label)
{
    return {"to_" + format, format, label};
}

// Builds the image conversion action that every menu here shows, with the given targets as its
// pills.
FileAction imageConversion(std::vector<ConversionTarget> targets)
{
    return {"convert_image", "Convert Image", "photo.fill", std::move(targets), false, std::nullopt};
}

// Seven targets fill more than one row at the card width, while three fit in a single row.
const std::vector<ConversionTarget> threeTargets{target("png", "PNG"), target("jpg", "JPG"), target("webp", "WebP")};
const std::vector<ConversionTarget> sevenTargets{target("png", "PNG"),   target("jpg", "JPG"),   target("webp", "WebP"),
                                                 target("heic", "HEIC"), target("tiff", "TIFF"), target("gif", "GIF"),
                                                 target("bmp", "BMP")};
const QString failed = QStringLiteral("Conversion failed");

struct ColumnsCase {
    int width;
    int columns;
};

class PillGridColumnsTest : public ::testing::TestWithParam<ColumnsCase> { };

// The table follows from n columns needing 56n plus 6(n - 1) of width: one column needs 56, two
// need 118, three 180, four 242 and five 304. So 117 still gives one, 118 gives two, and 303 gives
// four. Widths below 56, zero included, still give one column.
TEST_P(PillGridColumnsTest, AsManyColumnsOfAtLeast56AsFitWith6Between)
{
    EXPECT_EQ(PillGrid::columns(GetParam().width), GetParam().columns) << "width " << GetParam().width;
}

INSTANTIATE_TEST_SUITE_P(Table, PillGridColumnsTest,
                         ::testing::Values(ColumnsCase{0, 1}, ColumnsCase{40, 1}, ColumnsCase{56, 1}, ColumnsCase{117, 1},
                                           ColumnsCase{118, 2}, ColumnsCase{179, 2}, ColumnsCase{180, 3}, ColumnsCase{241, 3},
                                           ColumnsCase{242, 4}, ColumnsCase{280, 4}, ColumnsCase{303, 4}, ColumnsCase{304, 5}));

// At a content width of 280 the table gives four columns, so seven pills fill one row of four and
// one row of three.
TEST(PillGridTest, SevenTargetsInThe280WideCardFillRowsOfFourAndThree)
{
    PillGrid grid(sevenTargets, [](const std::string&) {});
    grid.resize(280 + 2 * PillGrid::sidePadding, grid.heightForWidth(288));
    grid.show();
    // Grouping pills by their top edge gives one entry per row, and the map keeps the rows ordered
    // top to bottom. So begin() is the first row and rbegin() is the last.
    std::map<int, std::vector<const FormatPill*>> rows;
    for (const FormatPill* pill : grid.pills())
        rows[pill->y()].push_back(pill);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.begin()->second.size(), 4u);
    EXPECT_EQ(rows.rbegin()->second.size(), 3u);
    const auto& first = rows.begin()->second;
    EXPECT_EQ(first.front()->x(), PillGrid::sidePadding);
    EXPECT_EQ(first.back()->geometry().right() + 1, 288 - PillGrid::sidePadding);
    for (std::size_t i = 1; i < first.size(); ++i) {
        // Splitting the width into equal columns can leave a pixel of rounding, hence the
        // tolerance of one.
        EXPECT_NEAR(first[i]->width(), first[0]->width(), 1) << "equal columns";
        EXPECT_NEAR(first[i]->x() - first[i - 1]->geometry().right() - 1, PillGrid::spacing, 1);
    }
    // The gap runs from just below the first row's bottom edge to the top of the second row.
    const int rowGap = rows.rbegin()->first - (first[0]->geometry().bottom() + 1);
    EXPECT_EQ(rowGap, PillGrid::spacing);
    // The space under the last row up to the grid's own height must equal bottomPadding.
    EXPECT_EQ(grid.height() - (rows.rbegin()->second[0]->geometry().bottom() + 1), PillGrid::bottomPadding);
}

class ConvertMenuTest : public ::testing::Test {
protected:
    // Declared before menu because members are built in order of declaration, and the menu keeps
    // this clock and appends to selected.
    test::ManualScheduler clock;
    std::vector<std::string> selected;
    ConvertMenuButton menu{imageConversion(threeTargets), std::nullopt,
                           [this](const std::string& format) { selected.push_back(format); }, clock};

    ActionRow& row() { return *menu.row(); }
    // Visibility is taken relative to the menu, so the check also works in tests that never show
    // the menu.
    bool gridShown() const { return menu.grid()->isVisibleTo(&menu); }

    // Finds a pill by the accessible name it takes from its target's label, and gives nullptr when
    // no pill matches.
    FormatPill* pill(const QString& label)
    {
        for (FormatPill* pill : menu.grid()->pills())
            if (pill->accessibleName() == label)
                return pill;
        return nullptr;
    }

    // Whether the row shook for an error published just now.
    bool shookAfterError()
    {
        std::vector<double> offsets;
        // Samples the row's offset six times, 50 ms of scheduler time apart, starting from the
        // moment the error was set.
        for (int step = 0; step < 6; ++step) {
            clock.advance(50ms);
            offsets.push_back(row().shakeOffset());
        }
        // Only this exact sequence of offsets counts as a whole shake.
        if (offsets == std::vector<double>{10, -10, 8, -8, 4, 0})
            return true;
        // Anything else must be all zeros. A partial shake is recorded as a test failure and still
        // returns false.
        EXPECT_EQ(offsets, std::vector<double>(6, 0)) << "a shake that is neither whole nor absent";
        return false;
    }
};

TEST_F(ConvertMenuTest, ATapUnfoldsThePillsAndAPillSendsItsFormatLeavingTheMenuOpen)
{
    menu.resize(288, menu.sizeHint().height());
    menu.show();
    EXPECT_EQ(row().trailingSymbol(), "chevron.down");
    EXPECT_FALSE(gridShown());

    // The click changes the state, the chevron and the grid's visibility at once, without waiting
    // for the animation.
    row().click();
    EXPECT_TRUE(menu.isExpanded());
    EXPECT_EQ(row().trailingSymbol(), "chevron.up");
    EXPECT_TRUE(gridShown());
    // The pills are counted and clicked only after the unfold animation has run to its end.
    test::finishAnimations(&menu);
    ASSERT_EQ(menu.grid()->pills().size(), 3u);
    ASSERT_NE(pill(QStringLiteral("WebP")), nullptr);

    // Picking a format leaves the menu open, so several formats can be sent one after another.
    pill(QStringLiteral("WebP"))->click();
    EXPECT_EQ(selected, std::vector<std::string>{"webp"});
    EXPECT_TRUE(menu.isExpanded());
    EXPECT_TRUE(gridShown());
}

TEST_F(ConvertMenuTest, ASecondTapFoldsThePillsAway)
{
    menu.show();
    row().click();
    test::finishAnimations(&menu);
    // The fold is animated, so the grid is checked as hidden only once the animations have
    // finished.
    row().click();
    EXPECT_FALSE(menu.isExpanded());
    EXPECT_EQ(row().trailingSymbol(), "chevron.down");
    test::finishAnimations(&menu);
    EXPECT_FALSE(gridShown());
}

TEST_F(ConvertMenuTest, ANewErrorFoldsTheOpenGridAtOnceAndShakesTheRow)
{
    menu.show();
    row().click();
    test::finishAnimations(&menu);

    // Unlike a second tap, an error hides the grid in the same call.
    menu.setErrorText(failed);
    EXPECT_FALSE(menu.isExpanded());
    EXPECT_FALSE(gridShown()) << "folded without waiting for an animation";
    EXPECT_EQ(row().trailingSymbol(), "chevron.down");
    EXPECT_EQ(row().title(), failed);
    EXPECT_EQ(row().accessibleName(), QStringLiteral("Convert Image")) << "the action keeps its name";
    EXPECT_EQ(row().accessibleDescription(), failed);
    EXPECT_TRUE(shookAfterError());
}

TEST_F(ConvertMenuTest, TapsDoNothingWhileAnErrorShows)
{
    // The menu is never shown in this test, and gridShown still answers because it checks
    // visibility relative to the menu.
    menu.setErrorText(failed);
    row().click();
    EXPECT_FALSE(menu.isExpanded());
    EXPECT_FALSE(gridShown());

    menu.setErrorText(std::nullopt);
    EXPECT_EQ(row().title(), QStringLiteral("Convert Image"));
    row().click();
    EXPECT_TRUE(menu.isExpanded());
}

TEST_F(ConvertMenuTest, KeepsItsLastErrorAcrossAClear)
{
    menu.setErrorText(failed);
    EXPECT_TRUE(shookAfterError());
    // A clear followed by the same text does not shake again, while a text that differs does.
    menu.setErrorText(std::nullopt);
    menu.setErrorText(failed);
    EXPECT_FALSE(shookAfterError());
    menu.setErrorText(QStringLiteral("Disk full"));
    EXPECT_TRUE(shookAfterError());
}

TEST_F(ConvertMenuTest, AnErrorItHasShakenForLeavesTheOpenGridOpen)
{
    menu.setErrorText(failed);
    shookAfterError();
    menu.setErrorText(std::nullopt);
    row().click();
    // The text was already shaken for before the clear, so it neither folds the grid nor shakes
    // again.
    menu.setErrorText(failed);
    EXPECT_TRUE(menu.isExpanded());
}

TEST(FormatPillTest, HoverTurnsThePillToWhiteOnTheAccent)
{
    FormatPill pill(target("png", "PNG"), [] {});
    const auto* label = pill.findChild<QLabel*>();
    EXPECT_EQ(pill.accessibleName(), QStringLiteral("PNG"));
    EXPECT_EQ(pill.backgroundColour().rgba(), Theme::cream().rgba());
    EXPECT_EQ(label->palette().color(QPalette::WindowText).rgba(), Theme::textPrimary().rgba());

    // The colour change is animated, so each check comes after the animations have finished.
    test::hover(pill);
    test::finishAnimations(&pill);
    EXPECT_EQ(pill.backgroundColour().rgba(), Theme::accent().rgba());
    EXPECT_EQ(label->palette().color(QPalette::WindowText).rgba(), QColor(Qt::white).rgba());

    test::unhover(pill);
    test::finishAnimations(&pill);
    EXPECT_EQ(pill.backgroundColour().rgba(), Theme::cream().rgba());
    EXPECT_EQ(label->palette().color(QPalette::WindowText).rgba(), Theme::textPrimary().rgba());
}

// A picture of an open menu for a person to look at; the sampled pixels show the hovered
// pill really is drawn in the accent colour.
TEST(ConvertMenuPictureTest, AnOpenMenuAsDrawn)
{
    test::ManualScheduler clock;
    // The card is 320 wide with margins of 16 on each side, so each menu gets 288, the width used
    // in the tests above.
    QWidget card;
    card.setAutoFillBackground(true);
    card.setPalette(QPalette(Theme::surface()));
    auto* layout = new QVBoxLayout(&card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    auto* open = new ConvertMenuButton(
        imageConversion(sevenTargets), std::nullopt, [](const std::string&) {}, clock);
    layout->addWidget(open);
    layout->addWidget(new ConvertMenuButton(
        imageConversion(threeTargets), std::nullopt, [](const std::string&) {}, clock));
    // The third menu starts with an error text, so the picture also shows a row in its error
    // state.
    layout->addWidget(new ConvertMenuButton(
        imageConversion(threeTargets), failed, [](const std::string&) {}, clock));
    layout->addStretch();
    card.setFixedSize(320, 320);
    card.show();
    open->row()->click();
    // Index 2 is the WebP pill, since the targets run PNG, JPG, WebP and so on.
    FormatPill* webp = open->grid()->pills()[2];
    test::hover(*webp);
    test::finishAnimations(&card);
    // Moving the clock a second lets anything it times, such as the error row's shake, run out
    // before a last round of animations and layouts.
    clock.advance(1s);
    test::finishAnimations(&card);
    test::settleLayouts();

    const QImage image = test::picture(card);
    test::keepScreen(image, QStringLiteral("convert-menu"));
    // Samples 3 pixels in from the pill's left edge at half its height, in the card's coordinates
    // that the image uses.
    const QPoint webpEdge = webp->mapTo(&card, QPoint(3, webp->height() / 2));
    EXPECT_EQ(image.pixelColor(webpEdge).rgb(), Theme::accent().rgb());
    const FormatPill* png = open->grid()->pills()[0];
    EXPECT_EQ(image.pixelColor(png->mapTo(&card, QPoint(3, png->height() / 2))).rgb(), Theme::cream().rgb());
}

} // namespace
