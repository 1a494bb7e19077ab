#include "OverlapIndicator.h"

#include "theme/SemanticColors.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>
#include <cmath>

OverlapIndicator::OverlapIndicator(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setObjectName(QStringLiteral("overlap.warning"));
    setAccessibleName(text);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize OverlapIndicator::sizeHint() const
{
    const QFontMetricsF metrics(themeFont(this, TextStyle::caption, FontWeight::semibold));
    const double side = metrics.height();
    return {int(std::ceil(side + spacing + metrics.horizontalAdvance(m_text))), int(std::ceil(side))};
}

void OverlapIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = themeFont(this, TextStyle::caption, FontWeight::semibold);
    const QColor grey = SemanticColors::of(themeOf(this).scheme()).secondaryLabel;
    const double side = QFontMetricsF(font).height();
    SymbolIconPainter::paint(painter, QRectF(0, (height() - side) / 2, side, side).adjusted(1, 1, -1, -1),
                             QStringLiteral("exclamationmark.circle"), grey);
    painter.setFont(font);
    painter.setPen(grey);
    const QRectF textRect(side + spacing, 0, width() - side - spacing, height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(m_text, Qt::ElideRight, textRect.width()));
}
