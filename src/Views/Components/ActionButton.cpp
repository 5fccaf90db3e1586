/*
 * A chevron action row that calls its tap handler when clicked, unless an error is shown.
 * setErrorText puts the error on the row and, when the shake rule allows it, shakes the row after
 * Shake::errorDelay.
 */
#include "Views/Components/ActionButton.h"

#include "Views/Components/Shake.h"

namespace vantory {

ActionButton::ActionButton(const QString& title, const std::string& icon, std::optional<QString> errorText,
                           std::function<void()> onTap, Scheduler& scheduler, QWidget* parent)
    : ActionRow(icon, title, "chevron.right", parent),
      onTap_(std::move(onTap)),
      scheduler_(scheduler)
{
    // A click is ignored while errorText_ holds a value.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!errorText_)
            onTap_();
    });
    setErrorText(errorText);
}

void ActionButton::setErrorText(const std::optional<QString>& errorText)
{
    errorText_ = errorText;
    showError(errorText);
    // When the rule declines, only the shown text changes.
    if (!shakeRule_.shouldShake(errorText))
        return;
    scheduler_.post(Shake::errorDelay, this,
                    [this] { Shake::start(scheduler_, this, [this](double offset) { setShakeOffset(offset); }); });
}

} // namespace vantory
