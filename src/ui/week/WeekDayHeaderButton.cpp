#include "WeekDayHeaderButton.h"

#include "time/DateFormatter.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"
#include "week/CalendarHeaderColors.h"

#include <QFontMetricsF>
#include <QPainter>

WeekDayHeaderButton::WeekDayHeaderButton(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
}

void WeekDayHeaderButton::setDay(const WeekDay &day)
{
    m_day = day;
    setObjectName(QStringLiteral("week.column.") + day.dayKey);
    AccessibleTexts::setName(
        this, QStringList{day.weekdayTitle, day.relativeTitle, day.dateTitle}.join(QLatin1Char(' ')).simplified());
    setChecked(day.isSelected);
    update();
}

void WeekDayHeaderButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme theme = themeOf(this);
    const QColor color = headerForeground(theme, theme.scheme());
    QFont weekday = ThemeFonts::toQFont(theme.fontOfSize(10, FontWeight::semibold));
    weekday.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    const QFont relative = ThemeFonts::toQFont(theme.fontOfSize(10, FontWeight::bold));
    const QFont date = ThemeFonts::toQFont(theme.fontOfSize(12, FontWeight::regular));
    const double top = (height() - QFontMetricsF(weekday).height() - 3 - QFontMetricsF(date).height()) / 2;
    painter.setPen(color);
    painter.setFont(weekday);
    const QRectF first(0, top, width(), QFontMetricsF(weekday).height());
    painter.drawText(first, Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetricsF(weekday).elidedText(m_day.weekdayTitle, Qt::ElideRight, width()));
    const double relativeWidth =
        m_day.relativeTitle.isEmpty() ? 0 : QFontMetricsF(relative).horizontalAdvance(m_day.relativeTitle) + 4;
    const double dateWidth = QFontMetricsF(date).horizontalAdvance(m_day.dateTitle);
    double x = (width() - relativeWidth - dateWidth) / 2;
    const QRectF second(0, first.bottom() + 3, width(), QFontMetricsF(date).height());
    if (relativeWidth > 0) {
        painter.setFont(relative);
        painter.drawText(QRectF(x, second.top(), relativeWidth, second.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         m_day.relativeTitle);
        x += relativeWidth;
    }
    painter.setFont(date);
    painter.drawText(QRectF(x, second.top(), dateWidth + 1, second.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_day.dateTitle);
    if (hasFocus() && FocusRing::isShown(*this))
        FocusRing::paint(painter, QRectF(rect()), 0, color);
}
