/*
 * Paints a one-line section title in capitals with the theme's readable accent colour, optionally
 * with extra space above it. The setters ignore unchanged values; sizeHint and paintEvent apply
 * the same insets, so the text area keeps its height in both spacings.
 */
#include "QuickEntrySectionHeader.h"

#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/ThemeRoot.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <cmath>

namespace {

constexpr int horizontalInset = 10;
constexpr int topInset = 1;
constexpr int bottomInset = 7;
constexpr int extraSpaceAbove = 7;

} // namespace

QuickEntrySectionHeader::QuickEntrySectionHeader(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void QuickEntrySectionHeader::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    AccessibleTexts::setName(this, text);
    update();
}

// The space is part of the widget's own height, so the layout must ask for the size again as well
// as repaint.
void QuickEntrySectionHeader::setSpaceAbove(bool space)
{
    if (space == m_spaceAbove)
        return;
    m_spaceAbove = space;
    updateGeometry();
    update();
}

QFont QuickEntrySectionHeader::headerFont() const
{
    return themeFont(this, TextStyle::caption2, FontWeight::semibold);
}

QSize QuickEntrySectionHeader::sizeHint() const
{
    const int text = int(std::ceil(QFontMetricsF(headerFont()).height()));
    // A text height of 13 gives 13 + 1 + 7 = 21, or 28 with the space above.
    return {100, text + topInset + bottomInset + (m_spaceAbove ? extraSpaceAbove : 0)};
}

void QuickEntrySectionHeader::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    QPainter painter(this);
    painter.setFont(headerFont());
    painter.setPen(theme.readableAccent(theme.scheme()));
    const QRect area = rect().adjusted(horizontalInset, topInset + (m_spaceAbove ? extraSpaceAbove : 0),
                                       -horizontalInset, -bottomInset);
    // Capitals are made by the default locale's rules and just for painting; the accessible name
    // keeps the given case. Eliding comes afterwards, as capitals are usually wider.
    const QString upper = QLocale().toUpper(m_text);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(upper, Qt::ElideRight, area.width()));
}

void QuickEntrySectionHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}
