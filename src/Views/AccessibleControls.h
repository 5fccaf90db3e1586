#pragma once

#include <optional>

class QWidget;

namespace vantory {

// What some controls tell assistive tools beyond their name, in the roles and states that
// AT-SPI has for them. A widget shows itself so by taking on one of these; its constructor
// calls useAccessibleControls() first.

// A progress bar whose value is the whole percentage done, or that has no value while how far
// the work has come is not known.
class ShowsProgress {
public:
    virtual std::optional<int> shownPercent() const = 0;

protected:
    ~ShowsProgress() = default;
    // Tells assistive tools that `self`, this very widget, shows a new value.
    static void announceNewValue(QWidget* self, int percent);
};

// A button that folds a section out below itself: expandable, and expanded while it is out.
// Only a button that folds anything out says so.
class FoldsOut {
public:
    virtual bool foldsOut() const = 0;
    virtual bool isFoldedOut() const = 0;

protected:
    ~FoldsOut() = default;
};

// One tab of a set, a page tab that is selected while it is the active one.
class ActsAsTab {
public:
    virtual bool isSelectedTab() const = 0;

protected:
    ~ActsAsTab() = default;
};

// The row that holds a set of tabs: a page tab list.
class ActsAsTabList {
protected:
    ~ActsAsTabList() = default;
};

// Lets assistive tools see the widgets above as what they are; once is enough.
void useAccessibleControls();

// Tells assistive tools that a state of `widget` changed: `expanded` or `selected`.
void announceExpandedChange(QWidget* widget);
void announceSelectedChange(QWidget* widget);

} // namespace vantory
