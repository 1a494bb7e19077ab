#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// Brings a form's validation message to screen readers where they listen: it goes before the
// accessible description of the node a reader has as its focus, which a reader speaks as it
// changes. That node is a field of the form, or one of a popup opened from it (the date picker's
// day): a message said there moves to the field the focus comes back to, and a message that came
// while the focus was elsewhere goes to the field of the form that takes the focus. The node gets
// its own description back when the message goes or changes; one it was given meanwhile is kept.
class ValidationAnnouncer
{
public:
    explicit ValidationAnnouncer(QWidget &form);
    ~ValidationAnnouncer();
    ValidationAnnouncer(const ValidationAnnouncer &) = delete;
    ValidationAnnouncer &operator=(const ValidationAnnouncer &) = delete;

    // The message now shown; empty for none. The same message again says nothing.
    void show(const QString &message);
    const QString &message() const { return m_message; }

private:
    QWidget *readerFocus() const;
    void focusChanged();
    void attach(QWidget *node);
    void release();

    QWidget &m_form;
    QMetaObject::Connection m_focusWatch;
    QString m_message;
    QPointer<QWidget> m_node;
    QString m_ownDescription;
    QString m_said;
};
