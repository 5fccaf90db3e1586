/*
 * Gives Qt accessibility interfaces to widgets that take on ShowsProgress, ActsAsTabList,
 * ActsAsTab or FoldsOut, so assistive tools see a progress bar, a page tab list, a page tab or an
 * expandable button. useAccessibleControls installs accessibleControlFor as a factory once. Qt
 * then asks that factory for each widget, and uses its own interface whenever the factory returns
 * null. The button interfaces read their states live from the widget's own interface on every
 * query. The announce functions send state or value change events, and only while accessibility is
 * active.
 */
#include "Views/AccessibleControls.h"

#include <QAbstractButton>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace vantory {

namespace {

// A button as Qt shows one, with a role of our choosing and the states below.
class AccessibleButton : public QAccessibleWidget {
public:
    AccessibleButton(QAbstractButton* button, QAccessible::Role role) : QAccessibleWidget(button, role)
    {
        // Qt reports the receivers of clicked(bool) as controlled by this button.
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text kind) const override
    {
        const QString text = QAccessibleWidget::text(kind);
        // An empty accessible name falls back to the button's visible text, so a tab or folding
        // button with no accessibleName set is still named.
        if (kind == QAccessible::Name && text.isEmpty())
            return button()->text();
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Pressed holds only while the button is held down, as isDown reports it.
        state.pressed = button()->isDown();
        return state;
    }

    // Press goes first, ahead of whatever actions the base class lists.
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            // On a disabled button, press is taken and dropped instead of being passed on to the
            // base class.
            if (button()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

protected:
    // The cast holds because every constructor of this class and its subclasses receives a
    // QAbstractButton.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

class AccessibleFoldingButton final : public AccessibleButton {
public:
    AccessibleFoldingButton(QAbstractButton* button, const FoldsOut& folding)
        : AccessibleButton(button, QAccessible::Button),
          folding_(folding)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = AccessibleButton::state();
        // A button that folds nothing out gets no expandable, expanded or collapsed flag at all.
        if (folding_.foldsOut()) {
            state.expandable = true;
            state.expanded = folding_.isFoldedOut();
            state.collapsed = !state.expanded;
        }
        return state;
    }

private:
    // Refers into the very widget this interface wraps, since the factory passes the widget's own
    // FoldsOut part.
    const FoldsOut& folding_;
};

class AccessibleTab final : public AccessibleButton {
public:
    AccessibleTab(QAbstractButton* button, const ActsAsTab& tab) : AccessibleButton(button, QAccessible::PageTab), tab_(tab) { }

    QAccessible::State state() const override
    {
        QAccessible::State state = AccessibleButton::state();
        state.selectable = true;
        state.selected = tab_.isSelectedTab();
        return state;
    }

private:
    const ActsAsTab& tab_;
};

class AccessibleProgress final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    AccessibleProgress(QWidget* widget, const ShowsProgress& progress)
        : QAccessibleWidget(widget, QAccessible::ProgressBar),
          progress_(progress)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // A progress whose end cannot be told has no value to give.
        if (type == QAccessible::ValueInterface)
            return progress_.shownPercent() ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            const auto percent = progress_.shownPercent();
            // For example, 42 gives "42%", and an unknown percent gives an empty value text.
            return percent ? QStringLiteral("%1%").arg(*percent) : QString();
        }
        return QAccessibleWidget::text(kind);
    }

    // Unknown reads as 0, though interface_cast hides this interface in that case.
    QVariant currentValue() const override { return progress_.shownPercent().value_or(0); }
    void setCurrentValue(const QVariant&) override { }
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    const ShowsProgress& progress_;
};

// The order matters. Progress and tab list are tested before the button cast, since they need not
// be buttons. A button that is both a tab and folds out is shown as a tab. A plain button gets
// null and keeps Qt's own interface.
QAccessibleInterface* accessibleControlFor(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (const auto* progress = dynamic_cast<const ShowsProgress*>(object))
        return new AccessibleProgress(widget, *progress);
    if (dynamic_cast<const ActsAsTabList*>(object))
        return new QAccessibleWidget(widget, QAccessible::PageTabList);
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button)
        return nullptr;
    if (const auto* tab = dynamic_cast<const ActsAsTab*>(object))
        return new AccessibleTab(button, *tab);
    if (const auto* folding = dynamic_cast<const FoldsOut*>(object))
        return new AccessibleFoldingButton(button, *folding);
    return nullptr;
}

void announceStateChange(QWidget* widget, void (*mark)(QAccessible::State&))
{
    if (!QAccessible::isActive())
        return;
    // The event carries an otherwise empty state with only the changed flags marked, so tools read
    // the actual values afresh.
    QAccessible::State changed;
    mark(changed);
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void ShowsProgress::announceNewValue(QWidget* self, int percent)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(self, percent);
    QAccessible::updateAccessibility(&event);
}

void useAccessibleControls()
{
    // A function-local static is initialised once, so any number of widget constructors calling
    // this install the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControlFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void announceExpandedChange(QWidget* widget)
{
    announceStateChange(widget, [](QAccessible::State& state) {
        // Both flags are marked, since folding turns one on as the other turns off.
        state.expanded = true;
        state.collapsed = true;
    });
}

void announceSelectedChange(QWidget* widget)
{
    announceStateChange(widget, [](QAccessible::State& state) { state.selected = true; });
}

} // namespace vantory
