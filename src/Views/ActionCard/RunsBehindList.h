#pragma once

#include "State/WidgetStateManager.h"
#include "Views/AccessibleControls.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace vantory {

class TextButton;

// A thin bar of how far a run has come; assistive tools know it as a progress bar named
// after the run's action.
class ThinProgressBar final : public QWidget, public ShowsProgress {
    Q_OBJECT

public:
    explicit ThinProgressBar(QWidget* parent = nullptr);

    // Done of total; a total of 1 or less: not known how far.
    void setProgress(int current, int total);
    std::optional<int> shownPercent() const override { return percent_; }
    // How much of the bar is filled, from 0 to 1.
    double fraction() const { return fraction_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<int> percent_;
    double fraction_ = 0;
};

// One run behind the card, on a compact line: the action's title, how far it has come and a
// Cancel while it goes on; once it has ended, how it went.
class RunBehindLine final : public QWidget {
    Q_OBJECT

public:
    RunBehindLine(std::function<void()> onCancel, QWidget* parent = nullptr);

    void showRun(const RunBehind& run);

    QLabel* titleLabel() const { return title_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* messageLabel() const { return message_; }
    TextButton* cancelButton() const { return cancel_; }
    ThinProgressBar* bar() const { return bar_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QLabel* status_;
    QLabel* message_;
    TextButton* cancel_;
    ThinProgressBar* bar_;
};

// The lines of every run behind the action card, oldest first, following the state manager.
class RunsBehindList final : public QWidget {
    Q_OBJECT

public:
    explicit RunsBehindList(WidgetStateManager& stateManager, QWidget* parent = nullptr);

    std::vector<RunBehindLine*> lines() const;

private:
    void follow();

    WidgetStateManager& stateManager_;
    QVBoxLayout* layout_;
    std::map<std::uint64_t, RunBehindLine*> lines_;
};

} // namespace vantory
