// Shows every card the panel can show and saves a picture of each, once its animations
// have settled, as <folder>/<scene>.png. The panel's content is driven through a real
// state manager whose router and clock are fakes, so nothing runs or times out on its own.

#include "Platform/ExtractiveSummary.h"
#include "State/WidgetStateManager.h"
#include "Views/ActionCard/LockPDFButton.h"
#include "Views/Components/ActionRow.h"
#include "Views/Components/ConvertMenuButton.h"
#include "Views/ContentView.h"
#include "Views/PanelGeometry.h"
#include "Views/States/CompletedView.h"
#include "Views/States/ConvertingView.h"
#include "Views/States/PartialSuccessView.h"
#include "support/EventLoop.h"
#include "support/FakedStateManager.h"
#include "support/PdfFixtures.h"
#include "support/TempDir.h"

#include <QAbstractAnimation>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace vantory;

namespace {

constexpr int panelSide = PanelGeometry::panelSize;
constexpr int settleTimeoutMs = 5000;
// A plain desktop behind the translucent panel, so the shadows show in the pictures.
const QColor desktop = QColor::fromRgbF(0.78f, 0.80f, 0.82f);

const std::string longSummary = "7 Processed, 5 Skipped (The file could not be read because it is damaged or uses a "
                                "feature that is not supported, such as /home/someone/Pictures/holiday-2024/"
                                "IMG_20240712_183455_with_a_very_long_name.heic)";

// A widget the size of the panel, see-through where nothing is drawn.
std::unique_ptr<QWidget> makeStage()
{
    auto stage = std::make_unique<QWidget>();
    // A translucent stage leaves every pixel that no child paints transparent in grab(), so snap()
    // can lay the desktop colour under it and the panel's shadows show against that colour.
    stage->setAttribute(Qt::WA_TranslucentBackground);
    stage->setFixedSize(panelSide, panelSide);
    return stage;
}

bool animationsSettled(const QWidget& stage)
{
    // Qt gives a loop count of -1 to an animation that loops forever. Such an animation never
    // stops, so it is skipped here; only running animations that will end hold the picture back.
    for (const auto* animation : stage.findChildren<QAbstractAnimation*>())
        if (animation->state() == QAbstractAnimation::Running && animation->loopCount() != -1)
            return false;
    return true;
}

class Gallery {
public:
    explicit Gallery(QString folder) : folder_(std::move(folder)) { }

    // Waits for the stage's animations (the endless ones aside) and saves what it shows.
    void snap(QWidget& stage, const QString& name)
    {
        // When the finite animations are still running as the wait gives up, the scene counts as a
        // failure and no picture is written for it, so finish() returns 1.
        if (!test::spinUntil([&stage] { return animationsSettled(stage); }, settleTimeoutMs)) {
            std::fprintf(stderr, "%s: the animations did not settle\n", qPrintable(name));
            ++failures_;
            return;
        }
        // The backdrop goes down first and the grab is drawn over it, so the panel's translucent
        // parts blend with the desktop colour. The painter sits in its own block so that it has
        // ended before the image is saved.
        QImage picture(stage.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(desktop);
        {
            QPainter painter(&picture);
            painter.drawPixmap(0, 0, stage.grab());
        }
        const QString path = QDir(folder_).filePath(name + ".png");
        if (!picture.save(path)) {
            std::fprintf(stderr, "%s: could not be saved\n", qPrintable(path));
            ++failures_;
            return;
        }
        ++saved_;
    }

    int finish() const
    {
        std::printf("%d saved, %d failed: the pictures are in %s\n", saved_, failures_, qPrintable(folder_));
        // The process exits with 0 only when no scene failed, whether it failed to settle or to
        // save; the count of saved pictures has no effect on the status.
        return failures_ == 0 ? 0 : 1;
    }

private:
    QString folder_;
    int saved_ = 0;
    int failures_ = 0;
};

// Unfolds the convert menus and password rows of the card on `stage`, as clicks would.
void unfoldEveryRow(QWidget& stage)
{
    // Menus are unfolded before the password rows, and each control is clicked once; only controls
    // present on the stage at the time of the call are reached.
    for (auto* menu : stage.findChildren<ConvertMenuButton*>())
        menu->row()->click();
    for (auto* lock : stage.findChildren<LockPDFButton*>())
        lock->header()->click();
}

// Gives the keyboard focus, as Tab would, to the control on `stage` that assistive tools
// know by `name`.
void focusOn(QWidget& stage, const QString& name)
{
    // The stage is made the active window before focus is given, and the result of the wait is not
    // checked, so after the timeout the search runs anyway.
    stage.activateWindow();
    test::spinUntil([&stage] { return stage.isActiveWindow(); }, settleTimeoutMs);
    // Only the first visible control that takes Tab focus and has an accessible name equal to
    // `name` gets the focus. When none matches, only a message is printed and the scene is still
    // saved, so the gallery does not count it as a failure.
    for (QWidget* control : stage.findChildren<QWidget*>()) {
        if ((control->focusPolicy() & Qt::TabFocus) && control->isVisible()
            && QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name) == name) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    std::fprintf(stderr, "no control named %s to focus\n", qPrintable(name));
}

// The action card for drops of files made here, in each of its forms.
void snapTheActionCard(Gallery& gallery, WidgetStateManager& manager, test::ManualScheduler& clock, test::FakeRouter& router,
                       QWidget& stage)
{
    // The temporary folder lives until the function returns, so every dropped file below stays on
    // disk through all the scenes.
    test::TempDir dir;
    // Background work is drained, then the fake clock moves 600 ms so that pending timers fire,
    // then work that those timers started is drained too.
    const auto settle = [&clock] {
        test::finishBackgroundWork();
        clock.advance(std::chrono::milliseconds(600));
        test::finishBackgroundWork();
    };
    // Each drop begins on a reset manager, with the clock moved 10 s so that notices from the
    // previous drop have expired and do not show in the new picture.
    const auto drop = [&](const std::vector<std::filesystem::path>& files) {
        manager.reset();
        // Past the notices of the last drop.
        clock.advance(std::chrono::seconds(10));
        settle();
        manager.handleDrop(files);
        settle();
    };
    // Only the file names and extensions matter here: the contents are not real images or
    // documents, and data.json holds JSON cut off after its first key.
    const auto photo = dir.write("photo.png", "not really a picture");
    const auto second = dir.write("second.png", "not really a picture");
    const auto report = dir.write("report.pdf", "not really a document");
    const auto data = dir.write("data.json", "{\"broken\": ");
    dir.write("folder/inside.txt", "text");
    const auto locked = test::writePdf(dir / "locked.pdf", test::PdfPasswords{"open", "owner"});

    // The scenes run in this order, and several of them build on the card left by the previous
    // one: the append zone is shown over the card from the tabs scene, the notice clears it again,
    // and the close-and-banner scene focuses the card left by focus-pill.
    const std::pair<const char*, std::function<void()>> scenes[] = {
        {"actions-one-group", [&] { drop({photo}); }},
        {"actions-tabs",
         [&] {
             drop({photo, second, report});
         }},
        {"actions-append-zone", [&] { manager.setIsAppendDragOver(true); }},
        {"actions-notice",
         [&] {
             manager.setIsAppendDragOver(false);
             manager.appendFiles({photo});
             settle();
         }},
        {"actions-banner",
         [&] {
             drop({photo});
             manager.setInlineError("There is not enough free space on the disk holding the output folder");
         }},
        {"actions-row-error",
         [&] {
             drop({data});
             manager.startConversion("format_json");
             test::finishBackgroundWork();
             // The fake router's last recorded call belongs to the conversion started just above;
             // finishing it with a message puts the error on that row.
             router.last().onFinished({0, 1, "The data couldn't be read because it isn't in the correct format."});
             test::finishBackgroundWork();
         }},
        {"actions-folder", [&] { drop({dir / "folder"}); }},
        {"focus-row",
         [&] {
             drop({photo});
             focusOn(stage, "Compress Image");
         }},
        {"focus-active-tab",
         [&] {
             drop({photo, second, report});
             focusOn(stage, "2 Images");
         }},
        {"focus-pill",
         [&] {
             drop({photo});
             unfoldEveryRow(stage);
             focusOn(stage, "WebP");
         }},
        {"focus-close-and-banner",
         [&] {
             focusOn(stage, "Close");
             manager.setInlineError("There is not enough free space on the disk holding the output folder");
         }},
        {"focus-password",
         [&] {
             drop({dir / "folder"});
             unfoldEveryRow(stage);
             focusOn(stage, "Password");
         }},
        {"actions-encrypted-pdf", [&] { drop({locked}); }},
        {"actions-protect-open",
         [&] {
             drop({dir / "folder"});
             unfoldEveryRow(stage);
         }},
        {"actions-tallest-bottom",
         [&] {
             manager.setAnchorEdge(AnchorEdge::bottom);
             drop({report});
             unfoldEveryRow(stage);
             manager.setInlineError("There is not enough free space on the disk holding the output folder");
         }},
        {"actions-run-behind",
         [&] {
             // A conversion is started and left at 1 of 2 before a folder is dropped, so the new
             // card appears while that run is still going.
             manager.setAnchorEdge(AnchorEdge::right);
             drop({photo, second});
             manager.startConversion("convert_image", "webp");
             test::finishBackgroundWork();
             router.last().onProgress(1, 2);
             manager.handleDrop({dir / "folder"});
             settle();
             unfoldEveryRow(stage);
             focusOn(stage, "Password");
         }},
        {"actions-run-behind-two",
         [&] {
             manager.startConversion("compress_zip");
             test::finishBackgroundWork();
             manager.handleDrop({report});
             settle();
         }},
        {"actions-run-behind-ended",
         [&] {
             // The second-to-last recorded call and the last one are ended together, the first of
             // them with a message and the second without one, for the scene where both runs have
             // ended.
             router.calls.at(router.calls.size() - 2)->onFinished({0, 2, "The file couldn't be opened."});
             router.last().onFinished({1, 0, std::nullopt});
             test::finishBackgroundWork();
         }},
    };
    for (const auto& [name, enter] : scenes) {
        enter();
        gallery.snap(stage, QLatin1String(name));
    }
    // The loop goes over a copy, so that cancelling, which may change the manager's own list,
    // cannot disturb the iteration.
    for (const RunBehind& run : std::vector(manager.runsBehind()))
        manager.cancelRunBehind(run.id);
    // The manager is reset and the right edge restored, so the summary scenes start from the same
    // state the action card started from.
    manager.reset();
    manager.setAnchorEdge(AnchorEdge::right);
    settle();
}

// A summary as the model streams it, then the donation card that follows a completed run.
void snapTheSummaryAndDonation(Gallery& gallery, WidgetStateManager& manager, test::ManualScheduler& clock,
                               test::ScriptedLanguageModel& model, QWidget& stage)
{
    test::TempDir dir;
    const auto settle = [&clock] {
        test::finishBackgroundWork();
        clock.advance(std::chrono::milliseconds(600));
        test::finishBackgroundWork();
    };
    const std::string licence = test::readFile("/usr/share/common-licenses/GPL-3");
    std::vector<std::string> written;
    std::string whole;
    // Each entry holds the text up to and including its piece: pieces "A", "B", "C" give "A",
    // "AB", "ABC", so a snapshot of one entry shows the summary as it had grown by then.
    for (const auto& piece : ExtractiveSummary::write(licence.substr(0, 14'000)))
        written.push_back(whole += piece);
    const auto summarise = [&](const std::string& text) {
        manager.reset();
        clock.advance(std::chrono::seconds(10));
        settle();
        manager.handleDrop({dir.write("licence.txt", text)});
        settle();
        manager.startConversion("summarize");
        test::finishBackgroundWork();
    };

    const std::pair<const char*, std::function<void()>> scenes[] = {
        {"summarizing-thinking", [&] { summarise("A short text."); }},
        {"focus-summarizing-cancel", [&] { focusOn(stage, "Cancel"); }},
        {"summarizing-first-sentences", [&] { model.last().snapshot(written.at(2)); }},
        {"summarizing-whole-with-note",
         [&] {
             summarise(licence);
             model.last().snapshot(written.back());
             model.last().end();
         }},
        {"focus-summary-copy", [&] { focusOn(stage, "Copy to Clipboard"); }},
        {"summarizing-incomplete",
         [&] {
             summarise("A short text.");
             model.last().snapshot(written.at(1));
             // Ending the stream with a message after the second prefix gives the
             // incomplete-summary picture.
             model.last().end("The model stopped");
         }},
        {"donation",
         [&] {
             // The donation card is reached by setting the state and the flag directly, without
             // any conversion having run.
             manager.reset();
             manager.setState(WidgetPhase::actions());
             manager.setShowDonation(true);
         }},
        {"focus-donation-tip", [&] { focusOn(stage, "Leave a Tip"); }},
        {"focus-donation-later", [&] { focusOn(stage, "Maybe Later"); }},
    };
    for (const auto& [name, enter] : scenes) {
        enter();
        gallery.snap(stage, QLatin1String(name));
    }
    manager.reset();
    settle();
}

// The panel's content in every phase, as the state manager sets it.
void snapThePanel(Gallery& gallery)
{
    test::FakedStateManager faked;
    WidgetStateManager& manager = *faked.manager;
    test::ManualScheduler& clock = faked.clock;

    auto stage = makeStage();
    // The stage is the content's Qt parent, so the content is destroyed together with the stage
    // when this function returns.
    auto* content = new ContentView(manager, clock, stage.get());
    content->setGeometry(stage->rect());
    stage->show();

    const std::pair<AnchorEdge, const char*> edges[] = {
        {AnchorEdge::left, "left"}, {AnchorEdge::right, "right"}, {AnchorEdge::top, "top"}, {AnchorEdge::bottom, "bottom"}};
    for (const auto& [edge, name] : edges) {
        manager.setAnchorEdge(edge);
        gallery.snap(*stage, QStringLiteral("idle-%1").arg(QLatin1String(name)));
    }

    // Every scene after the idle ones uses the right edge.
    manager.setAnchorEdge(AnchorEdge::right);
    const std::pair<const char*, std::function<void()>> scenes[] = {
        {"hovering", [&] { manager.setState(WidgetPhase::hovering()); }},
        {"hovering-error",
         [&] {
             manager.setState(WidgetPhase::hovering());
             manager.setInlineError("No supported files found");
         }},
        {"processing",
         [&] {
             // The error from the hovering-error scene is cleared here, or it would still show in
             // the processing picture.
             manager.setInlineError(std::nullopt);
             manager.setState(WidgetPhase::processing());
         }},
        {"converting-0-of-1", [&] { manager.setState(WidgetPhase::converting(0, 1)); }},
        {"converting-1-of-3", [&] { manager.setState(WidgetPhase::converting(1, 3)); }},
        {"focus-converting-cancel", [&] { focusOn(*stage, "Cancel"); }},
        {"completed", [&] { manager.setState(WidgetPhase::completed("/tmp/Vantory/output.png")); }},
        {"partial-success", [&] { manager.setState(WidgetPhase::partialSuccess("/tmp/Vantory", longSummary)); }},
    };
    for (const auto& [name, enter] : scenes) {
        enter();
        gallery.snap(*stage, QLatin1String(name));
    }
    // The action-card scenes start from idle, after the converting and result phases set above.
    manager.setState(WidgetPhase::idle());
    snapTheActionCard(gallery, manager, clock, *faked.router, *stage);
    snapTheSummaryAndDonation(gallery, manager, clock, *faked.model, *stage);
}

// The progress and result cards on their own, centred on the panel, in the states the
// panel reaches only briefly.
void snapTheCards(Gallery& gallery)
{
    // Each card gets a fresh stage that is destroyed, with the card in it, when the lambda
    // returns. The card is centred: a card 200 wide on a stage 400 wide is placed at x = (400 −
    // 200) / 2 = 100.
    const auto snapCard = [&gallery](const QString& name, const std::function<QWidget*(QWidget*)>& make,
                                     const std::function<void(QWidget*)>& then = {}) {
        auto stage = makeStage();
        QWidget* card = make(stage.get());
        card->move((panelSide - card->width()) / 2, (panelSide - card->height()) / 2);
        stage->show();
        if (then)
            then(card);
        gallery.snap(*stage, name);
    };
    snapCard("card-converting-0-of-1", [](QWidget* stage) { return new ConvertingView(0, 1, {}, stage); });
    snapCard("card-converting-1-of-3", [](QWidget* stage) { return new ConvertingView(1, 3, {}, stage); });
    // The card starts at 1 of 3 and moves to 2 of 3 before the snap, so the picture shows it after
    // the change has animated.
    snapCard(
        "card-converting-2-of-3-after-1", [](QWidget* stage) { return new ConvertingView(1, 3, {}, stage); },
        [](QWidget* card) { static_cast<ConvertingView*>(card)->setProgress(2, 3); });
    snapCard("card-converting-29-of-50", [](QWidget* stage) { return new ConvertingView(29, 50, {}, stage); });
    snapCard("card-completed", [](QWidget* stage) { return new CompletedView(stage); });
    snapCard("card-partial-success-short", [](QWidget* stage) {
        return new PartialSuccessView(QStringLiteral("3 Processed, 1 Skipped (Unsupported format)"), stage);
    });
    snapCard("card-partial-success-long",
             [](QWidget* stage) { return new PartialSuccessView(QString::fromStdString(longSummary), stage); });
    // 400 copies of "word " make 2000 characters, far more than the card can show.
    snapCard("card-partial-success-far-too-long",
             [](QWidget* stage) { return new PartialSuccessView(QStringLiteral("word ").repeated(400), stage); });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The first argument names the output folder; without one, a folder called "screens" in the
    // working directory is used.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    // mkpath also succeeds when the folder already exists, so the pictures of an earlier run are
    // simply overwritten.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
        return 1;
    }
    Gallery gallery(folder);
    snapThePanel(gallery);
    snapTheCards(gallery);
    // Background work that the scenes started is drained before the summary is printed and the
    // process ends.
    test::finishBackgroundWork();
    return gallery.finish();
}
