#include "PickerFieldButton.h"

#include "theme/SemanticColors.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr double horizontalPadding = 12;
constexpr double verticalPadding = 8;
constexpr double lineSpacing = 2;
constexpr double cornerRadius = 8;
constexpr double idleBorderOpacity = 0.35;

} // namespace

PickerFieldButton::PickerFieldButton(bool hasCaption, QWidget *parent)
    : ThemedButton(ThemedButtonStyle::plain(cornerRadius), parent), m_hasCaption(hasCaption)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PickerFieldButton::setTexts(const QString &caption, const QString &title, bool titleIsPrompt)
{
    if (caption == m_caption && title == m_title && titleIsPrompt == m_titleIsPrompt)
        return;
    m_caption = caption;
    m_title = title;
    m_titleIsPrompt = titleIsPrompt;
    setAccessibleDescription(m_hasCaption ? caption + QLatin1Char(' ') + title : title);
    updateGeometry();
    update();
}

void PickerFieldButton::setListOpen(bool open)
{
    if (open == m_listOpen)
        return;
    m_listOpen = open;
    update();
}

QSize PickerFieldButton::sizeHint() const
{
    double height = QFontMetricsF(themeFont(this, TextStyle::body, FontWeight::semibold)).height();
    if (m_hasCaption)
        height += lineSpacing + QFontMetricsF(themeFont(this, TextStyle::caption2)).height();
    return QSize(160, int(std::ceil(height + 2 * verticalPadding)));
}

QSize PickerFieldButton::minimumSizeHint() const
{
    return {80, sizeHint().height()};
}

QRectF PickerFieldButton::focusRingRect() const
{
    return QRectF(rect()).adjusted(1, 1, -1, -1);
}

QColor PickerFieldButton::focusRingFill(const Theme &theme, const ThemedButtonLook &) const
{
    return SemanticColors::of(theme.scheme()).textBackground;
}

void PickerFieldButton::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    const QRectF well(rect());
    QPainterPath shape;
    shape.addRoundedRect(well, cornerRadius, cornerRadius);
    painter.fillPath(shape, colors.textBackground);
    const double lineWidth = m_listOpen ? 2 : 1;
    const double inset = lineWidth / 2;
    painter.setPen(
        QPen(m_listOpen ? theme.readableAccent(theme.scheme()) : withOpacity(colors.secondaryLabel, idleBorderOpacity),
             lineWidth));
    painter.drawRoundedRect(well.adjusted(inset, inset, -inset, -inset), cornerRadius - inset, cornerRadius - inset);

    const QRectF content = well.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QFont captionFont = themeFont(this, TextStyle::caption);
    const double chevron = std::round(QFontMetricsF(captionFont).height() * 0.9);
    SymbolIconPainter::paint(painter,
                             QRectF(content.right() - chevron, content.center().y() - chevron / 2, chevron, chevron),
                             QStringLiteral("chevron.down"), colors.secondaryLabel);
    const double textWidth = content.width() - chevron - 8;
    double y = content.top();
    if (m_hasCaption) {
        const QFont font = themeFont(this, TextStyle::caption2);
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(colors.secondaryLabel);
        painter.drawText(QRectF(content.left(), y, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(m_caption, Qt::ElideRight, textWidth));
        y += metrics.height() + lineSpacing;
    }
    const QFont font = themeFont(this, TextStyle::body, FontWeight::semibold);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(m_titleIsPrompt ? colors.secondaryLabel : palette().color(QPalette::WindowText));
    painter.drawText(QRectF(content.left(), y, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(m_title, Qt::ElideRight, textWidth));
}
