#include "ValidationAnnouncer.h"

#include <QApplication>

void ValidationAnnouncer::show(const QString &message)
{
    if (message == m_message)
        return;
    release();
    m_message = message;
    QWidget *focus = QApplication::focusWidget();
    if (message.isEmpty() || !focus || !m_form.isAncestorOf(focus))
        return;
    m_field = focus;
    m_fieldDescription = focus->accessibleDescription();
    focus->setAccessibleDescription(message);
}

void ValidationAnnouncer::release()
{
    if (m_field && m_field->accessibleDescription() == m_message)
        m_field->setAccessibleDescription(m_fieldDescription);
    m_field = nullptr;
}
