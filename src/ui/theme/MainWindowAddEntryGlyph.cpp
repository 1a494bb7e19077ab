/*
 * Paints a glass square centred in the given rect, a plus over it and, on request, a small bolt on
 * top, with colours resolved from the theme and the emphasis. The painter's state is saved and
 * restored around it all.
 */
#include "MainWindowAddEntryGlyph.h"

#include "GlassPainter.h"
#include "SymbolIconPainter.h"

#include <QPainter>

namespace {

// The bold plus, drawn rather than taken from the icon so its strokes are heavier than the outline
// icons' and sharp at this size.
constexpr double plusArm = 5.5;
// The round caps add half the stroke at each end, so a bar spans 2 × (5.5 + 1.1) = 13.2.
constexpr double plusStroke = 2.2;

} // namespace

void MainWindowAddEntryGlyph::paint(QPainter &painter, const QRectF &rect, const Theme &theme,
                                    bool showsQuickEntryIndicator, Emphasis emphasis)
{
    using Look = MainWindowAddEntryGlyphLook;
    const Look look = Look::resolve(theme, theme.scheme(), emphasis);
    QRectF square(0, 0, Look::side, Look::side);
    square.moveCenter(rect.center());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlassSurface(painter, square, Look::cornerRadius, look.surface);

    const QPointF centre = square.center();
    painter.setPen(QPen(look.symbol, plusStroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(centre.x() - plusArm, centre.y()), QPointF(centre.x() + plusArm, centre.y()));
    painter.drawLine(QPointF(centre.x(), centre.y() - plusArm), QPointF(centre.x(), centre.y() + plusArm));

    if (showsQuickEntryIndicator) {
        // Qt's y axis points down, so the negative offset puts the bolt up and to the right of the
        // centre.
        QRectF bolt(0, 0, Look::boltSize, Look::boltSize);
        bolt.moveCenter(centre + QPointF(Look::boltOffset, -Look::boltOffset));
        SymbolIconPainter::paint(painter, bolt, QStringLiteral("bolt.fill"), look.bolt);
    }
    painter.restore();
}
