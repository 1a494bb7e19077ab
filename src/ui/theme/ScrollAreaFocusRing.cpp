/*
 * Puts a child widget over the area's viewport and paints the focus ring on it. An event filter on
 * the viewport keeps the two geometries equal, and one on the area repaints the ring as focus
 * comes and goes. The overlay is the area's child and is deleted with it.
 */
#include "ScrollAreaFocusRing.h"

#include "FocusRing.h"
#include "theme/KeyboardFocusVisibility.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QPalette>

namespace {

// Lies over the viewport, beside the scroll bars, and lets every press through.
class RingOverlay : public QWidget
{
public:
    explicit RingOverlay(QAbstractScrollArea &area) : QWidget(&area), m_area(area)
    {
        setObjectName(QStringLiteral("scrollArea.focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName({});
        // The viewport and the overlay share a parent, so the geometry carries over without
        // mapping.
        setGeometry(area.viewport()->geometry());
        area.installEventFilter(this);
        area.viewport()->installEventFilter(this);
        // Whether the ring shows can change with no focus event, so this signal repaints it too.
        connect(&KeyboardFocusVisibility::shared(), &KeyboardFocusVisibility::visibleChanged, this,
                [this] { update(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_area.viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            setGeometry(m_area.viewport()->geometry());
        if (watched == &m_area) {
            switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                // Above whatever the area has placed over its viewport since.
                raise();
                // raise() alone need not repaint an overlay that is already on top.
                update();
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!FocusRing::isShown(m_area))
            return;
        QPainter painter(this);
        FocusRing::paint(painter, QRectF(rect()), 0, m_area.palette().color(QPalette::Link),
                         FocusRing::surfaceOf(*this));
    }

private:
    QAbstractScrollArea &m_area;
};

} // namespace

void ScrollAreaFocusRing::attach(QAbstractScrollArea &area)
{
    new RingOverlay(area);
}
