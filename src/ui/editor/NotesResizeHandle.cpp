#include "NotesResizeHandle.h"

#include "editor/NotesHeight.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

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

// The handle as assistive tools see it: a grip whose value is the notes' height, which its increase
// and decrease actions step. (QAccessibleWidget is already an action interface.)
class AccessibleNotesResizeHandle : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleNotesResizeHandle(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Grip) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return static_cast<NotesResizeHandle *>(widget())->notesHeight(); }
    // Only steps change it.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return NotesHeight::maximum; }
    QVariant minimumValue() const override { return NotesHeight::minimum; }
    QVariant minimumStepSize() const override { return NotesHeight::accessibilityStep; }

    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        auto *handle = static_cast<NotesResizeHandle *>(widget());
        if (name == increaseAction())
            emit handle->adjusted(1);
        else if (name == decreaseAction())
            emit handle->adjusted(-1);
    }
};

QAccessibleInterface *accessibleHandle(const QString &className, QObject *object)
{
    if (className == QLatin1String("NotesResizeHandle") && object && object->isWidgetType())
        return new AccessibleNotesResizeHandle(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

NotesResizeHandle::NotesResizeHandle(QWidget *parent) : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleHandle);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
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
