/*
 * Tests the action rows and the category tab. It covers the rule that decides when an error shakes
 * a row, an ActionButton's error text, shake, click and hover fade, a DisabledActionRow's reason
 * label, and a CategoryTab's labels and colours. Time comes from a test::ManualScheduler, so each
 * shake step is reached by advancing the clock by exact amounts rather than by waiting.
 * offsetsOverShake samples a row at fixed instants after an error is published, and the shaken and
 * still tables hold the expected samples. The last test draws a card of rows and checks sampled
 * pixels against the theme colours.
 */
#include "Views/Components/ActionButton.h"
#include "Views/Components/CategoryTab.h"
#include "Views/Components/DisabledActionRow.h"
#include "Views/Components/ErrorShakeRule.h"
#include "Views/Icons.h"
#include "Views/Theme.h"
#include "support/Animations.h"
#include "support/ManualScheduler.h"
#include "support/WidgetPictures.h"

#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vantory;
using namespace std::chrono_literals;

namespace {

using Offsets = std::vector<double>;
// Expected offsets at 50, 100, 150, 200, 250 and 300 ms after an error is published; the final 0
// means the row is back at rest by the sixth step.
const Offsets shaken{10, -10, 8, -8, 4, 0};
// What a row that does not shake reports at the same six instants.
const Offsets still{0, 0, 0, 0, 0, 0};

// The row's offset after each of the six shake steps of an error published just now.
Offsets offsetsOverShake(test::ManualScheduler& clock, const ActionRow& row)
{
    // Stopping 1 ms short shows the shake has not begun early; the next 1 ms reaches the first
    // step at exactly 50 ms.
    clock.advance(49ms);
    EXPECT_EQ(row.shakeOffset(), 0) << "the shake waits 0.05 s";
    clock.advance(1ms);
    Offsets offsets{row.shakeOffset()};
    // Five more samples, 50 ms apart, give six values ending at 300 ms, so each call moves the
    // clock on by 300 ms in all.
    for (int step = 1; step < 6; ++step) {
        clock.advance(50ms);
        offsets.push_back(row.shakeOffset());
    }
    return offsets;
}

// findChildren searches recursively by default, so labels nested inside inner widgets are
// collected too.
QStringList labelTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// errors are fed to shouldShake in order, with std::nullopt standing for a clear, and shakes holds
// the expected answer to each call, so the two vectors have the same length.
struct ShakeRuleCase {
    const char* name;
    ErrorShakeRule::OnClear onClear;
    std::vector<std::optional<QString>> errors;
    std::vector<bool> shakes;
};

class ErrorShakeRuleTest : public ::testing::TestWithParam<ShakeRuleCase> { };

// A fresh rule is made for each case, so no memory carries over between table rows.
TEST_P(ErrorShakeRuleTest, ShakesOnlyForAnErrorItHasNotShakenFor)
{
    ErrorShakeRule rule(GetParam().onClear);
    std::vector<bool> shakes;
    for (const auto& error : GetParam().errors)
        shakes.push_back(rule.shouldShake(error));
    EXPECT_EQ(shakes, GetParam().shakes);
}

const auto forget = ErrorShakeRule::OnClear::forget;
const auto remember = ErrorShakeRule::OnClear::remember;
const QString failed = QStringLiteral("Conversion failed");
const QString other = QStringLiteral("Disk full");

// The last argument names each instance after its case, so the names must be unique and valid as
// test names; ForgottenAfterClear and RememberedAcrossClear differ only in OnClear, and
// BackAndForth shows that remember shakes again for an error it met before another one came in
// between.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorShakeRuleTest,
    ::testing::Values(ShakeRuleCase{"FirstError", forget, {failed}, {true}},
                      ShakeRuleCase{"SameTwice", forget, {failed, failed}, {true, false}},
                      ShakeRuleCase{"ForgottenAfterClear", forget, {failed, std::nullopt, failed}, {true, false, true}},
                      ShakeRuleCase{"RememberedAcrossClear", remember, {failed, std::nullopt, failed}, {true, false, false}},
                      ShakeRuleCase{"DifferentAfterClear", remember, {failed, std::nullopt, other}, {true, false, true}},
                      ShakeRuleCase{"BackAndForth", remember, {failed, other, failed}, {true, true, true}},
                      ShakeRuleCase{"ClearShakesNothing", forget, {std::nullopt, std::nullopt}, {false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// clock is declared before button because members are built in declaration order and the button is
// given the clock in its constructor.
class ActionButtonTest : public ::testing::Test {
protected:
    test::ManualScheduler clock;
    int taps = 0;
    ActionButton button{QStringLiteral("Compress"), "archivebox.fill", std::nullopt, [this] { ++taps; }, clock};
};

TEST_F(ActionButtonTest, AnErrorTakesTheTitlesPlaceAndShakesTheRowBackToRest)
{
    button.setErrorText(failed);
    EXPECT_EQ(button.title(), failed);
    // The accessible name keeps the action's title while the error text is given as the
    // description.
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Compress")) << "the action keeps its name";
    EXPECT_EQ(button.accessibleDescription(), failed);
    EXPECT_EQ(offsetsOverShake(clock, button), shaken);

    button.setErrorText(std::nullopt);
    EXPECT_EQ(button.title(), QStringLiteral("Compress"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Compress"));
    EXPECT_EQ(button.accessibleDescription(), QString());
}

TEST_F(ActionButtonTest, TheSameErrorShakesOnceButAgainAfterAClear)
{
    button.setErrorText(failed);
    // Lets the first shake run out, so the second publish is judged after the row is at rest.
    offsetsOverShake(clock, button);
    button.setErrorText(failed);
    EXPECT_EQ(offsetsOverShake(clock, button), still);

    // After a clear the same text shakes again, as OnClear::forget does in the table above.
    button.setErrorText(std::nullopt);
    button.setErrorText(failed);
    EXPECT_EQ(offsetsOverShake(clock, button), shaken);
}

TEST_F(ActionButtonTest, ARowBuiltWithAnErrorShakesOnce)
{
    // An error passed to the constructor counts as published at construction and follows the same
    // 50 ms start.
    ActionButton built(
        QStringLiteral("Compress"), "archivebox.fill", failed, [] {}, clock);
    EXPECT_EQ(built.title(), failed);
    EXPECT_EQ(offsetsOverShake(clock, built), shaken);
}

TEST_F(ActionButtonTest, AClickRunsTheActionOnlyWhileNoErrorShows)
{
    button.click();
    EXPECT_EQ(taps, 1);
    button.setErrorText(failed);
    button.click();
    EXPECT_EQ(taps, 1);
    button.setErrorText(std::nullopt);
    button.click();
    EXPECT_EQ(taps, 2);
}

// face is the parent of the first label, the inner widget whose x position follows the shake.
TEST_F(ActionButtonTest, TheRowIsDrawnWhereTheShakeTakesIt)
{
    button.resize(288, button.heightForWidth(288));
    button.show();
    const QWidget* face = button.findChild<QLabel*>()->parentWidget();
    button.setErrorText(failed);
    // At 50 ms the shake offset is 10, the first entry of shaken; finishAnimations lets the drawn
    // position reach it.
    clock.advance(50ms);
    test::finishAnimations(&button);
    EXPECT_EQ(button.drawnOffset(), 10);
    EXPECT_EQ(face->x(), 10);
    // 50 + 250 = 300 ms, the sixth step, where the offset is 0 again.
    clock.advance(250ms);
    test::finishAnimations(&button);
    EXPECT_EQ(button.drawnOffset(), 0);
    EXPECT_EQ(face->x(), 0);
}

TEST_F(ActionButtonTest, ARowGoneBeforeOrDuringItsShakeLeavesNoStepBehind)
{
    auto waiting = std::make_unique<ActionButton>(
        QStringLiteral("Compress"), "archivebox.fill", std::nullopt, [] {}, clock);
    auto shaking = std::make_unique<ActionButton>(
        QStringLiteral("Resize"), "photo.fill", std::nullopt, [] {}, clock);
    // Both errors are published at time 0; waiting is destroyed at 20 ms, before its first step,
    // and shaking at 120 ms, during its shake.
    waiting->setErrorText(failed);
    shaking->setErrorText(failed);
    clock.advance(20ms);
    waiting.reset();
    clock.advance(100ms);
    shaking.reset();
    clock.advance(1s);
    // No scheduled step may outlive its row, or the clock would later call into a destroyed
    // widget.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(ActionButtonTest, HoverDeepensTheBackgroundAndTurnsTheRowToTheAccent)
{
    // The rest background is cream at 60 % opacity; hover moves it to opaque cream.
    const QColor restBackground = Theme::withOpacity(Theme::cream(), 0.6);
    EXPECT_EQ(button.backgroundColour(), restBackground);
    EXPECT_EQ(button.foregroundColour(), Theme::textPrimary());

    test::hover(button);
    test::finishAnimations(&button);
    // Comparing rgba() compares only the channel values, so a colour produced by the fade is
    // matched regardless of how the QColor is stored.
    EXPECT_EQ(button.backgroundColour().rgba(), Theme::cream().rgba());
    EXPECT_EQ(button.foregroundColour().rgba(), Theme::accent().rgba());
    // The title is the second label, after the symbol.
    const auto* title = button.findChildren<QLabel*>().at(1);
    EXPECT_EQ(title->palette().color(QPalette::WindowText).rgba(), Theme::accent().rgba());

    test::unhover(button);
    test::finishAnimations(&button);
    EXPECT_EQ(button.backgroundColour().rgba(), restBackground.rgba());
    EXPECT_EQ(button.foregroundColour().rgba(), Theme::textPrimary().rgba());
}

// Whether every channel in which `from` and `to` differ lies strictly between them in `colour`.
bool isStrictlyBetween(const QColor& colour, const QColor& from, const QColor& to)
{
    // A channel that is equal at both ends must stay equal; otherwise it must lie strictly inside,
    // e.g. with from 10 and to 200, both 10 and 200 fail while 100 passes.
    const auto between = [](int value, int a, int b) {
        return a == b ? value == a : value > std::min(a, b) && value < std::max(a, b);
    };
    // Identical ends return false, so the check cannot pass without any fade having taken place.
    return from.rgba() != to.rgba() && between(colour.red(), from.red(), to.red())
           && between(colour.green(), from.green(), to.green()) && between(colour.blue(), from.blue(), to.blue())
           && between(colour.alpha(), from.alpha(), to.alpha());
}

TEST_F(ActionButtonTest, HoverColoursChangeGraduallyNotAtOnce)
{
    const QColor restBackground = Theme::withOpacity(Theme::cream(), 0.6);
    const auto* title = button.findChildren<QLabel*>().at(1);
    test::hover(button);
    EXPECT_EQ(button.foregroundColour().rgba(), Theme::textPrimary().rgba()) << "no jump before the fade runs";

    // 75 ms is half of the 0.15 s fade, far enough from either end that each changing channel has
    // left its start value and not reached its end.
    test::advanceAnimations(&button, 75ms); // half of the 0.15 s fade
    const QColor foreground = button.foregroundColour();
    EXPECT_TRUE(isStrictlyBetween(foreground, Theme::textPrimary(), Theme::accent())) << foreground.name().toStdString();
    EXPECT_TRUE(isStrictlyBetween(button.backgroundColour(), restBackground, Theme::cream()))
        << button.backgroundColour().name(QColor::HexArgb).toStdString();
    EXPECT_EQ(title->palette().color(QPalette::WindowText).rgba(), foreground.rgba()) << "the title is drawn mid-fade too";

    test::unhover(button);
    // Unhovering does not reset the colour; the fade back starts from the half-way colour.
    EXPECT_EQ(button.foregroundColour().rgba(), foreground.rgba()) << "the way back starts where the fade stood";
    test::advanceAnimations(&button, 20ms);
    // After 20 ms the fade back lies between the rest colour and the colour it started from.
    EXPECT_TRUE(isStrictlyBetween(button.foregroundColour(), Theme::textPrimary(), foreground));
}

TEST(DisabledActionRowTest, ShowsTheReasonUnderTheTitleOnlyWhenThereIsOne)
{
    DisabledActionRow withReason(QStringLiteral("Merge PDFs"), "doc.on.doc.fill", QStringLiteral("Single document only"));
    const auto labels = withReason.findChildren<QLabel*>();
    ASSERT_TRUE(labelTexts(withReason).contains(QStringLiteral("Single document only")));
    for (const QLabel* label : labels) {
        if (label->text() == QStringLiteral("Single document only")) {
            // The reason is set in a 10 px font, and every label is drawn in the disabled
            // foreground colour.
            EXPECT_EQ(label->font().pixelSize(), 10);
        }
        EXPECT_EQ(label->palette().color(QPalette::WindowText), DisabledActionRow::foregroundColour());
    }

    DisabledActionRow withoutReason(QStringLiteral("Merge PDFs"), "doc.on.doc.fill", std::nullopt);
    // With no reason only the symbol and title labels exist.
    EXPECT_EQ(labelTexts(withoutReason).size(), 2) << "the symbol and the title";
    EXPECT_TRUE(labelTexts(withoutReason).contains(QStringLiteral("Merge PDFs")));
}

// The group holds count video paths, /tmp/clip0.mov onwards, with one extension per path, so urls
// and extensions stay the same length.
CategoryGroup videos(int count)
{
    CategoryGroup group{FileCategory::video, {}, {}};
    for (int i = 0; i < count; ++i) {
        group.urls.emplace_back("/tmp/clip" + std::to_string(i) + ".mov");
        group.extensions.emplace_back("mov");
    }
    return group;
}

TEST(CategoryTabTest, ShowsTheSymbolAndTheCountInTheMonospacedFace)
{
    CategoryTab tab(videos(12), false, [] {});
    const auto labels = tab.findChildren<QLabel*>();
    // Exactly two labels are expected: the category symbol first, then the count.
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), Icons::glyph(iconName(FileCategory::video)));
    EXPECT_EQ(labels[1]->text(), QStringLiteral("12"));
    EXPECT_EQ(labels[1]->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    // The accessible name combines the count and the category, e.g. 12 and video give "12 Videos".
    EXPECT_EQ(tab.accessibleName(), QStringLiteral("12 Videos"));
}

TEST(CategoryTabTest, ActiveIsWhiteOnTheAccentInactiveIsSecondaryOnCream)
{
    int taps = 0;
    CategoryTab tab(videos(3), true, [&] { ++taps; });
    const auto* count = tab.findChildren<QLabel*>().at(1);
    EXPECT_EQ(tab.backgroundColour(), Theme::accent());
    EXPECT_EQ(count->palette().color(QPalette::WindowText), QColor(Qt::white));

    // setActive switches both the tab background and the count's text colour at once, with no fade
    // to wait for.
    tab.setActive(false);
    EXPECT_EQ(tab.backgroundColour(), Theme::cream());
    EXPECT_EQ(count->palette().color(QPalette::WindowText), Theme::textSecondary());

    tab.click();
    EXPECT_EQ(taps, 1);
}

// Pictures of the rows for a person to look at; the sampled pixels show the hover colours
// really reach the screen.
TEST(ActionRowsPictureTest, RowsAndTabsAsDrawn)
{
    test::ManualScheduler clock;
    QWidget card;
    card.setAutoFillBackground(true);
    card.setPalette(QPalette(Theme::surface()));
    auto* layout = new QVBoxLayout(&card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    auto* rest = new ActionButton(
        QStringLiteral("Compress"), "archivebox.fill", std::nullopt, [] {}, clock);
    auto* hovered = new ActionButton(
        QStringLiteral("Convert to PDF"), "doc.fill", std::nullopt, [] {}, clock);
    auto* failing = new ActionButton(
        QStringLiteral("Resize"), "photo.fill", failed, [] {}, clock);
    layout->addWidget(rest);
    layout->addWidget(hovered);
    layout->addWidget(failing);
    layout->addWidget(
        new DisabledActionRow(QStringLiteral("Merge PDFs"), "doc.on.doc.fill", QStringLiteral("Single document only")));
    layout->addWidget(new DisabledActionRow(QStringLiteral("Extract Audio"), "music.note", std::nullopt));
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(6);
    tabs->addWidget(new CategoryTab(videos(12), true, [] {}));
    tabs->addWidget(new CategoryTab(videos(3), false, [] {}));
    tabs->addStretch();
    layout->addLayout(tabs);
    card.setFixedWidth(320);
    card.show();
    // The hover fade is run to its end on the whole card before the picture is taken.
    test::hover(*hovered);
    test::finishAnimations(&card);

    const QImage image = test::picture(card);
    test::keepScreen(image, QStringLiteral("action-rows"));
    // Samples 4 px inside a row's left edge at its vertical centre, where the row background
    // shows; the row geometry is relative to the card because the layout places the rows directly
    // on it.
    const auto backgroundAt = [&](const QWidget* row) {
        return image.pixelColor(row->geometry().left() + 4, row->geometry().center().y());
    };
    EXPECT_EQ(backgroundAt(hovered).rgb(), Theme::cream().rgb());
    const QColor restOnWhite = backgroundAt(rest);
    // The rest row's 60 % cream blends with the card, so its pixel must differ from cream and be
    // lighter.
    EXPECT_NE(restOnWhite.rgb(), Theme::cream().rgb());
    EXPECT_GT(restOnWhite.lightness(), Theme::cream().lightness()) << "cream at 60 % over the white card";

    const QLabel* hoveredTitle = hovered->findChildren<QLabel*>().at(1);
    const QRect titleArea(hoveredTitle->mapTo(&card, QPoint(0, 0)), hoveredTitle->size());
    // Only pixels exactly equal to the accent are counted, so the anti-aliased edges of the glyphs
    // are not counted; more than 20 shows that the title text itself was drawn in the accent.
    int accentPixels = 0;
    for (int y = titleArea.top(); y <= titleArea.bottom(); ++y)
        for (int x = titleArea.left(); x <= titleArea.right(); ++x)
            accentPixels += image.pixelColor(x, y).rgb() == Theme::accent().rgb();
    EXPECT_GT(accentPixels, 20) << "the hovered title is drawn in the accent colour";
}

} // namespace
