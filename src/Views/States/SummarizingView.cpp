/*
 * Shows a card whose look moves between a "thinking" face and a "summary" face as the state
 * manager's phase, streamed text and note change. Both faces sit in the same grid cell, and a
 * single value, thinkingLook_ (1 thinking, 0 summary), drives everything else. The cross-fade
 * animates thinkingLook_, the faces take their opacities from it, and paintEvent uses it to blend
 * the card's surface fill with the breathing gradient and to blend the border colours. Every state
 * manager signal goes through follow(), which refreshes the note and text and then asks
 * crossFadeTo for the matching face. Two endless animations, started once in the constructor, move
 * the gradient phase and the symbol's scale.
 */
#include "Views/States/SummarizingView.h"

#include "State/WidgetStateManager.h"
#include "Views/ActionCard/CloseButton.h"
#include "Views/Components/LabelCapsule.h"
#include "Views/Components/TextButton.h"
#include "Views/Divider.h"
#include "Views/FocusRing.h"
#include "Views/Icons.h"
#include "Views/QtText.h"
#include "Views/SlimScrollBar.h"
#include "Views/States/BreathingGradient.h"
#include "Views/States/CopyButton.h"
#include "Views/States/MarkdownBlocksView.h"
#include "Views/SubtreeOpacity.h"
#include "Views/Theme.h"
#include "Views/TimingCurves.h"
#include "Views/Typography.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vantory {

namespace {

constexpr int crossFadeMilliseconds = 400;
// Both breathe back and forth for ever: the gradient over 4 s each way, the symbol over 2 s.
constexpr int gradientCycleMilliseconds = 8000;
// One loop runs out and back, so with thereAndBack the symbol grows for 2 s and shrinks for 2 s.
constexpr int pulseCycleMilliseconds = 4000;
// The symbol's scale swings between these two values; the widget's side is sized to fit the larger
// one.
constexpr double smallestPulse = 0.95;
constexpr double largestPulse = 1.1;
// Caps the summary's scroll area, so a longer summary scrolls instead of growing the card.
constexpr int scrollMaximumHeight = 220;

QColor white(double opacity)
{
    return Theme::withOpacity(Qt::white, opacity);
}

// 0 -> 1 -> 0 over one cycle.
double thereAndBack(double progress)
{
    // Folds a linear 0..1 progress into a triangle wave. For example, 0.25 gives 0.5, 0.5 gives 1,
    // and 0.75 gives 0.5 again.
    return progress < 0.5 ? 2 * progress : 2 - 2 * progress;
}

// Starts a 0..1 animation that repeats forever (a loop count of -1). It is parented to owner and
// connected with owner as the context, so it stops and goes away with it. Each tick passes the
// progress through thereAndBack, so one duration covers both the way out and the way back.
QVariantAnimation* endless(QObject* owner, int cycleMilliseconds, std::function<void(double)> apply)
{
    auto* animation = new QVariantAnimation(owner);
    animation->setDuration(cycleMilliseconds);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setLoopCount(-1);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [apply = std::move(apply)](const QVariant& value) { apply(thereAndBack(value.toDouble())); });
    animation->start();
    return animation;
}

// Wraps a widget in a row with the same left and right margin and separate top and bottom margins.
QLayout* padded(QWidget* widget, int horizontal, int top, int bottom)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(horizontal, top, horizontal, bottom);
    row->addWidget(widget);
    return row;
}

} // namespace

// The thinking face's sparkles, drawn at a scale about their centre.
class PulsingSymbol final : public QWidget {
public:
    // The size is fixed, so scaling only changes what is painted and never disturbs the layout
    // around the symbol.
    explicit PulsingSymbol(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(side, side); }

    void setScale(double scale)
    {
        scale_ = scale;
        update();
    }
    double scale() const { return scale_; }

protected:
    // Moves the origin to the centre before scaling, so the glyph grows and shrinks about its
    // middle. The text rect is centred on that origin.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(rect().center());
        painter.scale(scale_, scale_);
        painter.setPen(white(0.9));
        painter.setFont(Typography::icon(Theme::TextSize::extraLargeSymbol, QFont::Medium));
        painter.drawText(QRect(-side / 2, -side / 2, side, side), Qt::AlignCenter, Icons::glyph("sparkles"));
    }

private:
    static constexpr int side = 44; // room for the largest pulse
    // Used until the first pulse tick sets a value.
    double scale_ = smallestPulse;
};

// Both faces go into grid cell (0, 0), so they overlap and can be cross-faded in place.
SummarizingView::SummarizingView(WidgetStateManager& stateManager, Scheduler& scheduler, QWidget* parent)
    : StateCard(parent),
      stateManager_(stateManager),
      scheduler_(scheduler)
{
    auto* stack = new QGridLayout(content());
    stack->setContentsMargins(0, 0, 0, 0);
    thinkingFace_ = makeThinkingFace();
    summaryFace_ = makeSummaryFace();
    stack->addWidget(thinkingFace_, 0, 0);
    stack->addWidget(summaryFace_, 0, 0);

    connect(&stateManager_, &WidgetStateManager::streamingTextChanged, this, &SummarizingView::follow);
    connect(&stateManager_, &WidgetStateManager::summaryNoteChanged, this, &SummarizingView::follow);
    connect(&stateManager_, &WidgetStateManager::stateChanged, this, &SummarizingView::follow);

    // The first face is set directly, without animating. Because shownThinking_ already matches
    // isThinking(), the follow() call below finds no change and does not fade.
    shownThinking_ = isThinking();
    thinkingLook_ = shownThinking_ ? 1 : 0;
    thinkingFace_->setVisible(shownThinking_);
    summaryFace_->setVisible(!shownThinking_);
    follow();
    startBreathing();
}

bool SummarizingView::isThinking() const
{
    // Thinking holds only while the phase is summarizing and no text has streamed yet. The first
    // streamed chunk switches to the summary face even though summarizing continues.
    return stateManager_.state().is(WidgetPhase::Kind::summarizing) && stateManager_.streamingText().empty();
}

// Removes every occurrence of the inline markdown markers before copying. For example, "**Key**
// `x`" becomes "Key x".
QString SummarizingView::textForCopy(const QString& summary)
{
    QString text = summary;
    for (const char* mark : {"**", "__", "~~", "`"})
        text.remove(QLatin1String(mark));
    return text;
}

QWidget* SummarizingView::makeThinkingFace()
{
    auto* face = new QWidget(content());
    symbol_ = new PulsingSymbol;
    auto* title = Typography::label(tr("Processing"), Typography::font(Theme::TextSize::title1, QFont::Bold), white(0.9), nullptr);
    auto* subtitle = Typography::label(tr("Summarizing document…"), Typography::font(Theme::TextSize::body, QFont::Medium), white(0.6), nullptr);

    cancelButton_ = new TextButton(tr("Cancel"), {Typography::font(Theme::TextSize::body, QFont::DemiBold), white(0.6), Qt::transparent, 10, 8, 0});
    cancelButton_->setCursor(Qt::PointingHandCursor);
    // Cancelling resets the state manager, whose stateChanged signal then reaches follow().
    connect(cancelButton_, &TextButton::clicked, this, [this] { stateManager_.reset(); });

    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretches above and below keep the symbol, title and subtitle centred vertically, with
    // Cancel pinned at the bottom.
    column->addStretch();
    auto* middle = new QVBoxLayout;
    middle->setSpacing(16);
    middle->addWidget(symbol_, 0, Qt::AlignHCenter);
    middle->addWidget(title, 0, Qt::AlignHCenter);
    middle->addWidget(subtitle, 0, Qt::AlignHCenter);
    column->addLayout(middle);
    column->addStretch();
    column->addLayout(padded(cancelButton_, Theme::Spacing::cardInset, 0, Theme::Spacing::cardBottom));
    return face;
}

QWidget* SummarizingView::makeSummaryFace()
{
    auto* face = new QWidget(content());
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    headerRow_ = makeHeaderRow();
    column->addLayout(headerRow_);

    noteLabel_ = Typography::label({}, Typography::font(Theme::TextSize::footnote, QFont::Medium), Theme::withOpacity(Theme::textSecondary(), 0.7),
                                   nullptr);
    // Plain text, so a note is never read as rich text.
    noteLabel_->setTextFormat(Qt::PlainText);
    noteLabel_->setWordWrap(true);
    noteRow_ = new QWidget;
    // The label sits in its own row widget, so follow() can hide the row together with its padding
    // when there is no note.
    noteRow_->setLayout(padded(noteLabel_, Theme::Spacing::cardInset, 0, 6));
    column->addWidget(noteRow_);

    column->addWidget(divider());

    blocks_ = new MarkdownBlocksView;
    auto* padding = new QWidget;
    padding->setLayout(padded(blocks_, Theme::Spacing::cardInset, Theme::Spacing::rowPadding, Theme::Spacing::rowPadding));
    scroll_ = new QScrollArea;
    useSlimScrollBar(scroll_);
    nameScrollBars(scroll_, tr("Summary"));
    scroll_->setWidget(padding);
    // With a resizable widget, the padding tracks the viewport's width, so the markdown wraps
    // instead of scrolling sideways.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setMaximumHeight(scrollMaximumHeight);
    scroll_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The viewport and the padding do not fill their backgrounds, so the card's own painting shows
    // through behind the text.
    scroll_->viewport()->setAutoFillBackground(false);
    // The keyboard scrolls the text once Tab has brought it here.
    FocusRing::ringWhileFocused(scroll_, 10);
    padding->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);

    column->addWidget(divider());

    copyButton_ = new CopyButton;
    connect(copyButton_, &CopyButton::clicked, this, &SummarizingView::copy);
    column->addLayout(padded(copyButton_, Theme::Spacing::rowInset, 12, 12));
    return face;
}

QLayout* SummarizingView::makeHeaderRow()
{
    closeButton_ = new CloseButton;
    // Closing resets the state manager, just as Cancel does on the thinking face.
    connect(closeButton_, &CloseButton::clicked, this, [this] { stateManager_.reset(); });
    auto* row = new QHBoxLayout;
    auto* badge = new LabelCapsule("sparkles", tr("Summary"), Typography::font(Theme::TextSize::body, QFont::Bold));
    badge->setAccessibleName(tr("Summary"));
    row->addWidget(badge, 0, Qt::AlignVCenter);
    row->addStretch();
    row->addWidget(closeButton_, 0, Qt::AlignVCenter);
    return row;
}

void SummarizingView::startBreathing()
{
    endless(this, gradientCycleMilliseconds, [this](double phase) {
        gradientPhase_ = phase;
        // The phase is always tracked, but the card repaints only while the gradient is visible at
        // all (thinkingLook_ above 0).
        if (thinkingLook_ > 0)
            update();
    });
    endless(this, pulseCycleMilliseconds, [this](double progress) {
        const double eased = TimingCurves::easeInEaseOut().valueForProgress(progress);
        // Eased progress maps into [0.95, 1.1]. For example, an eased value of 0.5 gives 0.95 +
        // 0.15 × 0.5 = 1.025.
        symbol_->setScale(smallestPulse + (largestPulse - smallestPulse) * eased);
    });
}

void SummarizingView::follow()
{
    const auto& note = stateManager_.summaryNote();
    noteLabel_->setText(qtText(note).value_or(QString()));
    noteRow_->setVisible(note.has_value());
    // The header's bottom margin shrinks from 12 to 6 when a note row follows it.
    headerRow_->setContentsMargins(Theme::Spacing::cardInset, 16, Theme::Spacing::cardInset, note ? 6 : 12);

    const QString text = qtText(stateManager_.streamingText());
    // Empty text leaves the blocks as they are, so the summary face keeps its last content while
    // fading out.
    if (!text.isEmpty())
        blocks_->setText(text);
    crossFadeTo(isThinking());
}

// Checks the face again, so a change that crossFadeTo skipped while the card was fading is applied
// now.
void SummarizingView::shownWhole()
{
    crossFadeTo(isThinking());
}

void SummarizingView::crossFadeTo(bool thinking)
{
    // While the card itself fades in, the faces could only be drawn whole, one over the
    // other: the change waits until the card is whole.
    if (thinking == shownThinking_ || SubtreeOpacity::isFading(this))
        return;
    // This is recorded before animating, so repeated calls with the same target return early while
    // a fade runs.
    shownThinking_ = thinking;
    // The previous fade was started with DeleteWhenStopped, so stopping it also deletes it.
    if (crossFade_)
        crossFade_->stop();
    // Both faces must be visible during the fade. The finished handler hides the one that faded
    // out.
    thinkingFace_->show();
    summaryFace_->show();
    crossFade_ = new QVariantAnimation(this);
    crossFade_->setDuration(crossFadeMilliseconds);
    crossFade_->setEasingCurve(TimingCurves::easeInEaseOut());
    // Starts from the current look, so reversing mid-fade continues smoothly. For example, it goes
    // from 0.4 back to 1 without jumping.
    crossFade_->setStartValue(thinkingLook_);
    crossFade_->setEndValue(thinking ? 1.0 : 0.0);
    connect(crossFade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        thinkingLook_ = value.toDouble();
        SubtreeOpacity::set(thinkingFace_, thinkingLook_);
        SubtreeOpacity::set(summaryFace_, 1 - thinkingLook_);
        update();
    });
    connect(crossFade_, &QAbstractAnimation::finished, this, [this, thinking] {
        thinkingFace_->setVisible(thinking);
        summaryFace_->setVisible(!thinking);
        // Opacities go back to 1, so the face left visible is drawn whole, without a subtree
        // opacity.
        SubtreeOpacity::set(thinkingFace_, 1);
        SubtreeOpacity::set(summaryFace_, 1);
    });
    crossFade_->start(QAbstractAnimation::DeleteWhenStopped);
}

void SummarizingView::copy()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The copy takes the state manager's current text with its markers stripped, not the rendered
    // blocks.
    clipboard->setText(textForCopy(qtText(stateManager_.streamingText())));
    copyButton_->setCopied(true);
    // Each copy ends its own "Copied": a second copy does not prolong the first.
    scheduler_.post(copiedTime, this, [this] { copyButton_->setCopied(false); });
}

void SummarizingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    Theme::CardShadow::paint(painter, card, Theme::cardCornerRadius);
    QPainterPath shape;
    shape.addRoundedRect(card, Theme::cardCornerRadius, Theme::cardCornerRadius);
    // The surface fades out as the gradient fades in. For example, at thinkingLook_ 0.25 the
    // surface is drawn at 75 % and the gradient at 25 %.
    painter.fillPath(shape, Theme::withOpacity(Theme::surface(), 1 - thinkingLook_));
    if (thinkingLook_ > 0) {
        painter.setOpacity(thinkingLook_);
        painter.fillPath(shape, BreathingGradient::at(gradientPhase_, card));
        painter.setOpacity(1);
    }
    // The inner border: white at 15 % while thinking, the border colour after.
    painter.setPen(QPen(Theme::blend(Theme::border(), white(0.15), thinkingLook_), 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half a pixel, with the radius reduced to match, so the 1 px line falls inside the
    // card on whole pixels and stays concentric with the fill.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), Theme::cardCornerRadius - 0.5, Theme::cardCornerRadius - 0.5);
}

} // namespace vantory
