#pragma once

#include "theme/NativeScrollbarChoice.h"

#include <optional>

class QAbstractScrollArea;
class QWidget;

// Fixes how a scrolling area shows its scroll bars: overlay bars that appear while scrolling and
// lie over the content (ThemeStyle makes them transient), or classic bars beside it; the vertical
// bar as chosen. The choice holds until applied again, also when the application's style changes.
namespace NativeScrollbars {

void apply(QAbstractScrollArea *area, ScrollerStyle style, std::optional<bool> showsVertical = std::nullopt);
// The style chosen for the area a scroll bar (or the area itself) belongs to; none when no choice
// was applied there.
std::optional<ScrollerStyle> styleFor(const QWidget *widget);

} // namespace NativeScrollbars
