/*
 * Builds the part that both password rows share: an ActionRow header stacked over a
 * FoldingSection. expanded_ holds the open state, and showExpanded mirrors it on the header's
 * symbol and chevron. The state changes through toggle, through Escape and through a new error
 * that the shake rule accepts. Folding hands the keyboard back. Unfolding asks for it, and when
 * the row is not on screen yet the request waits in keyboardWanted_ until showEvent. setErrorText
 * stores the error, and while it is set, clicks on the header do nothing.
 */
#include "Views/ActionCard/PasswordRow.h"

#include "Views/ActionCard/FoldingSection.h"
#include "Views/ActionCard/PasswordField.h"
#include "Views/Components/ActionRow.h"
#include "Views/Components/Shake.h"
#include "Views/KeyboardFocus.h"

#include <QKeyEvent>
#include <QVBoxLayout>
#include <utility>

namespace vantory {

PasswordRow::PasswordRow(const std::string& foldedSymbol, const std::string& unfoldedSymbol, const QString& title,
                         Scheduler& scheduler, QWidget* parent)
    : QWidget(parent),
      foldedSymbol_(foldedSymbol),
      unfoldedSymbol_(unfoldedSymbol),
      scheduler_(scheduler),
      header_(new ActionRow(foldedSymbol_, title, ActionRow::foldChevron(false), this)),
      section_(new FoldingSection(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(header_);
    layout->addWidget(section_);
    header_->setFoldedOut(false);
    // While errorText_ holds a value the click is swallowed, so a failed row cannot be reopened
    // until its error clears.
    connect(header_, &QAbstractButton::clicked, this, [this] {
        if (!errorText_)
            toggle();
    });
}

QVBoxLayout* PasswordRow::sectionLayout() const
{
    return section_->contentLayout();
}

QWidget* PasswordRow::section() const
{
    return section_;
}

void PasswordRow::setErrorText(const std::optional<QString>& errorText)
{
    errorText_ = errorText;
    header_->showError(errorText);
    // When the rule declines, only the header's text changes; the fold and the keyboard stay as
    // they are.
    if (!shakeRule_.shouldShake(errorText))
        return;
    // The keyboard leaves before the fold. The section then snaps shut without animation, and the
    // shake is posted to run after Shake::errorDelay.
    handKeyboardBackFrom(this);
    showExpanded(false);
    section_->foldAtOnce();
    scheduler_.post(Shake::errorDelay, this,
                    [this] { Shake::start(scheduler_, this, [this](double offset) { header_->setShakeOffset(offset); }); });
}

void PasswordRow::toggle()
{
    showExpanded(!expanded_);
    if (expanded_) {
        section_->unfold();
        giveKeyboardToFirstBox();
    } else {
        handKeyboardBackFrom(this);
        section_->fold();
    }
    Q_EMIT toggled(expanded_);
}

void PasswordRow::giveKeyboardToFirstBox()
{
    // A hidden row cannot take focus, so the wish is stored; showEvent honours it if the row is
    // still expanded by then.
    keyboardWanted_ = !isVisible();
    if (!keyboardWanted_)
        passwordField()->takeKeyboard();
}

void PasswordRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // std::exchange clears the flag either way, so a later show does not grab the keyboard again.
    if (std::exchange(keyboardWanted_, false) && expanded_)
        passwordField()->takeKeyboard();
}

void PasswordRow::keyPressEvent(QKeyEvent* event)
{
    // Escape on a folded row, and every other key, goes to QWidget, which leaves it to the widgets
    // above.
    if (event->key() != Qt::Key_Escape || !expanded_) {
        QWidget::keyPressEvent(event);
        return;
    }
    toggle();
    handKeyboardBack(this);
    // Accepted, so this Escape goes no further and the card stays open.
    event->accept();
}

void PasswordRow::showExpanded(bool expanded)
{
    expanded_ = expanded;
    header_->setSymbol(expanded ? unfoldedSymbol_ : foldedSymbol_);
    header_->setFoldedOut(expanded);
}

} // namespace vantory
