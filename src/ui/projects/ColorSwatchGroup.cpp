/*
 * Paints a row of colour circles in a single widget and turns clicks and keys into the chosen
 * signal, which carries the swatch's hex text. Two positions are kept apart: the selected swatch
 * comes from outside through setSwatches, while m_focused is the widget's own keyboard position.
 * Choosing therefore changes no selection here; the owner answers by handing in a new list.
 * swatchRect is the shared geometry for painting and hit testing, and sizeHint must agree with it.
 */
#include "ColorSwatchGroup.h"

#include "platform/LocalizedText.h"
#include "text/ColorHelpers.h"
#include "theme/SemanticColors.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QKeyEvent>
#include <QLineF>
#include <QPainter>
#include <algorithm>

namespace {

// Room for the selection ring, 3 px outside the circle and 2 px wide.
constexpr double ringOutset = 3;
constexpr double ringWidth = 2;
constexpr double outlineOpacity = 0.12;
constexpr double ringOpacity = 0.75;
constexpr double noColorSymbolSide = 11;

} // namespace

ColorSwatchGroup::ColorSwatchGroup(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("project.colourSwatches"));
    setAccessibleName(localizedText(QStringLiteral("projects.colour")));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ColorSwatchGroup::setSwatches(const QList<ProjectDetail::Swatch> &swatches)
{
    m_swatches = swatches;
    // Keeps the keyboard position inside a list that may have shrunk: position 5 with three
    // swatches becomes 2. An empty list gives 0, so code that reads the swatch at m_focused has to
    // check for emptiness first.
    m_focused = std::clamp<qsizetype>(m_focused, 0, std::max<qsizetype>(0, m_swatches.size() - 1));
    // While the user is moving through the row, a new list must not pull the position away, so it
    // follows the selection only without focus.
    if (!hasFocus()) {
        // Tab arrives at the chosen swatch, as in a radio group.
        for (qsizetype index = 0; index < m_swatches.size(); ++index) {
            if (m_swatches.at(index).selected)
                m_focused = index;
        }
    }
    if (!m_swatches.isEmpty())
        setAccessibleDescription(m_swatches.at(m_focused).label);
    updateGeometry();
    update();
}

QRectF ColorSwatchGroup::swatchRect(qsizetype index) const
{
    // Each step is 16 + 8 = 24 px, so the third circle (index 2) starts at 3 + 48 = 51.
    const double step = side + spacing;
    return {ringOutset + index * step, ringOutset, side, side};
}

QSize ColorSwatchGroup::sizeHint() const
{
    const auto count = int(m_swatches.size());
    // Three swatches need 6 + 48 + 16 = 70 px by 22. The max keeps an empty list from counting a
    // negative gap.
    return {int(ringOutset * 2 + count * side + std::max(0, count - 1) * spacing), int(side + ringOutset * 2)};
}

void ColorSwatchGroup::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The widget paints itself, so it has to show its disabled state on its own.
    if (!isEnabled())
        painter.setOpacity(0.5);
    for (qsizetype index = 0; index < m_swatches.size(); ++index) {
        const ProjectDetail::Swatch &swatch = m_swatches.at(index);
        const QRectF circle = swatchRect(index);
        painter.setPen(Qt::NoPen);
        painter.setBrush(swatch.fill);
        painter.drawEllipse(circle);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(colors.primary, outlineOpacity), 1));
        // Pulled in by half the pen width, so the outline stays within the circle.
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        // An empty hex is the entry without a colour and is marked with a symbol.
        if (swatch.hex.isEmpty()) {
            const QRectF symbol(circle.center() - QPointF(noColorSymbolSide / 2, noColorSymbolSide / 2),
                                QSizeF(noColorSymbolSide, noColorSymbolSide));
            SymbolIconPainter::paint(painter, symbol, QStringLiteral("nosign"), colors.secondaryLabel);
        }
        if (swatch.selected) {
            painter.setPen(QPen(withOpacity(colors.primary, ringOpacity), ringWidth));
            // A pen is centred on its path, so the path lies 3 - 1 = 2 px out and the ring covers
            // 1 to 3 px outside the circle, just within the reserved margin.
            const double inset = ringOutset - ringWidth / 2;
            painter.drawEllipse(circle.adjusted(-inset, -inset, inset, inset));
        }
        if (index == m_focused && FocusRing::isShown(*this)) {
            // The focus ring must stand out against the swatch itself, so its colour is derived
            // from the fill, except on the swatch without a colour.
            const QColor ring =
                swatch.hex.isEmpty() ? theme.readableAccent(theme.scheme()) : contrastingTextColor(swatch.fill);
            FocusRing::paint(painter, circle, side / 2, ring, FocusRing::surfaceOf(*this, swatch.fill));
        }
    }
}

void ColorSwatchGroup::mousePressEvent(QMouseEvent *event)
{
    for (qsizetype index = 0; index < m_swatches.size(); ++index) {
        const QRectF circle = swatchRect(index);
        // The hit area is the circle.
        if (QLineF(circle.center(), event->position()).length() <= side / 2) {
            moveFocus(index);
            emit chosen(m_swatches.at(index).hex);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void ColorSwatchGroup::keyPressEvent(QKeyEvent *event)
{
    // Guards the index arithmetic below: with no swatches the last index would be -1.
    if (m_swatches.isEmpty())
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
        // Movement stops at both ends instead of wrapping around.
        return moveFocus(std::max<qsizetype>(m_focused - 1, 0));
    case Qt::Key_Right:
        return moveFocus(std::min(m_focused + 1, m_swatches.size() - 1));
    case Qt::Key_Home:
        return moveFocus(0);
    case Qt::Key_End:
        return moveFocus(m_swatches.size() - 1);
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit chosen(m_swatches.at(m_focused).hex);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Moves only the keyboard position and chooses nothing. The index must be valid, as it is not
// checked here.
void ColorSwatchGroup::moveFocus(qsizetype index)
{
    m_focused = index;
    setAccessibleDescription(m_swatches.at(index).label);
    setToolTip(m_swatches.at(index).label);
    update();
}

void ColorSwatchGroup::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void ColorSwatchGroup::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
