/*
 * Shows the runs that go on behind the action card. RunsBehindList follows the state manager's
 * runsBehindChanged and, in follow, matches each published RunBehind to a RunBehindLine by id,
 * reusing lines it has and making the rest. Each line's showRun sets its title, its status text,
 * its message and a ThinProgressBar. The bar announces its percent to assistive tools only when
 * that percent changes. A line's Cancel calls back into the state manager with its run's id.
 */
#include "Views/ActionCard/RunsBehindList.h"

#include "Views/Components/TextButton.h"
#include "Views/KeyboardFocus.h"
#include "Views/QtText.h"
#include "Views/States/ProgressPercent.h"
#include "Views/Theme.h"
#include "Views/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace vantory {

namespace {

constexpr int barHeight = 3;
constexpr double lineCornerRadius = 12;

// Only failed runs get the error colour; partial success, the other status that carries a message,
// reads in amber.
QColor messageColour(RunBehind::Status status)
{
    return status == RunBehind::Status::failed ? Theme::error() : Theme::amber();
}

} // namespace

ThinProgressBar::ThinProgressBar(QWidget* parent) : QWidget(parent)
{
    useAccessibleControls();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ThinProgressBar::setProgress(int current, int total)
{
    // A total of 1 or 0 gives no percent and an empty bar. For example, 3 of 4 fills 0.75 of the
    // width, and the clamp keeps a current outside 0 to total inside the track.
    const std::optional<int> percent = total > 1 ? std::optional(progressPercent(current, total)) : std::nullopt;
    fraction_ = total > 1 ? std::clamp(static_cast<double>(current) / total, 0.0, 1.0) : 0.0;
    update();
    // Announcing only on a change keeps assistive tools from repeating one value on every update;
    // a return to unknown clears percent_ without an announcement.
    if (percent == percent_)
        return;
    percent_ = percent;
    if (percent)
        announceNewValue(this, *percent);
}

QSize ThinProgressBar::sizeHint() const
{
    return {Theme::cardSide, barHeight};
}

void ThinProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the height as radius gives round ends; with barHeight 3 that is 1.5.
    const double radius = height() / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(track, Theme::cream());
    if (fraction_ <= 0)
        return;
    QPainterPath done;
    // The filled part starts at x 0, is fraction_ of the width, and is painted over the cream
    // track.
    done.addRoundedRect(QRectF(0, 0, width() * fraction_, height()), radius, radius);
    painter.fillPath(done, Theme::accent());
}

RunBehindLine::RunBehindLine(std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent),
      title_(Typography::label({}, Typography::font(Theme::TextSize::subheadline, QFont::DemiBold), Theme::textPrimary(), this)),
      status_(Typography::label({}, Typography::font(Theme::TextSize::footnote, QFont::Medium), Theme::textSecondary(), this)),
      message_(Typography::rowLabel({}, Typography::font(Theme::TextSize::footnote, QFont::Medium), Theme::amber(), this)),
      cancel_(new TextButton(tr("Cancel"), {Typography::font(Theme::TextSize::footnote, QFont::DemiBold), Theme::accent()}, this)),
      bar_(new ThinProgressBar(this))
{
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status_->setTextFormat(Qt::PlainText);
    cancel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The handler is moved into the lambda, so the line owns it.
    connect(cancel_, &TextButton::clicked, this, [onCancel = std::move(onCancel)] { onCancel(); });

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(title_, 1);
    top->addWidget(status_);
    top->addWidget(cancel_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    column->addLayout(top);
    column->addWidget(message_);
    column->addWidget(bar_);
}

void RunBehindLine::showRun(const RunBehind& run)
{
    using Status = RunBehind::Status;
    const bool running = run.status == Status::running;
    const QString title = qtText(run.title);
    title_->setText(title);
    bar_->setAccessibleName(title);
    bar_->setProgress(run.current, run.total);
    // Bar and Cancel show only while the run is going; an ended run shows how it went instead.
    bar_->setVisible(running);
    cancel_->setVisible(running);

    QString status;
    // For example, current 2 with total 5 reads "2 of 5", and a total of 1 or less reads
    // "Processing…". A failed or partial run gets no status, and its label hides.
    if (running)
        status = run.total > 1 ? tr("%1 of %2").arg(run.current).arg(run.total) : tr("Processing…");
    else if (run.status == Status::completed)
        status = tr("Done");
    status_->setText(status);
    status_->setVisible(!status.isEmpty());

    // The message shows only for partial success or failure; for any other status its text is
    // cleared.
    const bool hasMessage = run.status == Status::partialSuccess || run.status == Status::failed;
    message_->setText(hasMessage ? qtText(run.message) : QString());
    Typography::setTextColour(message_, messageColour(run.status));
    message_->setVisible(hasMessage);
}

void RunBehindLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), lineCornerRadius, lineCornerRadius);
    // The line sits on cream at 60% opacity, in a rectangle with corners of radius 12, under its
    // children.
    painter.fillPath(shape, Theme::withOpacity(Theme::cream(), 0.6));
}

RunsBehindList::RunsBehindList(WidgetStateManager& stateManager, QWidget* parent)
    : QWidget(parent),
      stateManager_(stateManager),
      layout_(new QVBoxLayout(this))
{
    // Clear of rows that scroll above it.
    layout_->setContentsMargins(Theme::Spacing::rowInset, 8, Theme::Spacing::rowInset, 10);
    layout_->setSpacing(6);
    connect(&stateManager_, &WidgetStateManager::runsBehindChanged, this, &RunsBehindList::follow);
    follow();
}

void RunsBehindList::follow()
{
    // shown gathers the lines of this pass; whatever is left in lines_ afterwards belongs to runs
    // that are no longer published.
    std::map<std::uint64_t, RunBehindLine*> shown;
    for (const RunBehind& run : stateManager_.runsBehind()) {
        RunBehindLine* line = nullptr;
        // Taking a kept line out of lines_ marks it as still wanted, and its widget, focus and
        // place in the layout carry over.
        if (const auto kept = lines_.find(run.id); kept != lines_.end()) {
            line = kept->second;
            lines_.erase(kept);
        } else {
            const std::uint64_t id = run.id;
            // The id is copied into the callback, so Cancel names this run even after the loop's
            // reference is gone.
            line = new RunBehindLine([this, id] { stateManager_.cancelRunBehind(id); }, this);
            layout_->addWidget(line);
        }
        line->showRun(run);
        shown.emplace(run.id, line);
    }
    // Later: the line's own Cancel may be what brought us here.
    for (const auto& [id, gone] : lines_) {
        // The keyboard is handed back before hiding, so focus does not stay on a line that is
        // going away.
        handKeyboardBackFrom(gone);
        gone->hide();
        gone->deleteLater();
    }
    lines_ = std::move(shown);
    // An empty list hides the whole widget, margins included.
    setVisible(!lines_.empty());
}

std::vector<RunBehindLine*> RunsBehindList::lines() const
{
    std::vector<RunBehindLine*> lines;
    // The layout gives the order on screen, and the check against lines_ leaves out lines that are
    // hidden but still wait for deleteLater.
    for (int i = 0; i < layout_->count(); ++i) {
        auto* line = qobject_cast<RunBehindLine*>(layout_->itemAt(i)->widget());
        if (line && std::any_of(lines_.begin(), lines_.end(), [line](const auto& entry) { return entry.second == line; }))
            lines.push_back(line);
    }
    return lines;
}

} // namespace vantory
