/*
 * Paints a warning icon, a message and an optional detail as one block centred in the widget.
 * setError() only stores the texts; paintEvent() first measures both as wrapped at the current
 * width, then centres the sum and moves y down from part to part. An empty detail takes up neither
 * height nor spacing.
 */
#include "MonthErrorView.h"

#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double maximumTextWidth = 420;
constexpr double margin = 24;
constexpr double iconSide = 28;
constexpr double spacing = 10;
// Measuring and drawing share these flags; if they differed, lines could break differently and the
// measured heights would no longer fit.
constexpr int wrapped = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

MonthErrorView::MonthErrorView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("month.error"));
}

void MonthErrorView::setError(const QString &message, const QString &detail)
{
    m_message = message;
    m_detail = detail;
    AccessibleTexts::set(this, message, detail);
    update();
}

void MonthErrorView::paintEvent(QPaintEvent *)
{
    const SemanticColors &colors = SemanticColors::of(themeOf(this).scheme());
    const QFont messageFont = themeFont(this, TextStyle::body, FontWeight::semibold);
    const QFont detailFont = themeFont(this, TextStyle::caption);
    // A widget 600 wide gives 420 and a left edge of 90; one 300 wide gives 252 and a left edge of
    // 24, the margin.
    const double textWidth = std::min(maximumTextWidth, width() - 2 * margin);
    // Only the width limits the wrapping: the measured text may come out taller than this
    // rectangle.
    const QRectF measure(0, 0, textWidth, height());
    const double messageHeight = QFontMetricsF(messageFont).boundingRect(measure, wrapped, m_message).height();
    const double detailHeight =
        m_detail.isEmpty() ? 0 : QFontMetricsF(detailFont).boundingRect(measure, wrapped, m_detail).height();
    // A message 20 high without detail makes 28 + 10 + 20 = 58, so in a height of 400 the icon
    // starts at 171.
    const double total = iconSide + spacing + messageHeight + (m_detail.isEmpty() ? 0 : spacing + detailHeight);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double y = (height() - total) / 2;
    const double left = (width() - textWidth) / 2;
    SymbolIconPainter::paint(painter, QRectF((width() - iconSide) / 2, y, iconSide, iconSide),
                             QStringLiteral("exclamationmark.triangle"), colors.secondaryLabel);
    y += iconSide + spacing;
    painter.setFont(messageFont);
    painter.setPen(colors.label);
    painter.drawText(QRectF(left, y, textWidth, messageHeight), wrapped, m_message);
    if (m_detail.isEmpty())
        return;
    y += messageHeight + spacing;
    painter.setFont(detailFont);
    painter.setPen(colors.secondaryLabel);
    painter.drawText(QRectF(left, y, textWidth, detailHeight), wrapped, m_detail);
}
