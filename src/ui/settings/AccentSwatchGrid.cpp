/*
 * Paints the accent presets as a fixed grid of circles and lets the pointer or the keys choose
 * one. A preset's position in the shared accents list ties everything together: geometry, hit
 * testing, focus, hover and painting work from that index. The selection itself is not stored; it
 * is asked of the m_isSelected callback, and a choice is only emitted as a signal. A repaint is
 * requested after the signal, so the ring moves once the callback's answer has changed.
 */
#include "AccentSwatchGrid.h"

#include "settings/ThemingSettingsModel.h"
#include "text/ColorHelpers.h"
#include "theme/SemanticColors.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/ThemeRoot.h"

#include "platform/LocalizedText.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int columns = ThemingSettingsModel::swatchColumns;
constexpr double selectedRingWidth = 2;
constexpr double hoverOpacity = 0.85;

const auto accents = allCases<ThemeAccent>();
const int accentCount = int(accents.size());

} // namespace

AccentSwatchGrid::AccentSwatchGrid(std::function<bool(ThemeAccent)> isSelected, QWidget *parent)
    : QWidget(parent), m_isSelected(std::move(isSelected))
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(localizedText(QStringLiteral("settings.theming.presets")));
    // Has to come before announceFocus, which puts the focused swatch's name in the description.
    focusSelected();
    announceFocus();
}

ThemeAccent AccentSwatchGrid::focusedAccent() const
{
    return accents.at(m_focused);
}

void AccentSwatchGrid::setFocusedAccent(ThemeAccent accent)
{
    // An accent that is not in the list yields accentCount as its index, which moveFocus rejects.
    moveFocus(int(std::find(accents.begin(), accents.end(), accent) - accents.begin()));
}

QRect AccentSwatchGrid::swatchRect(ThemeAccent accent) const
{
    const int index = int(std::find(accents.begin(), accents.end(), accent) - accents.begin());
    // Fills row by row from zero: with five columns, index 7 would be column 2 of row 1.
    const int column = index % columns;
    const int row = index / columns;
    return {column * (swatchSide + columnSpacing), row * (swatchSide + rowSpacing), swatchSide, swatchSide};
}

QSize AccentSwatchGrid::sizeHint() const
{
    // Rounds up so that a partly filled last row gets its height: 12 swatches in 5 columns would
    // give 16 / 5 = 3 rows. There is one gap fewer than there are rows or columns.
    const int rows = (accentCount + columns - 1) / columns;
    return {columns * swatchSide + (columns - 1) * columnSpacing, rows * swatchSide + (rows - 1) * rowSpacing};
}

std::optional<int> AccentSwatchGrid::indexAt(const QPoint &point) const
{
    for (int index = 0; index < accentCount; ++index) {
        const QRectF circle = swatchRect(accents.at(index));
        // The whole circle is the hit area, and only the circle.
        if (QLineF(circle.center(), point).length() <= swatchSide / 2.0)
            return index;
    }
    return std::nullopt;
}

void AccentSwatchGrid::focusSelected()
{
    for (int index = 0; index < accentCount; ++index) {
        // If nothing is selected, the focus stays where it was.
        if (m_isSelected(accents.at(index)))
            m_focused = index;
    }
}

void AccentSwatchGrid::moveFocus(int index)
{
    // Steps past either end are dropped, not wrapped: Left on the first swatch asks for -1 and
    // nothing moves. Left and Right do cross row ends, as they only change the index by one.
    if (index < 0 || index >= accentCount || index == m_focused)
        return;
    m_focused = index;
    announceFocus();
    update();
}

void AccentSwatchGrid::announceFocus()
{
    // The swatches are not widgets of their own, so a screen reader learns the focused one from
    // the grid's description.
    setAccessibleDescription(ThemingSettingsModel::swatchName(focusedAccent()));
    if (hasFocus()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void AccentSwatchGrid::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const QColor ring = SemanticColors::of(theme.scheme()).label;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int index = 0; index < accentCount; ++index) {
        const ThemeAccent accent = accents.at(index);
        const QRectF circle = swatchRect(accent);
        QColor fill = color(accent);
        // An empty m_hovered equals no index, so no swatch fades while the pointer is elsewhere.
        if (m_hovered == index)
            fill = withOpacity(fill, hoverOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(circle);
        if (m_isSelected(accent)) {
            // A pen is centred on its path, so moving the path in by half the width, 1 pixel,
            // keeps the 2 pixel ring inside the circle.
            const double inset = selectedRingWidth / 2;
            painter.setPen(QPen(ring, selectedRingWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
        }
        // Drawn 3 pixels in, clear of the 2 pixel selection ring, so a swatch that is both
        // selected and focused shows the two. Its colour is chosen to contrast with the swatch.
        if (index == m_focused && FocusRing::isShown(*this))
            FocusRing::paint(painter, circle.adjusted(3, 3, -3, -3), swatchSide, contrastingTextColor(color(accent)),
                             FocusRing::surfaceOf(*this, fill));
    }
}

void AccentSwatchGrid::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        moveFocus(m_focused - 1);
        // The key counts as handled even at the edge, so an arrow press that moves nothing does
        // not go on to the parent.
        return;
    case Qt::Key_Right:
        moveFocus(m_focused + 1);
        return;
    case Qt::Key_Up:
        moveFocus(m_focused - columns);
        return;
    case Qt::Key_Down:
        moveFocus(m_focused + columns);
        return;
    case Qt::Key_Home:
        moveFocus(0);
        return;
    case Qt::Key_End:
        moveFocus(accentCount - 1);
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit chosen(focusedAccent());
        update();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void AccentSwatchGrid::mousePressEvent(QMouseEvent *event)
{
    const auto index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Set directly instead of through moveFocus, which returns early for the swatch that already
    // has the focus; a click announces and chooses in either case.
    m_focused = *index;
    announceFocus();
    emit chosen(accents.at(*index));
    update();
}

void AccentSwatchGrid::mouseMoveEvent(QMouseEvent *event)
{
    const auto index = indexAt(event->position().toPoint());
    // Repaints only when the pointer enters or leaves a circle, not on each movement within one.
    if (index != m_hovered) {
        m_hovered = index;
        setCursor(index ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void AccentSwatchGrid::leaveEvent(QEvent *event)
{
    // No move event follows once the pointer is outside, so the hover has to be cleared here.
    m_hovered.reset();
    update();
    QWidget::leaveEvent(event);
}

void AccentSwatchGrid::focusInEvent(QFocusEvent *event)
{
    // Arriving by the keyboard starts at the selected swatch, where a list would.
    if (event->reason() != Qt::MouseFocusReason)
        focusSelected();
    // Needed even when m_focused did not change, since the event in announceFocus is sent only
    // while the grid has focus.
    announceFocus();
    QWidget::focusInEvent(event);
}

bool AccentSwatchGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Passing the swatch's rectangle makes Qt hide the tip once the pointer leaves it, so a
        // neighbour does not keep the old name.
        if (const auto index = indexAt(help->pos()))
            QToolTip::showText(help->globalPos(), ThemingSettingsModel::swatchName(accents.at(*index)), this,
                               swatchRect(accents.at(*index)));
        else
            QToolTip::hideText();
        // Handled between the circles too, so the default tooltip handling never runs.
        return true;
    }
    return QWidget::event(event);
}
