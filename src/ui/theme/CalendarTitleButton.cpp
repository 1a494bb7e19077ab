/*
 * Paints a text button with a small symbol after its text, and sizes it from the same fonts and
 * spacings. sizeHint() and paintFace() both build on titleFont(), chevronSide() and the constants
 * below, so a spacing changed in one must change in the other. The text is the base button's own,
 * while the symbol is held here.
 */
#include "CalendarTitleButton.h"

#include "SymbolIconPainter.h"
#include "ThemeRoot.h"
#include "theme/CalendarPickerLook.h"
#include "theme/SemanticColors.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr double chevronGap = 6;
constexpr double verticalPadding = 6;
// The highlight reaches a little past the text so that hover does not crowd it.
constexpr double horizontalPadding = 6;

} // namespace

CalendarTitleButton::CalendarTitleButton(QWidget *parent)
    : ThemedButton(ThemedButtonStyle::plain(CalendarPickerLook::headerCornerRadius), parent)
{
    setObjectName(QStringLiteral("calendar.chooseMonth"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CalendarTitleButton::setChevron(const QString &symbol)
{
    if (symbol == m_chevron)
        return;
    m_chevron = symbol;
    // A repaint is enough: the chevron's square depends on the font alone, so another symbol
    // leaves the size hint as it was.
    update();
}

QFont CalendarTitleButton::titleFont() const
{
    return themeFont(this, TextStyle::title3, FontWeight::semibold);
}

double CalendarTitleButton::chevronSide() const
{
    return std::round(QFontInfo(themeFont(this, TextStyle::caption2)).pixelSize());
}

QSize CalendarTitleButton::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    const double width = metrics.horizontalAdvance(text()) + chevronGap + chevronSide() + 2 * horizontalPadding;
    const double height = std::max(metrics.height(), chevronSide()) + 2 * verticalPadding;
    // Rounded up so that no fraction of the text is lost: 80.3 of text and a chevron of 11 make
    // 80.3 + 6 + 11 + 12 = 109.3, so 110.
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QSize CalendarTitleButton::minimumSizeHint() const
{
    return sizeHint();
}

void CalendarTitleButton::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const QFont font = titleFont();
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const double side = chevronSide();
    const QRectF area =
        QRectF(rect()).adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    const QRectF textRect(mirrored ? area.right() - textWidth : area.left(), area.top(), textWidth, area.height());
    // Right to left, the text ends at the right padding and the chevron stands left of it: in a
    // width of 110, text of 80.3 starts at 23.7 and a chevron of 11 at 6.7.
    const double chevronX = mirrored ? textRect.left() - chevronGap - side : textRect.right() + chevronGap;
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    SymbolIconPainter::paint(painter, QRectF(chevronX, area.center().y() - side / 2, side, side), m_chevron,
                             SemanticColors::of(themeOf(this).scheme()).secondaryLabel);
}
