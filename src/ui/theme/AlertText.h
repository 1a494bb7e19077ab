#pragma once

#include <QLabel>
#include <QMessageBox>

// Sets an alert's message and informative text, each shown exactly as given: stored texts, names
// and outside errors may look like markup. QMessageBox guesses rich text for both labels and its
// `setTextFormat` reaches only the message's, so the informative label, made by
// `setInformativeText`, is set to plain text here. Header-only: the updater program shows its
// alerts without linking the application's widgets.
inline void setAlertText(QMessageBox &box, const QString &text, const QString &informativeText = QString())
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(informativeText);
    if (auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
}
