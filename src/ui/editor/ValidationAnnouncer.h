#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// Brings a form's validation message to screen readers where they listen: it becomes the
// accessible description of the field that has the focus inside the form, which a reader speaks
// as it changes. The field gets its own description back when the message goes or changes,
// unless it has been given another one meanwhile. Nothing is said while the focus is elsewhere.
class ValidationAnnouncer
{
public:
    explicit ValidationAnnouncer(QWidget &form) : m_form(form) {}
    ValidationAnnouncer(const ValidationAnnouncer &) = delete;
    ValidationAnnouncer &operator=(const ValidationAnnouncer &) = delete;

    // The message now shown; empty for none. The same message again says nothing.
    void show(const QString &message);

private:
    void release();

    QWidget &m_form;
    QString m_message;
    QPointer<QWidget> m_field;
    QString m_fieldDescription;
};
