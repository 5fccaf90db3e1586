#pragma once

#include "Views/AccessibleControls.h"

#include <QScrollArea>

namespace vantory {

// The row of tabs inside the strip.
class CategoryTabList final : public QWidget, public ActsAsTabList {
    Q_OBJECT

public:
    explicit CategoryTabList(QWidget* parent = nullptr) : QWidget(parent) { useAccessibleControls(); }
};

// The action card's strip of category tabs. When the tabs are wider than the card it scrolls
// sideways: by a sideways wheel and, as tab bars do, by an ordinary one.
class TabStrip final : public QScrollArea {
    Q_OBJECT

public:
    explicit TabStrip(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace vantory
