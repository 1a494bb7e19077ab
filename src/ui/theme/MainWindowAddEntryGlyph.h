#pragma once

#include "theme/MainWindowAddEntryGlyphLook.h"

#include <QRectF>

class QPainter;

// Paints the face of the main window's add-entry button (theme/MainWindowAddEntryGlyphLook): a
// bold plus on a 28 × 28 glass square centred in `rect`, with the quick-entry bolt when asked.
namespace MainWindowAddEntryGlyph {

using Emphasis = MainWindowAddEntryGlyphLook::Emphasis;

void paint(QPainter &painter, const QRectF &rect, const Theme &theme, bool showsQuickEntryIndicator,
           Emphasis emphasis = Emphasis::primary);

} // namespace MainWindowAddEntryGlyph
