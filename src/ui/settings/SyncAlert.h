#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>

// A question of the sync screens as a window-modal message box over the screen's window: its
// buttons in order, Cancel (the one with the reject role) the default and Escape's button, so
// Return and every dismissal cancel. It deletes itself once answered.
namespace SyncAlert {

struct Button {
    QString text;
    QMessageBox::ButtonRole role;
    // The object name, which tests and assistive technology find it by.
    QString name;
};

// The question, not yet shown, over `parent`'s window (none: a window of its own).
QMessageBox *make(QWidget *parent, const QString &name, const QString &title, const QString &message,
                  const QList<Button> &buttons);
// Shows it; `answered` gets the index of the button pressed, a dismissal counting as Cancel.
QMessageBox *open(QMessageBox *box, std::function<void(int)> answered);

} // namespace SyncAlert
