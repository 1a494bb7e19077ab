/*
 * Shows one sidebar entry as a button face: setRow stores the data and asks for a repaint, and
 * paintFace lays out symbol, title and detail from that stored row. The selected state comes with
 * the row's data, so whoever fills the rows decides which one is highlighted. The size hints
 * ignore the row's text; a title that doesn't fit is elided instead.
 */
#include "StatsSidebarRow.h"

#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/TabularDigits.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double cornerRadius = 7;
constexpr double paddingX = 10;
constexpr double paddingY = 7;
constexpr double symbolBox = 16;
constexpr double spacing = 8;
constexpr double detailOpacity = 0.85;

} // namespace

StatsSidebarRow::StatsSidebarRow(QWidget *parent) : ThemedButton(ThemedButtonStyle::plain(cornerRadius), parent)
{
    // Keeps a click on a row from taking the focus away from the list that handles the keys.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatsSidebarRow::setRow(const StatsView::SidebarRow &row)
{
    m_row = row;
    // Without a detail the name is the title alone, so no stray comma is read out.
    AccessibleTexts::setName(this, row.detail.isEmpty() ? row.title : row.title + QStringLiteral(", ") + row.detail);
    update();
}

QSize StatsSidebarRow::sizeHint() const
{
    // Measured in the semibold font of a selected row, so selecting one doesn't change its height.
    // A line of 20 gives 20 + 2 × 7 = 34; a line below 16 yields to the symbol, giving 30.
    const double line = QFontMetricsF(themeFont(this, TextStyle::callout, FontWeight::semibold)).height();
    return {200, int(std::ceil(std::max(line, symbolBox) + 2 * paddingY))};
}

QSize StatsSidebarRow::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

void StatsSidebarRow::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const Theme theme = themeOf(this);
    const QRectF whole(rect());
    if (m_row.selected) {
        QPainterPath shape;
        shape.addRoundedRect(whole, cornerRadius, cornerRadius);
        painter.fillPath(shape, theme.accent);
    }
    const QColor foreground = m_row.selected ? inkOnAccent(theme) : textLevelColor(this, TextLevel::primary);
    const QColor detailColor =
        m_row.selected ? inkOnAccent(theme, detailOpacity) : textLevelColor(this, TextLevel::secondary);
    const QRectF inner = whole.adjusted(paddingX, paddingY, -paddingX, -paddingY);
    SymbolIconPainter::paint(painter, QRectF(inner.left(), inner.center().y() - symbolBox / 2, symbolBox, symbolBox),
                             m_row.symbol, foreground);
    const QFont detailFont = themeFont(this, TextStyle::caption, std::nullopt, true);
    // The detail takes its full width first and the title gets what is left: in a row 200 wide
    // with a detail of 40, the title runs from 10 + 16 + 8 = 34 to 190 - 40 - 8 = 142.
    const double detailWidth = TabularDigits::width(detailFont, m_row.detail);
    const double titleLeft = inner.left() + symbolBox + spacing;
    const double titleRight = inner.right() - detailWidth - spacing;
    const QFont titleFont =
        themeFont(this, TextStyle::callout, m_row.selected ? std::optional(FontWeight::semibold) : std::nullopt);
    painter.setFont(titleFont);
    painter.setPen(foreground);
    painter.drawText(QRectF(titleLeft, inner.top(), titleRight - titleLeft, inner.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(m_row.title, Qt::ElideRight, titleRight - titleLeft));
    painter.setFont(detailFont);
    painter.setPen(detailColor);
    TabularDigits::draw(painter, QRectF(inner.right() - detailWidth, inner.top(), detailWidth, inner.height()),
                        Qt::AlignRight | Qt::AlignVCenter, m_row.detail);
}
