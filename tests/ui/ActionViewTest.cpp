/*
 * Tests ActionView, the action card, by driving a faked state manager and checking what the card
 * shows. Drops and appends go through manager and then settle(), and showCard builds a fresh card
 * on the manager's current state. The fixture replaces buildPayload, so each test decides which
 * files form the payload: all dropped files, only the first, or a fixed list. Runs are recorded by
 * router rather than executed, and a test finishes them by calling onFinished or onProgress on a
 * recorded call. Time-based behaviour such as notices, banners and lines for runs behind the card
 * is stepped with clock, and animations with the test helpers.
 */
#include "Views/ActionCard/ActionView.h"
#include "Models/ActionIds.h"
#include "Views/ActionCard/AppendZone.h"
#include "State/WidgetStateManager.h"
#include "Views/ActionCard/CardHeader.h"
#include "Views/ActionCard/CloseButton.h"
#include "Views/ActionCard/ErrorBanner.h"
#include "Views/ActionCard/LockPDFButton.h"
#include "Views/ActionCard/PasswordField.h"
#include "Views/ActionCard/RunsBehindList.h"
#include "Views/ActionCard/SubmitButton.h"
#include "Views/ActionCard/UnlockPDFButton.h"
#include "Views/Components/ActionButton.h"
#include "Views/Components/TextButton.h"
#include "Views/Components/CategoryTab.h"
#include "Views/Components/ConvertMenuButton.h"
#include "Views/Components/DisabledActionRow.h"
#include "Views/ContentView.h"
#include "Views/DropTargetView.h"
#include "Views/PanelGeometry.h"
#include "Views/SymbolLabel.h"
#include "support/Animations.h"
#include "support/EventLoop.h"
#include "support/FakedStateManager.h"
#include "support/PdfFixtures.h"
#include "support/TempDir.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>
#include <atomic>
#include <gtest/gtest.h>

using namespace vantory;
using namespace std::chrono_literals;
using Kind = WidgetPhase::Kind;

namespace {

// FakedStateManager provides manager, router, clock, settle and the buildPayload hook used
// throughout.
class ActionViewTest : public ::testing::Test, protected test::FakedStateManager {
protected:
    test::TempDir dir;
    // Set before a drop: each payload is made of the first file alone, so an append
    // replaces the payload with one that offers the same actions.
    std::atomic<bool> buildsOnlyTheFirstFile = false;
    // Set before a drop: the payload is made of these files, in this order, whatever was dropped.
    std::optional<std::vector<std::filesystem::path>> buildsInstead;
    std::unique_ptr<ActionView> view;

    // Routes payload construction through build, so the two switches above take effect for later
    // drops and appends.
    ActionViewTest()
    {
        buildPayload = [this](const std::vector<std::filesystem::path>& paths) { return build(paths); };
    }

    // The view is built on *manager, so it goes first; background work is finished after each
    // reset so that no pending task reaches a destroyed view or manager.
    ~ActionViewTest() override
    {
        view.reset();
        test::finishBackgroundWork();
        manager.reset();
        test::finishBackgroundWork();
    }

    // buildsInstead takes precedence over buildsOnlyTheFirstFile; the first-file case reads
    // paths.front() and so expects at least one path.
    DropPayload build(const std::vector<std::filesystem::path>& paths) const
    {
        if (buildsInstead)
            return DropPayload::from(*buildsInstead);
        return DropPayload::from(buildsOnlyTheFirstFile ? std::vector{paths.front()} : paths);
    }

    // Each file's content includes its name, so two files are never identical.
    std::filesystem::path file(const std::string& name) { return dir.write(name, "content of " + name); }

    // A drop that has settled on the action card, and the card showing it.
    void drop(const std::vector<std::filesystem::path>& urls)
    {
        manager->handleDrop(urls);
        settle();
        // Every drop helper call expects the manager to reach the actions phase before a card is
        // shown for it.
        ASSERT_EQ(manager->state().kind, Kind::actions);
        showCard();
    }

    void append(const std::vector<std::filesystem::path>& urls)
    {
        manager->appendFiles(urls);
        settle();
    }

    void showCard()
    {
        // Replaces any earlier card, so the new one reflects only the manager's present state.
        view = std::make_unique<ActionView>(*manager, clock);
        view->show();
    }

    template <typename Row>
    Row* rowOf(const std::string& actionId)
    {
        // qobject_cast gives nullptr both when no row exists and when the row is of another type,
        // so one null check covers both.
        return qobject_cast<Row*>(view->row(actionId));
    }

    std::vector<std::string> runsStarted() const
    {
        // The action ids of the recorded runs, in the order they were started.
        std::vector<std::string> ids;
        for (const auto& call : router->calls)
            ids.push_back(call->request.actionId);
        return ids;
    }
};

TEST_F(ActionViewTest, TheHeaderNamesTheActiveGroupOrFallsBackToFile)
{
    showCard();
    // With no drop there is no active group, and the header falls back to a generic file title and
    // icon.
    EXPECT_EQ(view->header()->text(), "File");
    EXPECT_EQ(view->header()->icon(), "doc.fill");
    EXPECT_TRUE(view->tabs().empty());

    // The old card is destroyed first, because drop makes a new one.
    view.reset();
    drop({file("photo.png")});
    EXPECT_EQ(view->header()->text(), "1 Images");
    ASSERT_TRUE(manager->activeGroup());
    EXPECT_EQ(view->header()->icon(), manager->activeGroup()->icon());
    // A single group gets no tabs.
    EXPECT_TRUE(view->tabs().empty());
}

TEST_F(ActionViewTest, ATabClickSetsTheActiveTabAndTheCardFollows)
{
    drop({file("a.png"), file("b.png"), file("c.pdf")});
    const auto tabs = view->tabs();
    // Two images and a PDF make two groups, so two tabs.
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_TRUE(tabs[0]->isActive()) << "the first group is active while no tab is chosen";
    EXPECT_FALSE(tabs[1]->isActive());
    EXPECT_EQ(view->header()->text(), "2 Images");
    ASSERT_NE(view->row(ActionIds::convertImage), nullptr);
    // A QPointer becomes null once the widget is destroyed, which is checked after the posted
    // deletions run.
    const QPointer<QWidget> imageRow = view->row(ActionIds::convertImage);

    QTest::mouseClick(tabs[1], Qt::LeftButton);
    EXPECT_EQ(manager->activeTab(), FileCategory::document);
    EXPECT_FALSE(tabs[0]->isActive());
    EXPECT_TRUE(tabs[1]->isActive());
    EXPECT_EQ(view->header()->text(), "1 Documents");
    EXPECT_EQ(view->row(ActionIds::convertImage), nullptr);
    EXPECT_NE(view->row(ActionIds::lockPdf), nullptr);
    // Rows that are removed are deleted later, so posted DeferredDelete events must be delivered
    // before the QPointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(imageRow.isNull()) << "a row whose action is gone goes too";
}

TEST_F(ActionViewTest, ABannerClickClearsTheError)
{
    drop({file("a.png")});
    EXPECT_EQ(view->banner(), nullptr);
    // Setting an error on the manager makes the card create a banner with that message.
    manager->setInlineError("Not enough disk space");
    ASSERT_NE(view->banner(), nullptr);
    EXPECT_EQ(view->banner()->message(), "Not enough disk space");
    EXPECT_EQ(view->banner()->accessibleName(), "Not enough disk space");

    QTest::mouseClick(view->banner(), Qt::LeftButton);
    // A click on the banner clears the error in the manager, and the card then drops the banner.
    EXPECT_EQ(manager->inlineError(), std::nullopt);
    EXPECT_EQ(view->banner(), nullptr);
}

TEST_F(ActionViewTest, TheAppendZoneOutranksANoticeWhichOutranksTheRows)
{
    const auto photo = file("a.png");
    drop({photo});
    EXPECT_EQ(view->body(), ActionView::Body::rows);

    // Appending a file already in the payload yields the notice "Already added" instead of a
    // second copy.
    append({photo});
    ASSERT_EQ(manager->actionAreaNotice(), "Already added");
    EXPECT_EQ(view->body(), ActionView::Body::notice);
    EXPECT_EQ(view->notice(), "Already added");

    // While files are dragged over the card the append zone wins over the notice, and the notice
    // returns when the drag leaves.
    manager->setIsAppendDragOver(true);
    EXPECT_EQ(view->body(), ActionView::Body::appendZone);
    manager->setIsAppendDragOver(false);
    EXPECT_EQ(view->body(), ActionView::Body::notice);

    // Ten seconds of clock time is enough for the notice to clear, after which the rows return.
    clock.advance(10s);
    ASSERT_EQ(manager->actionAreaNotice(), std::nullopt);
    EXPECT_EQ(view->body(), ActionView::Body::rows);
}

// The texts of the append zone that the card shows, top to bottom.
QStringList shownAppendZoneTexts(const ActionView& view)
{
    QStringList texts;
    const auto* zone = view.findChild<AppendZone*>();
    // Nothing is returned when the card has no append zone or it is hidden.
    if (!zone || !zone->isVisibleTo(&view))
        return texts;
    for (int i = 0; i < zone->layout()->count(); ++i) {
        const auto* label = qobject_cast<QLabel*>(zone->layout()->itemAt(i)->widget());
        // SymbolLabel is a QLabel too, so it is skipped to keep only the text lines, in layout
        // order.
        if (label && !qobject_cast<const SymbolLabel*>(label) && label->isVisibleTo(&view))
            texts << label->text();
    }
    return texts;
}

TEST_F(ActionViewTest, FilesDraggedOverTheCardAreInvitedToBeAdded)
{
    drop({file("a.png")});
    EXPECT_EQ(shownAppendZoneTexts(*view), QStringList());

    manager->setIsAppendDragOver(true);
    EXPECT_EQ(shownAppendZoneTexts(*view), (QStringList{"Drop to Add More", "Release to append files"}));

    manager->setIsAppendDragOver(false);
    EXPECT_EQ(shownAppendZoneTexts(*view), QStringList());
    EXPECT_EQ(view->body(), ActionView::Body::rows);
}

TEST_F(ActionViewTest, ARowStaysWithItsTypedTextWhileItsActionIsOffered)
{
    dir.write("folder/inside.txt", "text");
    drop({dir / "folder"});
    // A folder drop offers the password-protected zip action, shown by a LockPDFButton.
    auto* lock = rowOf<LockPDFButton>(ActionIds::compressZipWithPassword);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->header()->title(), "Protect with Password");
    QTest::mouseClick(lock->header(), Qt::LeftButton);
    ASSERT_TRUE(lock->isExpanded());
    QTest::keyClicks(lock->passwordField()->lineEdit(), "secret");
    const QPointer<QWidget> kept = lock;

    dir.write("second/inside.txt", "text");
    // payloadSerial changes when the payload is replaced, which proves the row survived a real
    // replacement.
    const std::uint64_t before = manager->payloadSerial();
    append({dir / "second"});
    ASSERT_NE(manager->payloadSerial(), before) << "the payload was replaced";
    // Deferred deletions are flushed so that a row replaced by the append would already be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(kept.isNull());
    // The same row object is still registered for the action, with its expansion and typed text
    // intact.
    EXPECT_EQ(view->row(ActionIds::compressZipWithPassword), kept.data());
    EXPECT_TRUE(lock->isExpanded());
    EXPECT_EQ(lock->passwordField()->password(), "secret");
}

TEST_F(ActionViewTest, RowsStartTheirActions)
{
    drop({file("data.json")});
    auto* format = rowOf<ActionButton>(ActionIds::formatJson);
    ASSERT_NE(format, nullptr);
    QTest::mouseClick(format, Qt::LeftButton);
    // The click asks the manager to start the run off the GUI thread, so the work is finished
    // before the router is read.
    test::finishBackgroundWork();
    EXPECT_EQ(runsStarted(), std::vector<std::string>{ActionIds::formatJson});
}

TEST_F(ActionViewTest, ARunsErrorLandsOnItsRowOnly)
{
    drop({file("data.json")});
    auto* format = rowOf<ActionButton>(ActionIds::formatJson);
    auto* minify = rowOf<ActionButton>(ActionIds::minifyJson);
    ASSERT_NE(format, nullptr);
    ASSERT_NE(minify, nullptr);
    manager->startConversion(ActionIds::formatJson);
    test::finishBackgroundWork();
    ASSERT_EQ(router->calls.size(), 1u);
    // The recorded run is finished with a result carrying an error message.
    router->last().onFinished(BatchResult{0, 1, "Unexpected end of input"});
    test::finishBackgroundWork();
    ASSERT_EQ(manager->state().kind, Kind::actions);
    // The card keeps the same row object and shows the error on it rather than making a new one.
    EXPECT_EQ(view->row(ActionIds::formatJson), format) << "the same row shows the error";
    EXPECT_EQ(format->errorText(), "Unexpected end of input");
    EXPECT_EQ(minify->errorText(), std::nullopt);

    QTest::mouseClick(format, Qt::LeftButton);
    test::finishBackgroundWork();
    // A click while the row shows an error is ignored, as in ActionButtonTest, so the router still
    // holds only the first run.
    EXPECT_EQ(router->calls.size(), 1u) << "a click on the error starts nothing";
}

TEST_F(ActionViewTest, TheCloseButtonResets)
{
    drop({file("a.png")});
    QTest::mouseClick(view->header()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(manager->state().kind, Kind::idle);
    EXPECT_EQ(manager->payload(), std::nullopt);
}

TEST_F(ActionViewTest, AVerdictArrivingAfterTheCardLeftStartsNothing)
{
    // The PDF needs the password "open" to be opened.
    const auto pdf = test::writePdf(dir / "locked.pdf", test::PdfPasswords{"open", "owner"});
    drop({pdf});
    auto* unlock = rowOf<UnlockPDFButton>(ActionIds::unlockPdf);
    ASSERT_NE(unlock, nullptr);
    EXPECT_TRUE(unlock->isExpanded()) << "an encrypted PDF's row opens by itself";
    QTest::keyClicks(unlock->passwordField()->lineEdit(), "open");
    QTest::mouseClick(unlock->unlockButton(), Qt::LeftButton);
    // The password check runs in the background, so the row stays in its checking state until the
    // work is finished.
    ASSERT_TRUE(unlock->isChecking());
    // The card leaves for another phase while the check runs; the payload stays.
    manager->setState(WidgetPhase::idle());
    test::finishBackgroundWork();
    EXPECT_TRUE(runsStarted().empty());
}

TEST_F(ActionViewTest, TheRightPasswordUnlocksTheDroppedPdf)
{
    const auto pdf = test::writePdf(dir / "locked.pdf", test::PdfPasswords{"open", "owner"});
    drop({pdf});
    auto* unlock = rowOf<UnlockPDFButton>(ActionIds::unlockPdf);
    ASSERT_NE(unlock, nullptr);
    QTest::keyClicks(unlock->passwordField()->lineEdit(), "open");
    // Return in the field submits like the unlock button.
    QTest::keyClick(unlock->passwordField()->lineEdit(), Qt::Key_Return);
    // Waits until the check ends, since its result comes back through the event loop.
    ASSERT_TRUE(test::spinUntil([&] { return !unlock->isChecking(); }));
    test::finishBackgroundWork();
    ASSERT_EQ(runsStarted(), std::vector<std::string>{ActionIds::unlockPdf});
    EXPECT_EQ(router->last().request.password, "open");
}

TEST_F(ActionViewTest, AnUnlockRowStaysForANewPayloadOfTheSameFileAndIsMadeAnewForAnother)
{
    const auto pdf = test::writePdf(dir / "locked.pdf", test::PdfPasswords{"open", "owner"});
    drop({pdf});
    const QPointer<UnlockPDFButton> first = rowOf<UnlockPDFButton>(ActionIds::unlockPdf);
    ASSERT_NE(first, nullptr);
    QTest::keyClicks(first->passwordField()->lineEdit(), QStringLiteral("open"));

    // The payload is replaced while a check runs, still with the same file first: the row and
    // what was typed stay, but the verdict, asked for the old payload, starts nothing.
    QTest::keyClick(first->passwordField()->lineEdit(), Qt::Key_Return);
    // With this switch the append replaces the payload with one made of the PDF alone, offering
    // the same unlock action.
    buildsOnlyTheFirstFile = true;
    append({file("photo.png")});
    EXPECT_EQ(rowOf<UnlockPDFButton>(ActionIds::unlockPdf), first.data());
    EXPECT_EQ(first->passwordField()->password(), "open");
    // The check that was running when the payload was replaced belongs to the old payload, so its
    // verdict starts no run.
    EXPECT_TRUE(router->calls.empty());
    // Asked again, it answers for the payload now shown.
    QTest::keyClick(first->passwordField()->lineEdit(), Qt::Key_Return);
    test::finishBackgroundWork();
    // Waits up to 5000 ms for the second check to result in a recorded run.
    test::spinUntil([&] { return !router->calls.empty(); }, 5000);
    EXPECT_EQ(runsStarted(), std::vector<std::string>{ActionIds::unlockPdf});

    // A payload with another file first needs a row that tests that file.
    manager->reset();
    drop({pdf});
    const QPointer<QWidget> forThePdf = view->row(ActionIds::unlockPdf);
    const auto other = test::writePdf(dir / "other.pdf", test::PdfPasswords{"open", "owner"});
    // After this append the payload is made of the other PDF alone, whatever was dropped.
    buildsInstead = std::vector{other};
    append({other});
    ASSERT_NE(view->row(ActionIds::unlockPdf), nullptr);
    // A different file first means the unlock row is made anew.
    EXPECT_NE(view->row(ActionIds::unlockPdf), forThePdf.data());
}

TEST_F(ActionViewTest, AFileDroppedOnAPasswordBoxIsAppendedAndTheTypedTextStays)
{
    // The full panel is built, so the drag travels through the drop target and content view as it
    // would in use.
    DropTargetView target(manager.get(), clock);
    auto* layout = new QVBoxLayout(&target);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new ContentView(*manager, clock, &target);
    layout->addWidget(content);
    target.resize(PanelGeometry::panelSize, PanelGeometry::panelSize);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));

    dir.write("folder/inside.txt", "text");
    manager->handleDrop({dir / "folder"});
    settle();
    test::finishAnimations(content);
    // The content view creates the card itself, so the test reaches it through content->card().
    auto* card = qobject_cast<ActionView*>(content->card());
    ASSERT_NE(card, nullptr);
    auto* lock = qobject_cast<LockPDFButton*>(card->row(ActionIds::compressZipWithPassword));
    ASSERT_NE(lock, nullptr);
    QTest::mouseClick(lock->header(), Qt::LeftButton);
    test::finishAnimations(content);
    QTest::keyClicks(lock->passwordField()->lineEdit(), "secret");

    const auto added = file("added.txt");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(added.string()))});
    // The URL also carries plain text, so the check below shows that the line edit did not take
    // the drop as typed text.
    data.setText(QString::fromStdString(added.string()));
    // Sent to the window, which finds the widget under the point as a real drag does.
    const QPoint overTheBox = lock->passwordField()->mapTo(&target, lock->passwordField()->rect().center());
    QDragEnterEvent entering(overTheBox, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target.windowHandle(), &entering);
    QDragMoveEvent moving(overTheBox, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target.windowHandle(), &moving);
    // During the drag the card shows the append zone, even though the pointer is over the line
    // edit.
    EXPECT_EQ(card->body(), ActionView::Body::appendZone);
    QDropEvent dropping(QPointF(overTheBox), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target.windowHandle(), &dropping);
    settle();

    ASSERT_TRUE(manager->payload());
    // The dropped file joins the one folder already in the payload.
    EXPECT_EQ(manager->payload()->urls.size(), 2u) << "the file was appended";
    EXPECT_EQ(card->body(), ActionView::Body::rows);
    EXPECT_EQ(card->row(ActionIds::compressZipWithPassword), lock);
    EXPECT_EQ(lock->passwordField()->password(), "secret") << "nothing was inserted, nothing lost";
}

} // namespace

// The card's height once the layouts have run on what it now shows.
int cardHeightOf(ActionView& view)
{
    // Events are processed before and after the animations settle, so layouts run both on the new
    // content and on its final sizes.
    QCoreApplication::processEvents();
    test::finishAnimations(&view);
    QCoreApplication::processEvents();
    // cardRect, not the widget size, is what the tests measure as the card's height.
    return view.cardRect().height();
}

TEST_F(ActionViewTest, TheCardGrowsWithWhatItShowsUpToThePanelLessEightAboveAndBelow)
{
    dir.write("folder/inside.txt", "text");
    drop({dir / "folder"});
    const auto rows = view->rows();
    // The folder offers two rows, one of them the password row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->height(), rows[1]->height()) << "a folded password row is as tall as a plain row";
    const int folded = cardHeightOf(*view);
    EXPECT_LT(folded, 320) << "two rows need less than a full card";
    // The content area occupies exactly the card's rectangle.
    EXPECT_EQ(view->content()->geometry(), view->cardRect());

    auto* lock = rowOf<LockPDFButton>(ActionIds::compressZipWithPassword);
    QTest::mouseClick(lock->header(), Qt::LeftButton);
    const int unfolded = cardHeightOf(*view);
    EXPECT_GT(unfolded, folded);
    // The submit button's rectangle is mapped onto the view, to check the expanded row fits inside
    // the card.
    EXPECT_TRUE(view->cardRect().contains(lock->submitButton()->geometry().translated(
        lock->submitButton()->mapTo(view.get(), QPoint(0, 0)) - lock->submitButton()->pos())));

    manager->setInlineError("There is not enough free space on the disk holding the output folder");
    EXPECT_GT(cardHeightOf(*view), unfolded) << "the banner adds to the card";
    // The row is folded again and the error cleared, so the card should return to its folded
    // height.
    QTest::mouseClick(lock->header(), Qt::LeftButton);
    manager->setInlineError(std::nullopt);
    EXPECT_EQ(cardHeightOf(*view), folded);

    manager->setIsAppendDragOver(true);
    // With the append zone shown the card is taller than with the two rows.
    EXPECT_GT(cardHeightOf(*view), folded) << "the append zone is taller than two rows";
    manager->setIsAppendDragOver(false);
    EXPECT_EQ(cardHeightOf(*view), folded);
}

TEST_F(ActionViewTest, PastThePanelsHeightTheRowsScrollAboveTheBanner)
{
    // The tallest card is the panel less 8 px above and 8 px below.
    constexpr int tallest = PanelGeometry::panelSize - 2 * 8;
    drop({file("report.pdf")});
    const int rowsFolded = cardHeightOf(*view);
    // Expanding every menu row and password row makes the rows taller than the card can hold.
    for (QWidget* row : view->rows()) {
        if (auto* menu = qobject_cast<ConvertMenuButton*>(row))
            QTest::mouseClick(menu->row(), Qt::LeftButton);
        if (auto* lock = qobject_cast<LockPDFButton*>(row))
            QTest::mouseClick(lock->header(), Qt::LeftButton);
    }
    ASSERT_LT(rowsFolded, cardHeightOf(*view));
    manager->setInlineError("There is not enough free space on the disk holding the output folder");
    // With the banner added the card stops at the tallest height and the rows scroll instead.
    EXPECT_EQ(cardHeightOf(*view), tallest);

    // The viewport is the grandparent of a row: rows sit in a container inside the scrolled
    // viewport.
    const QWidget* viewport = view->rows().back()->parentWidget()->parentWidget();
    const QRect rowsShown(viewport->mapTo(view.get(), QPoint(0, 0)), viewport->size());
    const QRect banner(view->banner()->mapTo(view.get(), QPoint(0, 0)), view->banner()->size());
    EXPECT_FALSE(rowsShown.intersects(banner)) << "the banner sits below the scrolled rows, not over them";
    EXPECT_TRUE(view->cardRect().contains(banner));
}

TEST_F(ActionViewTest, TheBannerSlidesInAndAwayAndTheCardGivesUpItsRoomOnceItIsGone)
{
    drop({file("a.png")});
    const int without = cardHeightOf(*view);
    manager->setInlineError("Not enough disk space");
    ErrorBanner* banner = view->banner();
    ASSERT_NE(banner, nullptr);
    // Right after the error is set, the banner's presence has not yet reached 1 because it slides
    // in.
    EXPECT_LT(banner->presence(), 1) << "it comes in from above, not at once";
    const int with = cardHeightOf(*view);
    EXPECT_EQ(banner->presence(), 1);
    EXPECT_GT(with, without);

    QTest::mouseClick(banner, Qt::LeftButton);
    EXPECT_EQ(manager->inlineError(), std::nullopt);
    // Once dismissed, the banner is no longer returned by banner() but is kept alive while it
    // slides away.
    EXPECT_EQ(view->banner(), nullptr) << "a leaving banner is no longer offered";
    EXPECT_TRUE(banner->isVisible()) << "it slides away first";
    // The leaving banner ignores the mouse, so a second click cannot act on it.
    EXPECT_TRUE(banner->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The card keeps its height until the banner's slide has finished.
    EXPECT_EQ(view->cardRect().height(), with);
    EXPECT_EQ(cardHeightOf(*view), without);
    EXPECT_FALSE(banner->isVisible());

    manager->setInlineError("Again");
    // A new error reuses the same banner object.
    ASSERT_EQ(view->banner(), banner);
    EXPECT_FALSE(banner->testAttribute(Qt::WA_TransparentForMouseEvents)) << "a returning banner takes clicks again";
}

TEST_F(ActionViewTest, TheNoticeFadesInAndTheDragOutlineEasesToItsAccent)
{
    const auto photo = file("a.png");
    drop({photo});
    append({photo});
    ASSERT_EQ(view->body(), ActionView::Body::notice);
    QWidget* noticeForm = nullptr;
    // The notice's form is the parent of the label showing the notice text.
    for (QLabel* label : view->findChildren<QLabel*>())
        if (label->text() == "Already added")
            noticeForm = label->parentWidget();
    ASSERT_NE(noticeForm, nullptr);
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(noticeForm->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_LT(fade->opacity(), 1);
    test::finishAnimations(view.get());
    // Once fully faded in, the opacity effect is removed rather than left at 1.
    EXPECT_EQ(noticeForm->graphicsEffect(), nullptr) << "whole, it is drawn without the effect";

    manager->setIsAppendDragOver(true);
    EXPECT_EQ(view->dragOutline(), 0) << "the outline eases, it does not jump";
    test::finishAnimations(view.get());
    EXPECT_EQ(view->dragOutline(), 1);
    manager->setIsAppendDragOver(false);
    test::finishAnimations(view.get());
    EXPECT_EQ(view->dragOutline(), 0);
}

TEST_F(ActionViewTest, ALockRunThatFailsOnEveryFileTellsItOnItsPasswordRow)
{
    dir.write("folder/inside.txt", "text");
    drop({dir / "folder"});
    auto* lock = rowOf<LockPDFButton>(ActionIds::compressZipWithPassword);
    ASSERT_NE(lock, nullptr);
    QTest::mouseClick(lock->header(), Qt::LeftButton);
    // 81 characters, one more than the 80-byte length that the recorded error message mentions.
    const std::string tooLong(81, 'a');
    QTest::keyClicks(lock->passwordField()->lineEdit(), QString::fromStdString(tooLong));
    QTest::keyClicks(lock->confirmField()->lineEdit(), QString::fromStdString(tooLong));
    QTest::keyClick(lock->confirmField()->lineEdit(), Qt::Key_Return);
    test::finishBackgroundWork();
    ASSERT_EQ(router->calls.size(), 1u);
    // The run is finished with a result carrying the too-long message.
    router->last().onFinished(BatchResult{0, 1, "The password is longer than 80 bytes"});
    test::finishBackgroundWork();
    ASSERT_EQ(manager->state().kind, Kind::actions);

    // The panel makes a new card for the actions phase it returns to.
    showCard();
    lock = rowOf<LockPDFButton>(ActionIds::compressZipWithPassword);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->header()->title(), "The password is longer than 80 bytes");
    QTest::mouseClick(lock->header(), Qt::LeftButton);
    // While the row shows its error, a click on the header neither expands it nor starts a run.
    EXPECT_FALSE(lock->isExpanded()) << "a click on the message does nothing";
    EXPECT_EQ(router->calls.size(), 1u);
}

namespace {

// Where `widget` is on `view`.
QRect placeOn(const QWidget& widget, const QWidget& view)
{
    return QRect(widget.mapTo(&view, QPoint(0, 0)), widget.size());
}

} // namespace

// A run a newer drop overtook: its line under the rows says how far it has come and offers
// Cancel; once it ends, how it went, for a moment.
TEST_F(ActionViewTest, ARunBehindTheCardHasALineWithItsProgressAndACancel)
{
    drop({file("a.png"), file("b.png")});
    manager->startConversion("compress_image");
    test::finishBackgroundWork();
    auto& run = router->last();
    // One of two files done: the status reads "1 of 2" and the bar stands at 0.5.
    run.onProgress(1, 2);
    // A newer drop overtakes the run, which then shows as a line under the new card's rows.
    drop({file("report.pdf")});
    const std::vector<RunBehindLine*> lines = view->runsBehind()->lines();
    ASSERT_EQ(lines.size(), 1u);
    RunBehindLine* line = lines[0];
    EXPECT_EQ(line->titleLabel()->text(), "Compress Image");
    EXPECT_EQ(line->statusLabel()->text(), "1 of 2");
    EXPECT_DOUBLE_EQ(line->bar()->fraction(), 0.5);
    run.onProgress(2, 2);
    EXPECT_EQ(line->statusLabel()->text(), "2 of 2");

    QTest::mouseClick(line->cancelButton(), Qt::LeftButton);
    // Cancel reaches the recorded run; the line goes at once and the list hides when empty.
    EXPECT_TRUE(run.cancelled);
    EXPECT_TRUE(view->runsBehind()->lines().empty());
    EXPECT_TRUE(view->runsBehind()->isHidden());
    // Cancelling a run behind the card leaves the card in the actions phase.
    EXPECT_EQ(manager->state().kind, Kind::actions);
}

TEST_F(ActionViewTest, AnEndedRunBehindTheCardSaysHowItWentAndTheTallestCardMakesRoomForIt)
{
    constexpr int tallest = PanelGeometry::panelSize - 2 * 8;
    // Two runs overtaken by newer drops, each in turn.
    for (const char* name : {"a.png", "b.png"}) {
        // Each iteration drops a new image and starts a run, so the second drop overtakes the
        // first run and the final drop overtakes the second.
        drop({file(name)});
        manager->startConversion("compress_image");
        test::finishBackgroundWork();
    }
    drop({file("report.pdf")});
    QTest::mouseClick(rowOf<LockPDFButton>(ActionIds::lockPdf)->header(), Qt::LeftButton);
    manager->setInlineError("There is not enough free space on the disk holding the output folder");
    const QString message = QStringLiteral("The file couldn\u2019t be opened because it is not in the correct format.");
    // Both recorded runs fail with the same message.
    for (const auto& call : router->calls)
        call->onFinished({0, 1, message.toStdString()});
    test::finishBackgroundWork();
    // The expanded lock row, the banner and the two lines together push the card to its tallest
    // height.
    ASSERT_EQ(cardHeightOf(*view), tallest);

    const std::vector<RunBehindLine*> lines = view->runsBehind()->lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->messageLabel()->text(), message);
    // An ended line shows its message and no longer offers Cancel.
    EXPECT_FALSE(lines[0]->cancelButton()->isVisibleTo(view.get()));
    const QRect list = placeOn(*view->runsBehind(), *view);
    // The list gets at least its preferred height even at the tallest card.
    EXPECT_GE(list.height(), view->runsBehind()->sizeHint().height()) << "the lines are not squeezed";
    EXPECT_TRUE(view->cardRect().contains(list));
    EXPECT_FALSE(list.intersects(placeOn(*view->banner(), *view)));

    // After 4 s of clock time the ended lines are gone and the list hides.
    clock.advance(4s);
    EXPECT_TRUE(view->runsBehind()->lines().empty());
    EXPECT_TRUE(view->runsBehind()->isHidden());
}
