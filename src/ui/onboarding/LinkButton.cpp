/*
 * Draws a text link with a symbol after it and opens its URL through the desktop when clicked. The
 * size hint and the painting share the same font metrics and spacing constants, so a change to one
 * has to be matched in the other.
 */
#include "LinkButton.h"

#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr double gap = 4;
constexpr double padding = 2;

} // namespace

LinkButton::LinkButton(const QString &text, const QUrl &url, QWidget *parent)
    : ThemedButton(text, ThemedButtonStyle::plain(4), parent), m_url(url)
{
    setAccessibleName(text);
    // The address is not painted, so assistive technologies get it as the description.
    setAccessibleDescription(url.toString());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { QDesktopServices::openUrl(m_url); });
}

QSize LinkButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // With text 80 wide and a line height of 16, this gives 80 + 4 + 16 + 4 = 104 by 20. The
    // symbol is drawn at 0.9 of the line height, 14.4, and fits the 16 reserved for it.
    return {int(std::ceil(metrics.horizontalAdvance(text()) + gap + metrics.height() + 2 * padding)),
            int(std::ceil(metrics.height() + 2 * padding))};
}

void LinkButton::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const Theme theme = themeOf(this);
    const QColor ink = theme.readableAccent(theme.scheme());
    const QFontMetricsF metrics(font());
    const QRectF area = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    const double textWidth = metrics.horizontalAdvance(text());
    painter.setFont(font());
    painter.setPen(ink);
    // The extra 1 leaves room for rounding, so the last glyph is not clipped.
    painter.drawText(QRectF(area.left(), area.top(), textWidth + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
    const double side = metrics.height() * 0.9;
    SymbolIconPainter::paint(painter,
                             QRectF(area.left() + textWidth + gap, area.center().y() - side / 2, side, side),
                             QStringLiteral("arrow.up.right.square"), ink);
}
