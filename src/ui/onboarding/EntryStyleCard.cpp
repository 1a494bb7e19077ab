/*
 * Sizes and paints a checkable card of fixed width whose height follows its wrapped title and
 * optional marker. sizeHint and paintFace each measure the two texts with the same fonts, gap and
 * text width, so a change to one needs the same change in the other or text gets cut off. cardLook
 * picks fill and border from the checked state, and paintFace has the card drawn before it puts
 * the circle and the texts on top.
 */
#include "EntryStyleCard.h"

#include "OnboardingPainting.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

using namespace OnboardingPainting;

namespace {

constexpr double inset = 12;
constexpr double spacing = 8;
constexpr double markSize = 15;
constexpr int columnWidth = 164;

} // namespace

EntryStyleCard::EntryStyleCard(const QString &title, const QString &marker, QWidget *parent)
    : SelectableCard(cornerRadius, parent), m_title(title), m_marker(marker)
{
    setAccessibleName(title);
    setAccessibleDescription(marker);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize EntryStyleCard::sizeHint() const
{
    // What remains for text beside the circle: 164 - 2 * 12 - 8 - 15 = 117. paintFace reaches the
    // same figure from the card's real width.
    const double textWidth = columnWidth - 2 * inset - spacing - markSize;
    double height = wrappedHeight(themeFont(this, TextStyle::body, FontWeight::semibold), m_title, textWidth);
    if (!m_marker.isEmpty())
        height += 4 + wrappedHeight(themeFont(this, TextStyle::caption2, FontWeight::semibold), m_marker, textWidth);
    // Texts up to 44 high leave the card at its minimum of 68. A height of 50.2 gives 74.2 with
    // the insets and is rounded up to 75, so the last line keeps its full height.
    return {columnWidth, std::max(minimumHeight, int(std::ceil(height + 2 * inset)))};
}

SelectableCard::CardLook EntryStyleCard::cardLook() const
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const QColor secondary = SemanticColors::of(scheme).secondaryLabel;
    if (isChecked())
        return {withOpacity(theme.accent, 0.09), theme.readableAccent(scheme), 1.5};
    return {withOpacity(secondary, 0.035), withOpacity(secondary, 0.16), 1};
}

void EntryStyleCard::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const SemanticColors &colors = SemanticColors::of(scheme);
    const bool selected = isChecked();
    const QColor readable = theme.readableAccent(scheme);
    const QRectF card = QRectF(rect());
    paintCard(painter);

    const QRectF content = card.adjusted(inset, 0, -inset, 0);
    SymbolIconPainter::paint(
        painter, QRectF(content.right() - markSize, content.center().y() - markSize / 2, markSize, markSize),
        selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
        selected ? readable : withOpacity(colors.secondaryLabel, 0.45));
    const double textWidth = content.width() - spacing - markSize;
    const QFont titleFont = themeFont(this, TextStyle::body, FontWeight::semibold);
    const QFont markerFont = themeFont(this, TextStyle::caption2, FontWeight::semibold);
    const double titleHeight = wrappedHeight(titleFont, m_title, textWidth);
    // The gap of 4 counts as part of the marker's height so that title, gap and marker are centred
    // as one block; it is taken off again when the marker is drawn. A title of 16 and a marker of
    // 13 make 33, which in a card 68 high puts the top at 34 - 16.5 = 17.5.
    const double markerHeight = m_marker.isEmpty() ? 0 : 4 + wrappedHeight(markerFont, m_marker, textWidth);
    const double top = content.center().y() - (titleHeight + markerHeight) / 2;
    painter.setFont(titleFont);
    painter.setPen(colors.label);
    painter.drawText(QRectF(content.left(), top, textWidth, titleHeight), Qt::TextWordWrap | Qt::AlignLeft, m_title);
    if (!m_marker.isEmpty()) {
        painter.setFont(markerFont);
        painter.setPen(readable);
        painter.drawText(QRectF(content.left(), top + titleHeight + 4, textWidth, markerHeight - 4),
                         Qt::TextWordWrap | Qt::AlignLeft, m_marker);
    }
}
