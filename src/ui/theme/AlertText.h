#pragma once

#include <QGridLayout>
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

// QMessageBox sizes itself to its texts alone: a long explanation wraps into a narrow column, and a
// window manager's title bar, with its buttons, cuts the title short. Gives the alert a minimum width.
inline void widenAlert(QMessageBox &box, int minimumWidth = 400)
{
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(minimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                      1, grid->columnCount());
}
