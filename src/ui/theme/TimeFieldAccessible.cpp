/*
 * Exposes a time field to assistive technology as text with a caret and a selection. A factory,
 * registered once by install, wraps each matching widget, and the calls are forwarded to the line
 * edit inside it. Nothing is cached, so answers follow the field's current state.
 */
#include "TimeFieldAccessible.h"

#include "AccessibleTextSlice.h"

#include <QLineEdit>

namespace {

QAccessibleInterface *timeFieldAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("QTimeEdit") && object && object->isWidgetType())
        return new TimeFieldAccessible(static_cast<QWidget *>(object));
    // Null leaves other objects to the remaining factories.
    return nullptr;
}

} // namespace

TimeFieldAccessible::TimeFieldAccessible(QWidget *field) : QAccessibleWidget(field, QAccessible::SpinBox) {}

void TimeFieldAccessible::install()
{
    // Registers the factory on the first call; later calls do nothing.
    static const bool installed = [] {
        QAccessible::installFactory(timeFieldAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void *TimeFieldAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TimeFieldAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return fieldText();
    return QAccessibleWidget::text(kind);
}

QLineEdit *TimeFieldAccessible::lineEdit() const
{
    // Looked up at each call and null when there is none, so callers check the result before using
    // it.
    return widget()->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

QString TimeFieldAccessible::fieldText() const
{
    return lineEdit() ? lineEdit()->text() : QString();
}

void TimeFieldAccessible::addSelection(int startOffset, int endOffset)
{
    // A line edit has one selection, so adding one replaces whatever was selected.
    setSelection(0, startOffset, endOffset);
}

QString TimeFieldAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    // One run without attributes over the whole text.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

int TimeFieldAccessible::cursorPosition() const
{
    return lineEdit() ? lineEdit()->cursorPosition() : 0;
}

int TimeFieldAccessible::selectionCount() const
{
    return lineEdit() && lineEdit()->hasSelectedText() ? 1 : 0;
}

int TimeFieldAccessible::offsetAtPoint(const QPoint &point) const
{
    QLineEdit *line = lineEdit();
    // The point comes in screen coordinates; -1 means there is no line edit to ask.
    return line ? line->cursorPositionAt(line->mapFromGlobal(point)) : -1;
}

void TimeFieldAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    QLineEdit *line = lineEdit();
    if (selectionIndex != 0 || !line || !line->hasSelectedText())
        return;
    *startOffset = line->selectionStart();
    *endOffset = line->selectionEnd();
}

QString TimeFieldAccessible::text(int startOffset, int endOffset) const
{
    return accessibleTextSlice(fieldText(), startOffset, endOffset);
}

void TimeFieldAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0 && lineEdit())
        lineEdit()->deselect();
}

void TimeFieldAccessible::setCursorPosition(int position)
{
    if (lineEdit())
        lineEdit()->setCursorPosition(position);
}

void TimeFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The offsets are start and end, while QLineEdit takes start and length: 3 to 5 in "09:00"
    // becomes 3 and 2, the minutes. Selection indexes other than 0 are ignored.
    if (selectionIndex == 0 && lineEdit())
        lineEdit()->setSelection(startOffset, endOffset - startOffset);
}

int TimeFieldAccessible::characterCount() const
{
    return int(fieldText().size());
}
