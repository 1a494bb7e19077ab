#pragma once

#include <QAccessible>
#include <QLabel>
#include <QStringList>
#include <QWidget>

// The texts the labels of `window` show, as a reader sees them: a label that takes its text for
// markup shows (and reads out) the rendered text, so "<b>x</b>" there comes out as "x".
inline QStringList shownTexts(QWidget &window)
{
    QStringList texts;
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (label->isHidden())
            continue;
        if (QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(label))
            texts << reader->text(QAccessible::Name);
    }
    return texts;
}
