/*
 * Lets the mouse, the keyboard and assistive technology move an entry's end. The grip changes no
 * entry itself: input goes out through the callbacks given at construction, and the owner reports
 * the end back through setEnd, which keeps it for screen readers. A drag sends dragChanged as it
 * moves and dragEnded on release.
 */
#include "WeekTimelineResizeGrip.h"

#include "WeekContentViewKeys.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "time/DateFormatter.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/ThemeRoot.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double keyStepMinutes = 15;

} // namespace

WeekTimelineResizeGrip::WeekTimelineResizeGrip(Actions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    // Before anything names it: the first accessibility query fixes its interface.
    makeAdjustable(this,
                   {[this](int direction) { m_actions.adjust(direction * keyStepMinutes); }, [this] { return m_end; }});
    // Tab reaches the grip, but a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::SizeVerCursor);
    AccessibleTexts::setName(this, localizedText(QStringLiteral("week.timeline.resize")));
    setToolTip(localizedText(QStringLiteral("week.timeline.resize_help")));
    setFixedSize(stripWidth, stripHeight);
}

void WeekTimelineResizeGrip::setEnd(const WeekContentModel::AdjustableEnd &end)
{
    const AdjustableValue value{clockNumber(end.minute), clockNumber(end.lowest), clockNumber(end.highest), clockStep,
                                shortTimeFormatter().format(end.time)};
    // The block calls this whenever its item is set, so an equal value stops here and is not
    // announced again.
    if (value == m_end)
        return;
    m_end = value;
    AccessibleTexts::setDescription(this, value.text);
    if (hasFocus())
        announceAdjustableValue(this);
}

void WeekTimelineResizeGrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme theme = themeOf(this);
    QColor capsule = SemanticColors::of(theme.scheme()).label;
    capsule.setAlphaF(m_hovering ? 0.5 : 0.18);
    // QRect::center gives a whole pixel: 20 in a strip 41 wide, where the added half puts the
    // middle of the bar at 20.5.
    const QRectF bar(rect().center().x() - 11 + 0.5, (stripHeight - 2) / 2.0, 22, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(capsule);
    painter.drawRoundedRect(bar, 1, 1);
    if (FocusRing::isShown(*this))
        FocusRing::paint(painter, QRectF(rect()), 3, theme.readableAccent(theme.scheme()), FocusRing::surfaceOf(*this));
}

void WeekTimelineResizeGrip::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    update();
}

void WeekTimelineResizeGrip::leaveEvent(QEvent *)
{
    m_hovering = false;
    update();
}

void WeekTimelineResizeGrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_drag.press(*this, event->globalPosition());
}

void WeekTimelineResizeGrip::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag.move(event->globalPosition()))
        m_actions.dragChanged(event->globalPosition(), m_drag.translation().y());
}

void WeekTimelineResizeGrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_drag.isPressed())
        return QWidget::mouseReleaseEvent(event);
    const double dy = m_drag.translation().y();
    // The drag is released before either callback runs, because dragEnded leads to a commit that
    // may delete the block and this grip with it. Nothing of the grip may be used after the call.
    if (m_drag.release(*this))
        m_actions.dragEnded(event->globalPosition(), dy);
    else if (rect().contains(event->position().toPoint()))
        m_actions.edit();
}

void WeekTimelineResizeGrip::keyPressEvent(QKeyEvent *event)
{
    // Escape counts only during a drag. Up moves the end 15 minutes earlier and Down 15 later,
    // matching the downward run of time in the grid.
    if (event->key() == Qt::Key_Escape && m_drag.isDragging())
        m_actions.cancel();
    else if (isActivationKey(*event))
        m_actions.edit();
    else if (event->key() == Qt::Key_Up)
        m_actions.adjust(-keyStepMinutes);
    else if (event->key() == Qt::Key_Down)
        m_actions.adjust(keyStepMinutes);
    else
        return QWidget::keyPressEvent(event);
    event->accept();
}
