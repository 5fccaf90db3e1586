/*
 * Stacks an ActionRow over a PillGrid that stays hidden until the row is clicked with no error
 * showing. toggle runs a spring on a reveal fraction, which reveal turns into the grid's opacity
 * and maximum height; the grid is hidden again when a folding spring finishes. A new error that
 * the shake rule accepts folds the grid at once and shakes the row after a delay.
 */
#include "Views/Components/ConvertMenuButton.h"

#include "Views/Components/ActionRow.h"
#include "Views/Components/PillGrid.h"
#include "Views/Components/Shake.h"
#include "Views/KeyboardFocus.h"
#include "Views/QtText.h"
#include "Views/Spring.h"
#include "Views/SubtreeOpacity.h"

#include <QKeyEvent>
#include <QVBoxLayout>
#include <cmath>

namespace vantory {

namespace {

constexpr Spring unfoldingSpring{0.3, 0.85};
// Between the row and the pills; it folds away with the pills.
constexpr int gapAboveGrid = 8;

} // namespace

ConvertMenuButton::ConvertMenuButton(const FileAction& action, std::optional<QString> errorText,
                                     std::function<void(const std::string& format)> onSelectFormat, Scheduler& scheduler,
                                     QWidget* parent)
    : QWidget(parent),
      scheduler_(scheduler),
      row_(new ActionRow(action.icon, qtText(action.title), ActionRow::foldChevron(false), this)),
      grid_(new PillGrid(action.subOptions, std::move(onSelectFormat), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(row_);
    layout->addWidget(grid_);
    // Marks the row as one that folds out, so its chevron and expanded state are set from the
    // start.
    row_->setFoldedOut(false);
    QMargins margins = grid_->contentsMargins();
    margins.setTop(gapAboveGrid);
    grid_->setContentsMargins(margins);
    grid_->hide();

    connect(row_, &QAbstractButton::clicked, this, [this] {
        if (!errorText_)
            toggle();
    });
    setErrorText(errorText);
}

void ConvertMenuButton::setErrorText(const std::optional<QString>& errorText)
{
    errorText_ = errorText;
    row_->showError(errorText);
    if (!shakeRule_.shouldShake(errorText))
        return;
    foldAtOnce();
    scheduler_.post(Shake::errorDelay, this,
                    [this] { Shake::start(scheduler_, this, [this](double offset) { row_->setShakeOffset(offset); }); });
}

void ConvertMenuButton::toggle()
{
    expanded_ = !expanded_;
    row_->setFoldedOut(expanded_);
    // Stopping the old spring does not run its finished handler, so a reversal cannot hide the
    // grid; the new spring starts from revealed_, wherever the old one left it.
    if (unfolding_)
        unfolding_->stop();
    // Applies the current fraction before showing, so a grid folded to 0 appears at no height
    // rather than in full for a frame.
    reveal(revealed_);
    grid_->show();
    unfolding_ = animateSpring(this, unfoldingSpring, revealed_, expanded_ ? 1.0 : 0.0,
                               [this](double fraction) { reveal(fraction); });
    connect(unfolding_, &QVariantAnimation::finished, this, [this] {
        if (!expanded_)
            grid_->hide();
    });
}

void ConvertMenuButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape || !expanded_) {
        QWidget::keyPressEvent(event);
        return;
    }
    toggle();
    handKeyboardBack(this);
    event->accept();
}

void ConvertMenuButton::foldAtOnce()
{
    if (unfolding_)
        unfolding_->stop();
    expanded_ = false;
    row_->setFoldedOut(false);
    reveal(0);
    grid_->hide();
}

void ConvertMenuButton::reveal(double fraction)
{
    revealed_ = fraction;
    const double shown = std::clamp(fraction, 0.0, 1.0);
    SubtreeOpacity::set(grid_, shown);
    // A spring overshoots: past 1 the grid is simply whole.
    const int fullHeight = grid_->heightForWidth(width());
    // Example: with a full height of 90, a fraction of 0.5 caps the grid at 45, and one of 1.1
    // lifts the cap.
    grid_->setMaximumHeight(fraction >= 1 ? QWIDGETSIZE_MAX : static_cast<int>(std::ceil(shown * fullHeight)));
}

} // namespace vantory
