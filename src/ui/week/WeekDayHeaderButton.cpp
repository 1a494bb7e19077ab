/*
 * Paints a day's title as two centred lines, the weekday above and the relative title with the
 * date below, and exposes the button's selected state to assistive technologies. setDay() stores
 * the day that both painting and the accessible interface read, so it has to be replaced before a
 * change of selection is announced.
 */
#include "WeekDayHeaderButton.h"

#include "time/DateFormatter.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/SelectableButtonAccessible.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"
#include "week/CalendarHeaderColors.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Qt asks its installed factories in turn; a null result passes the object on to the next. The
// state is read through the callback at each query, so it follows later setDay() calls.
QAccessibleInterface *headerButtonAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("WeekDayHeaderButton") || !object || !object->isWidgetType())
        return nullptr;
    auto *button = static_cast<WeekDayHeaderButton *>(object);
    return new SelectableButtonAccessible(button, [button] { return button->day().isSelected; });
}

} // namespace

WeekDayHeaderButton::WeekDayHeaderButton(QWidget *parent) : QAbstractButton(parent)
{
    // Factories are registered for the whole application, so the static makes the first button
    // install this one and the others skip it.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(headerButtonAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
}

void WeekDayHeaderButton::setDay(const WeekDay &day)
{
    // Compared before m_day is overwritten, as the old selection is lost afterwards.
    const bool selectionChanged = day.isSelected != m_day.isSelected;
    m_day = day;
    setObjectName(QStringLiteral("week.column.") + day.dayKey);
    // simplified() closes the gap an empty relative title leaves: "Tue", "" and "3 Mar" read "Tue
    // 3 Mar".
    AccessibleTexts::setName(
        this, QStringList{day.weekdayTitle, day.relativeTitle, day.dateTitle}.join(QLatin1Char(' ')).simplified());
    update();
    if (selectionChanged)
        SelectableButtonAccessible::announceSelectionChange(this);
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
    // Centres both lines with the gap of 3 between them: in a height of 40, lines of 12 and 15
    // start at 5.
    const double top = (height() - QFontMetricsF(weekday).height() - 3 - QFontMetricsF(date).height()) / 2;
    painter.setPen(color);
    painter.setFont(weekday);
    const QRectF first(0, top, width(), QFontMetricsF(weekday).height());
    painter.drawText(first, Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetricsF(weekday).elidedText(m_day.weekdayTitle, Qt::ElideRight, width()));
    // The relative title and the date, centred; too wide, the line ends in "…": the date is
    // shortened first, and with no room left for it the relative title carries the "…".
    QString relativeText = m_day.relativeTitle;
    QString dateText = m_day.dateTitle;
    const QFontMetricsF relativeMetrics(relative);
    const QFontMetricsF dateMetrics(date);
    // The 4 is the gap before the date, counted only when there is a relative title.
    double relativeWidth = relativeText.isEmpty() ? 0 : relativeMetrics.horizontalAdvance(relativeText) + 4;
    double dateWidth = dateMetrics.horizontalAdvance(dateText);
    const double available = width();
    // With 100 available, a relative title of 40 takes 44 and leaves 56 for a date of 70, which is
    // shortened to fit. With 40 available the room is -4, so the date goes.
    if (relativeWidth + dateWidth > available) {
        const double dateRoom = available - relativeWidth;
        dateText = dateRoom > 0 ? dateMetrics.elidedText(dateText, Qt::ElideRight, dateRoom) : QString();
        dateWidth = dateText.isEmpty() ? 0 : dateRoom;
        if (dateText.isEmpty()) {
            // The "…" is added before shortening, so the line shows that the date is missing even
            // where the relative title alone would fit.
            relativeText = relativeMetrics.elidedText(relativeText + QChar(0x2026), Qt::ElideRight, available);
            relativeWidth = std::min(relativeMetrics.horizontalAdvance(relativeText), available);
        }
    }
    double x = std::max((available - relativeWidth - dateWidth) / 2, 0.0);
    const QRectF second(0, first.bottom() + 3, width(), dateMetrics.height());
    if (relativeWidth > 0) {
        painter.setFont(relative);
        painter.drawText(QRectF(x, second.top(), relativeWidth, second.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         relativeText);
        x += relativeWidth;
    }
    painter.setFont(date);
    // One extra pixel keeps rounding from clipping the last glyph.
    painter.drawText(QRectF(x, second.top(), dateWidth + 1, second.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     dateText);
    if (hasFocus() && FocusRing::isShown(*this))
        FocusRing::paint(painter, QRectF(rect()), 0, color, FocusRing::surfaceOf(*this));
}
