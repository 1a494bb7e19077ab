#pragma once

class QAbstractButton;
class QLabel;
class QString;
class QWidget;

// A widget's accessible name and description, set the way screen readers should hear of them. The
// toolkit tells them of every set, equal or not, on hidden widgets too, and of a name before the
// description that goes with it is set. These set both texts before telling of either, and tell
// only of a text that changed on a widget that shows; a hidden one is read afresh when it shows.
namespace AccessibleTexts {

void setName(QWidget *widget, const QString &name);
void setDescription(QWidget *widget, const QString &description);
void set(QWidget *widget, const QString &name, const QString &description);
// A button's or a label's own text, told as its name where it is the name (no accessible name is
// set), on a widget that shows, when it changed.
void setText(QAbstractButton *button, const QString &text);
void setText(QLabel *label, const QString &text);

} // namespace AccessibleTexts
