/*
 * Draws one sync service as a button row, painting the symbol, the two lines of text and the
 * chevron itself. The constructor hands the row's texts to the base button for its name and for
 * assistive technology, while paintFace draws from the copy kept in m_row. sizeHint and paintFace
 * share the constants below, so a changed inset or gap has to suit both.
 */
#include "SyncProviderRowButton.h"

#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr double cornerRadius = 10;
constexpr double verticalInset = 5;
constexpr double horizontalInset = 8;
constexpr double spacing = 12;
constexpr double symbolFrame = 24;
constexpr double lineSpacing = 2;
constexpr double chevronSide = 10;

} // namespace

SyncProviderRowButton::SyncProviderRowButton(const SyncSettingsFlow::ProviderRow &row, QWidget *parent)
    : ThemedButton(ThemedButtonStyle::plain(cornerRadius), parent), m_row(row)
{
    setObjectName(row.identifier);
    setText(row.title);
    setAccessibleName(row.title);
    setAccessibleDescription(row.description);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The width counts only the fixed parts, 24 + 2 * 12 + 10 + 2 * 8 = 74, because the text is elided
// to whatever width the row gets. With a title 17 high and a caption 13 high the height is max(24,
// 17 + 2 + 13) + 2 * 5 = 42.
QSize SyncProviderRowButton::sizeHint() const
{
    const QFontMetricsF title(themeFont(this, TextStyle::body, FontWeight::semibold));
    const QFontMetricsF caption(themeFont(this, TextStyle::caption));
    const double height = std::max(symbolFrame, title.height() + lineSpacing + caption.height());
    return {int(symbolFrame + 2 * spacing + chevronSide + 2 * horizontalInset),
            int(std::ceil(height + 2 * verticalInset))};
}

QSize SyncProviderRowButton::minimumSizeHint() const
{
    return sizeHint();
}

void SyncProviderRowButton::paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &)
{
    const QRectF inner = rect.adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    const QColor primary = palette().color(QPalette::WindowText);
    const QFont titleFont = themeFont(this, TextStyle::body, FontWeight::semibold);
    const QFont captionFont = themeFont(this, TextStyle::caption);
    const double symbolSide = std::round(QFontMetricsF(themeFont(this, TextStyle::title3)).height() * 0.8);

    QRectF symbol(0, 0, symbolSide, symbolSide);
    // Centred in a frame of fixed width, so the text starts at the same place in each row however
    // large the symbol is drawn.
    symbol.moveCenter(QPointF(inner.left() + symbolFrame / 2, inner.center().y()));
    SymbolIconPainter::paint(painter, symbol, m_row.symbol, primary);

    QRectF chevron(0, 0, chevronSide, chevronSide);
    chevron.moveCenter(QPointF(inner.right() - chevronSide / 2, inner.center().y()));
    SymbolIconPainter::paint(painter, chevron, QStringLiteral("chevron.right"),
                             textLevelColor(this, TextLevel::tertiary));

    // The text gets what lies between the symbol's frame and the chevron. In a rect from 0 to 300,
    // inner runs from 8 to 292, textLeft is 44, the chevron starts at 282 and textWidth is 282 -
    // 12 - 44 = 226.
    const double textLeft = inner.left() + symbolFrame + spacing;
    const double textWidth = chevron.left() - spacing - textLeft;
    const QFontMetricsF title(titleFont);
    const QFontMetricsF caption(captionFont);
    const double top = inner.center().y() - (title.height() + lineSpacing + caption.height()) / 2;
    painter.setPen(primary);
    painter.setFont(titleFont);
    painter.drawText(QRectF(textLeft, top, textWidth, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     title.elidedText(m_row.title, Qt::ElideRight, textWidth));
    painter.setPen(textLevelColor(this, TextLevel::secondary));
    painter.setFont(captionFont);
    painter.drawText(QRectF(textLeft, top + title.height() + lineSpacing, textWidth, caption.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, caption.elidedText(m_row.description, Qt::ElideRight, textWidth));
}
