/*
 * Puts a form's message before the accessible description of one widget at a time and restores
 * that description afterwards. A new message comes through show, a moved focus through
 * focusChanged; both release the old widget before attaching another, because attach overwrites
 * what release needs.
 */
#include "ValidationAnnouncer.h"

#include <QAccessible>
#include <QApplication>

ValidationAnnouncer::ValidationAnnouncer(QWidget &form) : m_form(form)
{
    m_focusWatch = QObject::connect(qApp, &QApplication::focusChanged, &form, [this] { focusChanged(); });
}

ValidationAnnouncer::~ValidationAnnouncer()
{
    // The form may live longer than this object, whose pointer the connected lambda holds.
    QObject::disconnect(m_focusWatch);
}

void ValidationAnnouncer::show(const QString &message)
{
    if (message == m_message) {
        // Given a description of its own meanwhile: the message goes before that one.
        if (m_node && m_node->accessibleDescription() != m_said)
            attach(m_node);
        return;
    }
    release();
    m_message = message;
    if (!message.isEmpty())
        attach(readerFocus());
}

QWidget *ValidationAnnouncer::readerFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    // Up through the widget that opened a popup, into the form.
    QWidget *inside = focus;
    while (inside && inside != &m_form)
        inside = inside->parentWidget();
    // The focus is outside the form, or nowhere: the message waits in m_message for focusChanged.
    if (!inside)
        return nullptr;
    // Inside the focused widget, the node a reader is on: a grid's cursor cell.
    if (QAccessibleInterface *node = QAccessible::queryAccessibleInterface(focus)) {
        QAccessibleInterface *child = node->focusChild();
        if (child && child->object() && child->object()->isWidgetType())
            return static_cast<QWidget *>(child->object());
    }
    return focus;
}

void ValidationAnnouncer::focusChanged()
{
    // A node in the form's own window keeps the message while the focus moves on; one in a popup
    // has another window and gives it up.
    if (m_message.isEmpty() || (m_node && m_node->window() == m_form.window()))
        return;
    QWidget *node = readerFocus();
    if (!node || node->window() != m_form.window())
        return;
    release();
    attach(node);
}

void ValidationAnnouncer::attach(QWidget *node)
{
    if (!node)
        return;
    m_node = node;
    m_ownDescription = node->accessibleDescription();
    // "Required" before a description "Start" gives "Required", a line break, "Start".
    m_said = m_ownDescription.isEmpty() ? m_message : m_message + QLatin1Char('\n') + m_ownDescription;
    node->setAccessibleDescription(m_said);
}

void ValidationAnnouncer::release()
{
    if (m_node && m_node->accessibleDescription() == m_said)
        m_node->setAccessibleDescription(m_ownDescription);
    m_node = nullptr;
}
