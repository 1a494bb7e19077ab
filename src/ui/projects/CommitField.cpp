/*
 * Implements a line edit that turns Return and Escape into the signals commitRequested and
 * restoreRequested and leaves the reaction to its owner.
 */
#include "CommitField.h"

#include "ui/theme/ThemedTextFieldStyle.h"

#include <QKeyEvent>

CommitField::CommitField(const QString &objectName, const QString &placeholder, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(objectName);
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    ThemedTextFieldStyle::apply(this);
}

void CommitField::showText(const QString &text)
{
    if (text != this->text())
        setText(text);
}

bool CommitField::event(QEvent *event)
{
    // Escape belongs to the field while it has focus, not to a shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Accepting the override makes Qt deliver Escape as an ordinary key press, which
        // keyPressEvent then turns into restoreRequested.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CommitField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The base class does not see this key, so QLineEdit's own returnPressed and
        // editingFinished are not emitted for it.
        emit commitRequested();
        return;
    case Qt::Key_Escape:
        emit restoreRequested();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}
