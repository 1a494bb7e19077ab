/*
 * Lays out and paints a density option in three layers from top to bottom: the header with title
 * and mark, the preview, and the wrapped description. The preview is a child widget placed by
 * resizeEvent(), while paintFace() draws the rest around it. heightForWidth(), resizeEvent() and
 * paintFace() each add up the same inset, header, spacing and picture height, so a change to one
 * belongs in all three.
 */
#include "DensityCard.h"

#include "DensityPreview.h"
#include "OnboardingPainting.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

using namespace OnboardingPainting;

namespace {

constexpr int inset = 12;
constexpr int spacing = 9;
constexpr int preferredWidth = 240;

} // namespace

DensityCard::DensityCard(bool compact, const QString &title, const QString &description, QWidget *parent)
    : SelectableCard(cornerRadius, parent),
      m_title(title),
      m_description(description),
      m_preview(new DensityPreview(compact, this))
{
    setAccessibleName(title);
    setAccessibleDescription(description);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

double DensityCard::headerHeight() const
{
    return QFontMetricsF(themeFont(this, TextStyle::body, FontWeight::semibold)).height();
}

int DensityCard::heightForWidth(int width) const
{
    const double description =
        wrappedHeight(themeFont(this, TextStyle::caption), m_description, std::max(40, width - 2 * inset));
    // The fixed parts come to 24 + 9 + 76 + 9 = 118. A 17 high header and a 14 high description
    // make 149, which is raised to the minimum of 158; a description of 42 gives 177.
    const double height = 2 * inset + headerHeight() + spacing + DensityPreview::pictureHeight + spacing + description;
    return std::max(minimumHeight, int(std::ceil(height)));
}

QSize DensityCard::sizeHint() const
{
    return {preferredWidth, heightForWidth(preferredWidth)};
}

QSize DensityCard::minimumSizeHint() const
{
    // May shrink to 140 wide, but the height is the one for 240, as a narrower width could wrap
    // the description into more lines and ask for more height.
    return {140, heightForWidth(preferredWidth)};
}

void DensityCard::resizeEvent(QResizeEvent *event)
{
    SelectableCard::resizeEvent(event);
    // The header is rounded up because widget geometry is in whole pixels; the preview then never
    // starts above the header's end.
    m_preview->setGeometry(inset, inset + int(std::ceil(headerHeight())) + spacing, width() - 2 * inset,
                           DensityPreview::pictureHeight);
}

void DensityCard::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const SemanticColors &colors = SemanticColors::of(scheme);
    const bool selected = isChecked();
    const QColor readable = theme.readableAccent(scheme);
    const QRectF card = QRectF(rect());
    paintCard(painter);

    const QRectF content = card.adjusted(inset, inset, -inset, -inset);
    const double header = headerHeight();
    const QColor headerInk = selected ? readable : colors.secondaryLabel;
    // Scales with the title's font: a 17 high header gives a mark of 15.
    const double mark = std::round(header * 0.9);
    SymbolIconPainter::paint(painter, QRectF(content.right() - mark, content.top() + (header - mark) / 2, mark, mark),
                             selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), headerInk);
    const QFont titleFont = themeFont(this, TextStyle::body, FontWeight::semibold);
    painter.setFont(titleFont);
    painter.setPen(headerInk);
    // The title ends 6 before the mark and is elided to that same width.
    painter.drawText(QRectF(content.left(), content.top(), content.width() - mark - 6, header),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideRight, content.width() - mark - 6));
    painter.setFont(themeFont(this, TextStyle::caption));
    painter.setPen(colors.secondaryLabel);
    // Skips the area the preview covers, which the card itself leaves empty.
    const double top = content.top() + header + spacing + DensityPreview::pictureHeight + spacing;
    painter.drawText(QRectF(content.left(), top, content.width(), content.bottom() - top + 1),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_description);
}
