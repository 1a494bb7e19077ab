/*
 * Lays out and paints a button of fixed width that shows the symbol given at construction. Colours
 * come in through setColors, are kept unresolved and become concrete ones only while painting,
 * against the theme of that moment.
 */
#include "WeekStripWeekButton.h"

#include "ui/theme/FocusRing.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"
#include "week/WeekStripModel.h"

#include <QPainter>

namespace {

constexpr double buttonWidth = 24;
constexpr double frameHeight = 28;
constexpr double ringRadius = 7;
constexpr double iconSide = 14;

} // namespace

WeekStripWeekButton::WeekStripWeekButton(const QString &symbol, const QString &label, QWidget *parent)
    : ThemedButton(ThemedButtonStyle::plain(6), parent)
{
    setSymbol(symbol);
    setToolTip(label);
    setAccessibleName(label);
    // The ring is drawn around the chevron's frame instead.
    setFocusColor(ButtonFocusColor::fixed(Qt::transparent));
    // The layout may stretch the height but not the width; paintFace centres its frame in whatever
    // height results.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void WeekStripWeekButton::setColors(const WeekStripColors::Color &chevron, const WeekStripColors::Color &ring)
{
    m_chevron = chevron;
    m_ring = ring;
    update();
}

QSize WeekStripWeekButton::sizeHint() const
{
    return {int(buttonWidth), int(WeekStripModel::minimumCellHeight)};
}

QSize WeekStripWeekButton::minimumSizeHint() const
{
    return sizeHint();
}

void WeekStripWeekButton::paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    // A face 24 wide and 48 high puts the frame at y 10 to 38 and the icon at x 5, y 17.
    QRectF frame(0, 0, buttonWidth, frameHeight);
    frame.moveCenter(rect.center());
    QRectF icon(0, 0, iconSide, iconSide);
    icon.moveCenter(frame.center());
    SymbolIconPainter::paint(painter, icon, symbol(), WeekStripColors::resolve(m_chevron, theme, scheme));
    if (FocusRing::isShown(*this))
        FocusRing::paint(painter, frame, ringRadius, WeekStripColors::resolve(m_ring, theme, scheme),
                         FocusRing::surfaceOf(*this));
}
