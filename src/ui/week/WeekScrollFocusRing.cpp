/*
 * Paints the focus ring of a scroll area on a separate widget above it. Focus changes seen by the
 * event filter and changes in keyboard visibility only ask for a repaint; whether a ring appears
 * is decided anew in paintEvent().
 */
#include "WeekScrollFocusRing.h"

#include "theme/KeyboardFocusVisibility.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/ThemeRoot.h"
#include "week/CalendarHeaderColors.h"
#include "week/WeekGridGeometry.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

WeekScrollFocusRing::WeekScrollFocusRing(QAbstractScrollArea &area, QWidget *parent) : QWidget(parent), m_area(area)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_area.installEventFilter(this);
    connect(&KeyboardFocusVisibility::shared(), &KeyboardFocusVisibility::visibleChanged, this,
            qOverload<>(&QWidget::update));
}

// Only watches: the base class returns false, so the area still gets the event. update() queues
// the paint, which thus runs after the focus has changed.
bool WeekScrollFocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_area && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void WeekScrollFocusRing::paintEvent(QPaintEvent *)
{
    if (!FocusRing::isShown(m_area))
        return;
    QPainter painter(this);
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const QRectF whole(rect());
    const double header = WeekGridGeometry::headerHeight;
    // The two parts meet at the header's lower edge. With a height of 600 and a header of 50, the
    // first moves its bottom by 50 - 600 = -550 and covers 0 to 50, the second covers 50 to 600.
    FocusRing::paintAcross(
        painter, whole, 0,
        {{whole.adjusted(0, 0, 0, header - whole.height()), headerForeground(theme, scheme),
          theme.headerBackground(scheme)},
         {whole.adjusted(0, header, 0, 0), theme.readableAccent(scheme), FocusRing::surfaceOf(*this)}});
}
