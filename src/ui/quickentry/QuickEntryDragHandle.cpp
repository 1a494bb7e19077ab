/*
 * Paints the bolt centred in a fixed-width box whose height the owner sets; the press that moves
 * the window is handled in the base class.
 */
#include "QuickEntryDragHandle.h"

#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr int handleWidth = 22;

} // namespace

QuickEntryDragHandle::QuickEntryDragHandle(QWidget *parent) : QuickEntryDragArea(parent)
{
    setObjectName(QStringLiteral("quickEntry.dragHandle"));
    // The base constructor has already set the tooltip, so its text can serve here.
    setAccessibleName(toolTip());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QuickEntryDragHandle::setRowHeight(int height)
{
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
    // With a Fixed policy the layout goes by sizeHint, so it must be told to ask again.
    updateGeometry();
}

QSize QuickEntryDragHandle::sizeHint() const
{
    return {handleWidth, m_rowHeight};
}

void QuickEntryDragHandle::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    // A font height of 20 gives a side of 17.
    const double side = std::round(QFontMetricsF(themeFont(this, TextStyle::title2)).height() * 0.85);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolIconPainter::paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                             QStringLiteral("bolt.fill"), theme.readableAccent(theme.scheme()));
}
