#include "NotesResizeHandle.h"

#include "editor/NotesHeight.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AdjustableAccessibility.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr double gripSide = 14;
constexpr double gripLineWidth = 1.25;
constexpr double arrowSide = 10;

// Two parallel diagonals in the bottom-right corner of the rectangle.
QPainterPath gripPath(const QRectF &r)
{
    QPainterPath path;
    path.moveTo(r.left() + 2, r.bottom() - 1);
    path.lineTo(r.right() - 1, r.top() + 2);
    path.moveTo(r.left() + 8, r.bottom() - 1);
    path.lineTo(r.right() - 1, r.top() + 8);
    return path;
}

} // namespace

NotesResizeHandle::NotesResizeHandle(QWidget *parent) : QWidget(parent)
{
    // Before anything names it: the first accessibility query fixes its interface.
    makeAdjustable(this, {[this](int direction) {
                              emit adjusted(direction);
                              announceAdjustableValue(this);
                          },
                          [this] {
                              return AdjustableValue{m_notesHeight, NotesHeight::minimum, NotesHeight::maximum,
                                                     NotesHeight::accessibilityStep,
                                                     QString::number(std::lround(m_notesHeight))};
                          }});
    setObjectName(QStringLiteral("editor.notesResizeHandle"));
    const QString name = localizedText(QStringLiteral("entry.editor.notes_resize"));
    setToolTip(name);
    setAccessibleName(name);
    setFixedSize(side, side);
    setCursor(Qt::SizeVerCursor);
}

void NotesResizeHandle::setShowsArrow(bool arrow)
{
    if (arrow == m_showsArrow)
        return;
    m_showsArrow = arrow;
    update();
}

void NotesResizeHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tertiary = SemanticColors::of(themeOf(this).scheme()).tertiaryLabel;
    const QPointF centre = QRectF(rect()).center();
    if (m_showsArrow) {
        SymbolIconPainter::paint(painter,
                                 QRectF(centre.x() - arrowSide / 2, centre.y() - arrowSide / 2, arrowSide, arrowSide),
                                 QStringLiteral("arrow.up.left"), tertiary);
        return;
    }
    QPen pen(tertiary, gripLineWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawPath(gripPath(QRectF(centre.x() - gripSide / 2, centre.y() - gripSide / 2, gripSide, gripSide)));
}

void NotesResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressY = event->globalPosition().y();
    event->accept();
}

void NotesResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressY)
        return QWidget::mouseMoveEvent(event);
    const double translation = event->globalPosition().y() - *m_pressY;
    // Less than a pixel is a click, not yet a drag.
    if (std::abs(translation) >= 1)
        emit dragged(translation);
}

void NotesResizeHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        endDrag();
    QWidget::mouseReleaseEvent(event);
}

void NotesResizeHandle::hideEvent(QHideEvent *event)
{
    endDrag();
    QWidget::hideEvent(event);
}

void NotesResizeHandle::endDrag()
{
    if (!m_pressY)
        return;
    m_pressY.reset();
    emit dragEnded();
}
