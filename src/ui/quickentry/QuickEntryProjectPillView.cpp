/*
 * Measures and paints the project capsule. The setters store a value and ask for layout;
 * capsuleSize then serves both sizeHint and paintEvent, so the space requested and the shape drawn
 * come from one calculation. Fonts and colours are looked up from the theme at each use, so there
 * is no cached measure to renew.
 */
#include "QuickEntryProjectPillView.h"

#include "QuickEntryColorDot.h"
#include "text/ColorHelpers.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/ThemeRoot.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr double horizontalInset = 8;
constexpr double verticalInset = 3;
constexpr double cornerRadius = 7;
constexpr double dotSpacing = 5;
// The longest name shown before it is cut, so the field keeps room to type.
constexpr double maximumNameWidth = 220;

} // namespace

QuickEntryProjectPillView::QuickEntryProjectPillView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("quickEntry.projectPill"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A new name or dot changes the width, hence updateGeometry; update is also needed because a pill
// of equal size can still differ in text or colour.
void QuickEntryProjectPillView::setPill(const QuickEntryProjectPill &pill)
{
    m_pill = pill;
    AccessibleTexts::setName(this, pill.accessibleLabel);
    setToolTip(pill.name);
    updateGeometry();
    update();
}

void QuickEntryProjectPillView::setRowHeight(int height)
{
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
    updateGeometry();
}

QFont QuickEntryProjectPillView::pillFont() const
{
    return themeFont(this, TextStyle::title2, FontWeight::semibold);
}

// The name counts for at most maximumNameWidth: without a dot, a name 300 wide is cut to 220 and
// gives 220 + 2 * 8 = 236. Rounding up keeps the int conversion in sizeHint from losing a
// fraction.
QSizeF QuickEntryProjectPillView::capsuleSize() const
{
    const QFontMetricsF metrics(pillFont());
    const double name = std::min(metrics.horizontalAdvance(m_pill.name), maximumNameWidth);
    const double dot = m_pill.color ? QuickEntryColorDot::side + dotSpacing : 0;
    return {std::ceil(dot + name + 2 * horizontalInset), std::ceil(metrics.height() + 2 * verticalInset)};
}

QSize QuickEntryProjectPillView::sizeHint() const
{
    const QSizeF capsule = capsuleSize();
    // A capsule taller than the row, as with a large font, wins over the row height and is not
    // clipped.
    return {int(capsule.width()), std::max(m_rowHeight, int(capsule.height()))};
}

void QuickEntryProjectPillView::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const QColor readable = theme.readableAccent(scheme);
    const QSizeF size = capsuleSize();
    const QRectF capsule(0, (height() - size.height()) / 2, size.width(), size.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(readable, 0.22), 1));
    painter.setBrush(withOpacity(theme.accent, scheme == ColorScheme::dark ? 0.18 : 0.10));
    // The half-pixel inset keeps the 1-wide outline inside the capsule; on the bare edge half of
    // it would fall outside the widget.
    painter.drawRoundedRect(capsule.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);

    double x = capsule.left() + horizontalInset;
    if (m_pill.color) {
        QuickEntryColorDot::paint(painter, QPointF(x + QuickEntryColorDot::side / 2, capsule.center().y()),
                                  *m_pill.color, std::nullopt);
        x += QuickEntryColorDot::side + dotSpacing;
    }
    const QFont font = pillFont();
    // What is left after the insets and the dot is the capped name width, so a longer name is
    // elided here and stays readable in full in the tooltip.
    const QRectF text(x, capsule.top(), capsule.right() - horizontalInset - x, capsule.height());
    painter.setFont(font);
    painter.setPen(readable);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(m_pill.name, Qt::ElideRight, text.width()));
}

void QuickEntryProjectPillView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}
