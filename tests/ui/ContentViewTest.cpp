/*
 * Tests the content view, which shows one card for each widget phase plus an idle orb, sets them
 * toward the docked edge, cross-fades cards and reports the region it draws. The fixture inherits
 * FakedStateManager, so manager, clock, settings, router and settle come from that base. It builds
 * a translucent panel-sized view, shows it and lets its opening animations finish. enter() sets a
 * phase and finishes all animations, so layout checks see the settled result. Transition checks
 * instead call setState directly and step animations in 40 ms frames, rendering the view with
 * test::picture and reading alpha or grey at chosen pixels. Ghosts are pictures of cards that have
 * left and stay until faded. Cards removed with deleteLater are flushed before counting.
 */
#include "Views/ContentView.h"
#include "State/DonationPolicy.h"
#include "State/WidgetStateManager.h"
#include "Views/ActionCard/ActionView.h"
#include "Views/CardGhost.h"
#include "Views/EdgeOffsets.h"
#include "Views/PanelGeometry.h"
#include "Views/States/CompletedView.h"
#include "Views/States/ConvertingView.h"
#include "Views/States/DropZoneView.h"
#include "Views/States/IdleOrbView.h"
#include "Views/States/PartialSuccessView.h"
#include "Views/States/ProcessingView.h"
#include "Views/States/SummaryCapsule.h"
#include "Views/SubtreeOpacity.h"
#include "support/Animations.h"
#include "support/EventLoop.h"
#include "support/FakedStateManager.h"
#include "support/TempDir.h"
#include "support/WidgetPictures.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <gtest/gtest.h>

using namespace vantory;
using Kind = WidgetPhase::Kind;
using namespace std::chrono_literals;

namespace {

constexpr int panelSide = PanelGeometry::panelSize;

class ContentViewTest : public ::testing::Test, protected test::FakedStateManager {
protected:
    test::TempDir dir;
    std::unique_ptr<ContentView> view;

    ContentViewTest()
    {
        view = std::make_unique<ContentView>(*manager, clock);
        // See-through where nothing is drawn, as in the panel.
        view->setAttribute(Qt::WA_TranslucentBackground);
        view->resize(panelSide, panelSide);
        view->show();
        // Finishes the opening animations, so every test starts from a settled idle view.
        test::finishAnimations(view.get());
    }

    ~ContentViewTest() override { view.reset(); }

    void enter(WidgetPhase phase)
    {
        manager->setState(std::move(phase));
        // Finishing animations after the change means the card and orb are already at their final
        // place, scale and opacity.
        test::finishAnimations(view.get());
    }

    // Orb and card offsets for each edge are measured from this centre.
    QPointF panelCentre() const { return QPointF(panelSide / 2.0, panelSide / 2.0); }
    QPointF centreOf(const QWidget* widget) const { return QRectF(widget->geometry()).center(); }
    // The cards in the view that are still cards, not pictures of ones that left.
    int cardsPresent() const
    {
        // Cards handed to deleteLater still exist until deferred deletes run; flushing them keeps
        // departed cards out of the count. Only direct children are counted, so widgets nested
        // inside a card do not count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return static_cast<int>(view->findChildren<StateCard*>(Qt::FindDirectChildrenOnly).size());
    }
    // The current card's own rectangle in the view.
    QRect shownCard() const { return view->card()->cardRect().translated(view->card()->pos()); }
    // The orb's circle where it is drawn now.
    QRegion orbCircle() const { return QRegion(view->orb()->orbRect().translated(view->orb()->pos()), QRegion::Ellipse); }
};

struct PhaseCard {
    WidgetPhase phase;
    CardKind kind;
};

} // namespace

TEST_F(ContentViewTest, EachPhaseShowsItsCard)
{
    // One row per non-idle phase with the card kind it must produce.
    const PhaseCard rows[] = {
        {WidgetPhase::hovering(), CardKind::dropZone},
        {WidgetPhase::processing(), CardKind::processing},
        {WidgetPhase::actions(), CardKind::actions},
        {WidgetPhase::converting(0, 1), CardKind::converting},
        {WidgetPhase::completed("/tmp/out"), CardKind::completed},
        {WidgetPhase::partialSuccess("/tmp/out", "1 of 2 failed"), CardKind::partialSuccess},
        {WidgetPhase::summarizing(), CardKind::summarizing},
    };
    for (const PhaseCard& row : rows) {
        enter(row.phase);
        EXPECT_EQ(view->cardKind(), row.kind) << static_cast<int>(row.phase.kind);
        ASSERT_NE(view->card(), nullptr);
        EXPECT_TRUE(view->card()->isVisible());
        // After each change exactly one card remains, so the card of the previous row was removed.
        EXPECT_EQ(cardsPresent(), 1) << "the previous card is gone";
    }
    // The comma operator runs enter() first and then reads the new card, so each cast sees the
    // card for that phase.
    EXPECT_NE(qobject_cast<DropZoneView*>((enter(WidgetPhase::hovering()), view->card())), nullptr);
    EXPECT_NE(qobject_cast<ProcessingView*>((enter(WidgetPhase::processing()), view->card())), nullptr);
    EXPECT_NE(qobject_cast<ConvertingView*>((enter(WidgetPhase::converting(0, 1)), view->card())), nullptr);
    EXPECT_NE(qobject_cast<CompletedView*>((enter(WidgetPhase::completed("/tmp/out")), view->card())), nullptr);
    EXPECT_NE(qobject_cast<ActionView*>((enter(WidgetPhase::actions()), view->card())), nullptr);
    enter(WidgetPhase::idle());
    // Idle has no card at all; only the orb is left.
    EXPECT_EQ(view->card(), nullptr);
    EXPECT_EQ(cardsPresent(), 0);
}

TEST_F(ContentViewTest, TheConvertingCardSurvivesProgress)
{
    enter(WidgetPhase::converting(0, 3));
    // Held weakly: a new card could be given the old one's address.
    const QPointer<StateCard> first = view->card();
    enter(WidgetPhase::converting(1, 3));
    enter(WidgetPhase::converting(2, 3));
    ASSERT_FALSE(first.isNull());
    // Progress updates keep the same card object rather than building a new one.
    EXPECT_EQ(view->card(), first.data());
    EXPECT_EQ(cardsPresent(), 1);
}

TEST_F(ContentViewTest, TheConvertingCardIsToldTheProgress)
{
    enter(WidgetPhase::converting(0, 3));
    // Because the card is kept across progress, this pointer stays valid after the next enter().
    auto* converting = qobject_cast<ConvertingView*>(view->card());
    ASSERT_NE(converting, nullptr);
    enter(WidgetPhase::converting(2, 3));
    EXPECT_EQ(converting->countLabel()->text(), QString::fromUtf8("Converting 2 of 3\u2026"));
}

TEST_F(ContentViewTest, ThePartialSuccessCardGetsTheRunsSummary)
{
    enter(WidgetPhase::partialSuccess("/tmp/out", "2 of 5 files could not be converted"));
    auto* partial = qobject_cast<PartialSuccessView*>(view->card());
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->summaryCapsule()->text(), QStringLiteral("2 of 5 files could not be converted"));
}

TEST_F(ContentViewTest, ARunThatAsksForATipGoesFromTheCompletedCardStraightToTheDonationCard)
{
    int runsBefore = 0;
    // Counts up from zero until the next completed run is one the donation policy prompts for.
    // Completing the run below then lands on that count.
    while (!DonationPolicy::wantsPrompt(runsBefore + 1))
        ++runsBefore;
    settings->setCompletedRunCount(runsBefore);
    manager->handleDrop({dir.write("a.png", "picture")});
    settle();
    manager->startConversion("compress_image");
    test::finishBackgroundWork();
    // The router's last job reports that it finished, which moves the view to the completed card.
    router->last().onFinished({1, 0, std::nullopt});
    ASSERT_EQ(view->cardKind(), CardKind::completed);

    // Read after the view has followed each change.
    std::vector<CardKind> shown;
    const auto record = [&] { shown.push_back(view->cardKind()); };
    // Qt calls slots in the order they were connected, and these connections come after the view's
    // own. Each recorded kind is therefore the card the view chose for that change.
    QObject::connect(manager.get(), &WidgetStateManager::stateChanged, view.get(), record);
    QObject::connect(manager.get(), &WidgetStateManager::showDonationChanged, view.get(), record);
    // 1500 ms on the manual clock passes the completed card's timeout, so the next card is chosen.
    clock.advance(1500ms);
    test::finishAnimations(view.get());
    EXPECT_EQ(view->cardKind(), CardKind::donation);
    // The completed card hands over straight to the donation card, so an actions card never
    // appears in between.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), CardKind::actions), 0) << "no action card is made to be thrown away";
}

TEST_F(ContentViewTest, HoveringAndProcessingSwapAtOnceOthersCrossFade)
{
    enter(WidgetPhase::hovering());
    manager->setState(WidgetPhase::processing());
    // Flushes deferred deletes so the replaced drop zone is no longer counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(cardsPresent(), 1) << "the drop zone is gone without fading";
    EXPECT_TRUE(view->ghosts().empty()) << "the processing card covers it whole at once";

    manager->setState(WidgetPhase::actions());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(cardsPresent(), 1) << "processing leaves at once";
    // The processing card widget is gone at once, but its picture remains as a ghost behind the
    // fading action card.
    EXPECT_EQ(view->ghosts().size(), 1u) << "its picture stays until the action card has faded in over it";
    auto* fading = qobject_cast<QGraphicsOpacityEffect*>(view->card()->graphicsEffect());
    ASSERT_NE(fading, nullptr) << "the action card fades in";
    // At the start of the fade the new card is still mostly transparent.
    EXPECT_LT(fading->opacity(), 0.5);

    test::finishAnimations(view.get());
    EXPECT_TRUE(view->ghosts().empty());
    QPointer<StateCard> actions = view->card();
    manager->setState(WidgetPhase::converting(0, 1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // QPointer turns null once the action card is deleted, which proves the widget itself left
    // rather than being hidden.
    EXPECT_TRUE(actions.isNull()) << "the action card goes, with all it held";
    EXPECT_EQ(view->ghosts().size(), 1u) << "and fades out as a picture under the new one";
    test::finishAnimations(view.get());
    EXPECT_TRUE(view->ghosts().empty()) << "which goes once faded";
    // Once the fade is done, the opacity effect is taken off the card.
    EXPECT_EQ(view->card()->graphicsEffect(), nullptr);
}

TEST_F(ContentViewTest, TheOrbIsShrunkTransparentAndUntouchableOutsideIdle)
{
    IdleOrbView* orb = view->orb();
    EXPECT_DOUBLE_EQ(orb->drawnScale(), 1);
    EXPECT_DOUBLE_EQ(orb->drawnOpacity(), 1);
    EXPECT_EQ(orb->accessibleName(), QStringLiteral("Drop files here"));

    enter(WidgetPhase::processing());
    // Outside idle the orb is drawn at 0.65 scale and fully transparent, lets mouse events pass
    // through it, and is hidden.
    EXPECT_DOUBLE_EQ(orb->drawnScale(), 0.65);
    EXPECT_DOUBLE_EQ(orb->drawnOpacity(), 0);
    EXPECT_TRUE(orb->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(orb->isHidden()) << "not offered to assistive tools while unseen";

    // Back in idle each of these settings returns to its full value.
    enter(WidgetPhase::idle());
    EXPECT_DOUBLE_EQ(orb->drawnScale(), 1);
    EXPECT_DOUBLE_EQ(orb->drawnOpacity(), 1);
    EXPECT_FALSE(orb->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(orb->isHidden());
}

TEST_F(ContentViewTest, OrbAndCardSitTowardTheDockedEdge)
{
    for (AnchorEdge edge : {AnchorEdge::left, AnchorEdge::top, AnchorEdge::bottom, AnchorEdge::right}) {
        manager->setAnchorEdge(edge);
        enter(WidgetPhase::idle());
        EXPECT_EQ(centreOf(view->orb()), panelCentre() + orbOffset(edge)) << static_cast<int>(edge);
        enter(WidgetPhase::hovering());
        // Each edge gives its own offset from the centre for the orb and for the card, taken from
        // EdgeOffsets.
        EXPECT_EQ(centreOf(view->card()), panelCentre() + cardOffset(edge)) << static_cast<int>(edge);
    }
}

TEST_F(ContentViewTest, AnEdgeChangeSlidesTheCardOnASpring)
{
    manager->setAnchorEdge(AnchorEdge::right);
    enter(WidgetPhase::hovering());
    manager->setAnchorEdge(AnchorEdge::left);
    // Right after the edge changes, the card is still at the old edge's offset; it reaches the new
    // one only when the animation ends.
    EXPECT_EQ(centreOf(view->card()), panelCentre() + cardOffset(AnchorEdge::right)) << "no jump";
    test::finishAnimations(view.get());
    EXPECT_EQ(centreOf(view->card()), panelCentre() + cardOffset(AnchorEdge::left));
}

TEST_F(ContentViewTest, TheVisibleRegionIsTheOrbInIdleAndTheCardElsewhere)
{
    std::vector<QRegion> announced;
    QObject::connect(view.get(), &ContentView::visibleRegionChanged, [&](const QRegion& region) { announced.push_back(region); });
    for (AnchorEdge edge : {AnchorEdge::left, AnchorEdge::right, AnchorEdge::top, AnchorEdge::bottom}) {
        manager->setAnchorEdge(edge);
        enter(WidgetPhase::idle());
        // The idle orb is a 72-pixel circle, and the region must be exactly that ellipse at each
        // edge's offset.
        QRectF orb(0, 0, 72, 72);
        orb.moveCenter(panelCentre() + orbOffset(edge));
        EXPECT_EQ(view->visibleRegion(), QRegion(orb.toRect(), QRegion::Ellipse)) << static_cast<int>(edge);
        // The square's corner lies outside the circle, which shows the region is round and not the
        // bounding square.
        EXPECT_FALSE(view->visibleRegion().contains(orb.topLeft().toPoint())) << "a circle, not its square";

        enter(WidgetPhase::converting(0, 2));
        // The converting card is a 320-pixel square, and the region must equal its rectangle.
        QRectF card(0, 0, 320, 320);
        card.moveCenter(panelCentre() + cardOffset(edge));
        EXPECT_EQ(view->visibleRegion(), QRegion(card.toRect())) << static_cast<int>(edge);
        ASSERT_FALSE(announced.empty());
        // The last region the view sent out must match the one it now reports.
        EXPECT_EQ(announced.back(), view->visibleRegion());
    }
}

TEST_F(ContentViewTest, TheDropZoneShowsTheInlineErrorInPlaceOfTheHint)
{
    enter(WidgetPhase::hovering());
    auto* dropZone = qobject_cast<DropZoneView*>(view->card());
    ASSERT_NE(dropZone, nullptr);
    // With no inline error the drop zone shows its hint text.
    EXPECT_EQ(dropZone->hint(), QStringLiteral("Release to continue"));

    manager->setInlineError("Folders can't be added here");
    // Setting an error replaces the hint on the open card, and clearing it brings the hint back.
    EXPECT_EQ(dropZone->hint(), QStringLiteral("Folders can't be added here"));
    manager->setInlineError(std::nullopt);
    EXPECT_EQ(dropZone->hint(), QStringLiteral("Release to continue"));
}

TEST_F(ContentViewTest, ADropZoneOpenedDuringAnErrorShowsIt)
{
    manager->setInlineError("Too many files");
    enter(WidgetPhase::hovering());
    // An error set before the drop zone exists is shown as soon as the card is built.
    EXPECT_EQ(qobject_cast<DropZoneView*>(view->card())->hint(), QStringLiteral("Too many files"));
}

TEST_F(ContentViewTest, TheActionCardKeepsEightPixelsToTheDockedEdgeAsItGrows)
{
    // The action card keeps an 8-pixel gap to the docked edge, whatever its height.
    constexpr double gap = 8;
    QRegion announced;
    QObject::connect(view.get(), &ContentView::visibleRegionChanged, [&](const QRegion& region) { announced = region; });
    for (AnchorEdge edge : {AnchorEdge::left, AnchorEdge::right, AnchorEdge::top, AnchorEdge::bottom}) {
        manager->setAnchorEdge(edge);
        enter(WidgetPhase::actions());
        // The card is measured once without an error and once with one, so it is checked at two
        // heights.
        for (const std::optional<std::string>& error :
             {std::optional<std::string>(), std::optional<std::string>("Not enough disk space")}) {
            manager->setInlineError(error);
            test::finishAnimations(view.get());
            const QRect card = view->card()->cardRect().translated(view->card()->pos());
            ASSERT_LT(card.height(), 320) << "an empty action card is short";
            const QRectF panel(0, 0, panelSide, panelSide);
            // Whatever its height, the card must stay inside the panel's square.
            EXPECT_TRUE(panel.contains(card));
            switch (edge) {
            case AnchorEdge::left: EXPECT_EQ(card.left(), gap); break;
            case AnchorEdge::right: EXPECT_EQ(panelSide - card.x() - card.width(), gap); break;
            case AnchorEdge::top: EXPECT_EQ(card.top(), gap); break;
            case AnchorEdge::bottom: EXPECT_EQ(panelSide - card.y() - card.height(), gap); break;
            }
            EXPECT_EQ(view->visibleRegion(), QRegion(card)) << static_cast<int>(edge);
            EXPECT_EQ(announced, QRegion(card)) << "the panel is told of each new height";
        }
        // Clears the error and goes back to idle, so the next edge begins with a fresh, short
        // action card.
        manager->setInlineError(std::nullopt);
        enter(WidgetPhase::idle());
    }
}

struct CardChange {
    WidgetPhase from;
    WidgetPhase to;
};

// While one card gives way to another, the panel never shows the desktop through the place
// both take: the one leaving stays whole there until the other is whole.
TEST_F(ContentViewTest, ACardChangeNeverShowsTheDesktopWhereBothCardsAre)
{
    // Each pair is a card change where the two cards overlap.
    const CardChange changes[] = {
        {WidgetPhase::processing(), WidgetPhase::actions()},
        {WidgetPhase::converting(0, 1), WidgetPhase::actions()},
        {WidgetPhase::actions(), WidgetPhase::converting(0, 1)},
        {WidgetPhase::converting(0, 1), WidgetPhase::completed("/tmp/out")},
    };
    for (const CardChange& change : changes) {
        enter(change.from);
        const QRect leaving = shownCard();
        manager->setState(change.to);
        // shownCard is read after setState, so it gives the arriving card. The point checked is
        // the centre of the area both cards share.
        const QPoint both = leaving.intersected(shownCard()).center();
        // Twelve frames of 40 ms cover 480 ms of the change.
        for (int step = 0; step < 12; ++step) {
            const QImage frame = test::picture(*view);
            // An alpha below 255 at the shared point would let the desktop show through during the
            // change.
            ASSERT_EQ(qAlpha(frame.pixel(both)), 255)
                << static_cast<int>(change.from.kind) << " to " << static_cast<int>(change.to.kind) << " at step " << step;
            test::advanceAnimations(view.get(), 40ms);
        }
        test::finishAnimations(view.get());
        // Every ghost is removed once the change has finished.
        EXPECT_TRUE(view->ghosts().empty());
    }
}

// A card on its way out is drawn as the card was: its rounded shape and faint shadow, never
// a filled square where no card is.
TEST_F(ContentViewTest, ALeavingCardKeepsItsOwnShapeAndTransparency)
{
    const CardChange changes[] = {
        {WidgetPhase::converting(0, 1), WidgetPhase::idle()},
        {WidgetPhase::converting(0, 1), WidgetPhase::actions()},
        {WidgetPhase::actions(), WidgetPhase::idle()},
    };
    for (const CardChange& change : changes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(change.from.kind)) + " to " + std::to_string(static_cast<int>(change.to.kind)));
        enter(change.from);
        const QRect outline = view->card()->geometry();
        const QRect card = shownCard();
        // In the shadow's margin, and inside the card's bounds but outside its rounded corners.
        std::vector<QPoint> outside = {outline.topLeft() + QPoint(3, 3), outline.bottomRight() - QPoint(3, 3),
                                       QPoint(outline.left() + 3, card.center().y()), card.topLeft() + QPoint(2, 2),
                                       card.topRight() + QPoint(-2, 2), card.bottomLeft() + QPoint(2, -2)};
        // Points falling outside the view are dropped; at least four must remain for the check to
        // mean anything.
        std::erase_if(outside, [&](const QPoint& point) { return !view->rect().contains(point); });
        ASSERT_GE(outside.size(), 4u);
        const QImage whole = test::picture(*view);
        std::vector<int> own;
        for (const QPoint& point : outside)
            own.push_back(qAlpha(whole.pixel(point)));

        manager->setState(change.to);
        // Idle has no arriving card, and an empty rectangle contains no point, so then every point
        // is checked.
        const QRect arriving = view->card() ? view->card()->geometry() : QRect();
        for (int step = 0; step < 12; ++step) {
            const QImage frame = test::picture(*view);
            for (std::size_t i = 0; i < outside.size(); ++i) {
                // Points the arriving card covers are skipped, since the new card may draw there.
                if (arriving.contains(outside[i]))
                    continue;
                // The leaving card may not get more opaque at these points than it was when whole;
                // a margin of 2 allows for rounding.
                EXPECT_LE(qAlpha(frame.pixel(outside[i])), own[i] + 2)
                    << "at (" << outside[i].x() << ", " << outside[i].y() << ") in step " << step;
            }
            test::advanceAnimations(view.get(), 40ms);
        }
        test::finishAnimations(view.get());
    }
}

// Where the card coming in covers the one going, what the old one held fades out as the new
// one fades in: it never shows through the new card at its full strength.
TEST_F(ContentViewTest, WhatALeavingCardHeldFadesUnderTheCardComingIn)
{
    enter(WidgetPhase::actions());
    const QImage arrived = test::picture(*view);
    const QRect arrivingCard = shownCard();
    enter(WidgetPhase::converting(1, 3));
    const QImage left = test::picture(*view);
    // Overlap of the converting and action cards, inset by 26 pixels on each side to keep away
    // from their edges and corners.
    const QRect overlap = shownCard().intersected(arrivingCard).adjusted(26, 26, -26, -26);
    // Where the ring or the count was drawn, and the action card is blank.
    std::vector<std::pair<QPoint, int>> marks;
    for (int y = overlap.top(); y <= overlap.bottom(); y += 2)
        for (int x = overlap.left(); x <= overlap.right(); x += 2) {
            const int before = qGray(left.pixel(x, y));
            // Samples every second pixel, keeping points where the converting card was dark (grey
            // below 150) and the action card is near white (grey above 245). Darkness is stored as
            // 255 minus grey.
            if (before < 150 && qGray(arrived.pixel(x, y)) > 245)
                marks.emplace_back(QPoint(x, y), 255 - before);
        }
    ASSERT_GT(marks.size(), 10u);

    manager->setState(WidgetPhase::actions());
    for (int step = 0; step < 12; ++step) {
        // How far the arriving card has faded in, clamped to the range 0 to 1.
        const double shown = std::clamp(SubtreeOpacity::of(view->card()), 0.0, 1.0);
        const QImage frame = test::picture(*view);
        for (const auto& [point, darkness] : marks) {
            // The old mark may show at most (1 - shown) squared times its darkness, plus 5 percent
            // and 3. For example, darkness 200 at shown 0.5 allows 0.25 * 200 + 10 + 3 = 63. At
            // shown 1 it allows 13.
            const double allowed = (1 - shown) * (1 - shown) * darkness + 0.05 * darkness + 3;
            ASSERT_LE(255 - qGray(frame.pixel(point)), allowed)
                << "at (" << point.x() << ", " << point.y() << ") in step " << step << " with the new card at " << shown;
        }
        test::advanceAnimations(view.get(), 40ms);
    }
}

TEST_F(ContentViewTest, AClosedCardFadesOutOverTheOrb)
{
    enter(WidgetPhase::converting(0, 1));
    const QRect card = shownCard();
    // A corner of the card, well away from the orb.
    const QPoint corner = card.topLeft() + QPoint(30, 30);
    manager->setState(WidgetPhase::idle());
    std::vector<int> alphas;
    for (int step = 0; step < 12; ++step) {
        alphas.push_back(qAlpha(test::picture(*view).pixel(corner)));
        test::advanceAnimations(view.get(), 40ms);
    }
    // The first frame is taken before any time has passed, so the closed card is still fully
    // opaque there.
    EXPECT_EQ(alphas.front(), 255) << "not gone at once";
    // After three 40 ms steps the card has not yet faded out.
    EXPECT_GT(alphas[3], 0) << "still fading";
    test::finishAnimations(view.get());
    // Once finished, nothing is drawn at the corner and the desktop shows through.
    EXPECT_EQ(qAlpha(test::picture(*view).pixel(corner)), 0);
}

struct ShapeChange {
    WidgetPhase from;
    WidgetPhase to;
};

TEST_F(ContentViewTest, TheShapeKeepsALeavingCardUntilItHasFaded)
{
    const ShapeChange changes[] = {
        {WidgetPhase::converting(0, 1), WidgetPhase::actions()}, // a cancel: the action card is shorter
        {WidgetPhase::actions(), WidgetPhase::idle()},
    };
    for (const ShapeChange& change : changes) {
        enter(change.from);
        const QRect leaving = shownCard();
        manager->setState(change.to);
        // When going to idle, the arriving shape is the orb's circle; otherwise it is the new
        // card's rectangle.
        const QRegion arriving = change.to.is(Kind::idle) ? orbCircle() : QRegion(shownCard());
        test::advanceAnimations(view.get(), 100ms);
        // Partway through, the region is the union of the leaving card and the arriving shape, so
        // the fading card is not clipped away.
        EXPECT_EQ(view->visibleRegion(), QRegion(leaving) + arriving) << static_cast<int>(change.to.kind);
        test::finishAnimations(view.get());
        // After the fade only the arriving shape is left.
        EXPECT_EQ(view->visibleRegion(), arriving) << static_cast<int>(change.to.kind);
    }
}

TEST_F(ContentViewTest, TheShapeFollowsTheOrbAsItSlidesToAnotherEdge)
{
    manager->setAnchorEdge(AnchorEdge::right);
    enter(WidgetPhase::idle());
    QRegion announced;
    QObject::connect(view.get(), &ContentView::visibleRegionChanged, [&](const QRegion& region) { announced = region; });
    manager->setAnchorEdge(AnchorEdge::top);
    // Six 40 ms steps are taken, and at each step the reported and announced regions follow the
    // orb's current circle.
    for (int step = 0; step < 6; ++step) {
        test::advanceAnimations(view.get(), 40ms);
        EXPECT_EQ(view->visibleRegion(), orbCircle()) << step;
        EXPECT_EQ(announced, orbCircle()) << step;
    }
    // After these steps the orb has not yet reached the top edge's offset, so the frames checked
    // above were taken mid-slide.
    EXPECT_NE(centreOf(view->orb()), panelCentre() + orbOffset(AnchorEdge::top)) << "still sliding";
}
