#pragma once

class QAbstractScrollArea;
class QScrollArea;
class QString;

namespace vantory {

// Gives `scroll` the cards' slim vertical bar, which keeps out of the content's way and
// shows only while the content overflows.
void useSlimScrollBar(QScrollArea* scroll);

// Names `scroll`'s bars, for assistive tools, after what they scroll.
void nameScrollBars(QAbstractScrollArea* scroll, const QString& content);

} // namespace vantory
