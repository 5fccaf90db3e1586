/*
 * Runs the unlock row's password check off the main thread. attemptUnlock copies the typed
 * password and the payload serial, sets checking_ and hands verdictOf to QtConcurrent::run. The
 * QFutureWatcher member then calls takeVerdict on the main thread. takeVerdict clears checking_,
 * drops a verdict whose serial no longer matches, and either submits the password or shows the
 * wrong-password state. refreshButton mirrors checking_ and the box's contents on the Unlock
 * button.
 */
#include "Views/ActionCard/UnlockPDFButton.h"

#include "Views/ActionCard/PasswordField.h"
#include "Views/ActionCard/SubmitButton.h"
#include "Views/Components/Shake.h"
#include "Views/Theme.h"
#include "Views/Typography.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace vantory {

namespace {

QString titleFor(bool autoExpand)
{
    return autoExpand ? QStringLiteral("Unlock Document") : QStringLiteral("Unlock PDF");
}

// Whatever goes wrong inside a check counts as a rejection.
bool verdictOf(const UnlockPDFButton::Validator& validate, const std::string& password)
{
    try {
        return validate(password);
    } catch (...) {
        return false;
    }
}

} // namespace

UnlockPDFButton::UnlockPDFButton(SubmitHandler onSubmit, Validator validatePassword, bool autoExpand, std::uint64_t payloadSerial,
                                 SerialSource currentPayloadSerial, std::optional<QString> errorText, Scheduler& scheduler,
                                 QWidget* parent)
    : PasswordRow("lock.fill", "lock.open.fill", titleFor(autoExpand), scheduler, parent),
      onSubmit_(std::move(onSubmit)),
      validatePassword_(std::move(validatePassword)),
      payloadSerial_(payloadSerial),
      currentPayloadSerial_(std::move(currentPayloadSerial)),
      password_(new PasswordField(QStringLiteral("Enter password"), section())),
      wrongPasswordLabel_(Typography::label(QStringLiteral("Wrong password"), Typography::font(Theme::TextSize::footnote, QFont::Medium),
                                            Theme::withOpacity(Theme::error(), 0.8), section())),
      unlockButton_(new SubmitButton(QStringLiteral("Unlock"), section()))
{
    QVBoxLayout* fields = sectionLayout();
    fields->addWidget(password_);
    fields->addWidget(wrongPasswordLabel_, 0, Qt::AlignHCenter);
    fields->addWidget(unlockButton_);
    wrongPasswordLabel_->hide();
    // Tab goes from the line edit inside the field straight to the Unlock button.
    setTabOrder(password_->lineEdit(), unlockButton_);

    // Folding or unfolding the row clears any wrong-password mark.
    connect(this, &PasswordRow::toggled, this, [this] { setWrongPassword(false); });
    connect(password_, &PasswordField::submitted, this, &UnlockPDFButton::attemptUnlock);
    connect(unlockButton_, &QAbstractButton::clicked, this, &UnlockPDFButton::attemptUnlock);
    connect(password_, &PasswordField::edited, this, [this] {
        setWrongPassword(false);
        refreshButton();
    });
    connect(&verdict_, &QFutureWatcher<bool>::finished, this, &UnlockPDFButton::takeVerdict);
    // The row unfolds before setErrorText, so a given error folds it again whenever the shake rule
    // accepts that error.
    if (autoExpand)
        toggle();
    setErrorText(errorText);
}

void UnlockPDFButton::attemptUnlock()
{
    // With a check in flight or an empty box nothing happens, so a second Return or click starts
    // no second check.
    if (checking_ || password_->password().empty())
        return;
    checkedPassword_ = password_->password();
    checkedSerial_ = payloadSerial_;
    checking_ = true;
    refreshButton();
    // QtConcurrent::run stores its own copies of the validator and the password, so the worker
    // does not read the row's members.
    verdict_.setFuture(QtConcurrent::run(verdictOf, validatePassword_, checkedPassword_));
}

void UnlockPDFButton::takeVerdict()
{
    checking_ = false;
    refreshButton();
    // Taken out by exchange, so the checked password is not kept once its verdict is in.
    const std::string password = std::exchange(checkedPassword_, {});
    // For example, a check for serial 7 that answers while 8 is current is dropped, and the box
    // keeps what was typed.
    if (currentPayloadSerial_() != checkedSerial_)
        return;
    if (verdict_.result()) {
        // Starting the run may take the card, and this row with it, away at once.
        onSubmit_(password);
        return;
    }
    setWrongPassword(true);
    password_->clear();
    refreshButton(); // the box is empty now
    // Here the field shakes, with wide offsets, rather than the header.
    Shake::start(
        scheduler(), this, [this](double offset) { password_->setShakeOffset(offset); }, Shake::wideOffsets);
}

void UnlockPDFButton::setWrongPassword(bool wrong)
{
    wrongPassword_ = wrong;
    password_->setError(wrong);
    wrongPasswordLabel_->setVisible(wrong);
}

void UnlockPDFButton::refreshButton()
{
    unlockButton_->setText(checking_ ? QStringLiteral("Checking…") : QStringLiteral("Unlock"));
    // Disabled while checking; being ready also needs a box that is not empty.
    unlockButton_->setEnabled(!checking_);
    unlockButton_->setReady(!checking_ && !password_->password().empty());
}

} // namespace vantory
