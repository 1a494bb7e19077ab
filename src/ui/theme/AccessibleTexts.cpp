/*
 * Sets widget texts while the application's accessibility update handler is swapped for an empty
 * one, then sends its own event for each text that changed on a visible widget. The public
 * functions come down to set, for names and descriptions, or setOwnText, for a widget's own text.
 */
#include "AccessibleTexts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>

namespace {

// Runs `change` without passing on the events the toolkit sends for it.
template <typename Change>
void unheard(const Change &change)
{
    // The handler is shared by the whole application, so other events that `change` sets off are
    // lost too; keep `change` to the bare setter.
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(+[](QAccessibleEvent *) {});
    change();
    QAccessible::installUpdateHandler(previous);
}

void tell(QWidget *widget, QAccessible::Event type)
{
    QAccessibleEvent event(widget, type);
    QAccessible::updateAccessibility(&event);
}

template <typename Widget>
void setOwnText(Widget *widget, const QString &text)
{
    if (widget->text() == text)
        return;
    // Unheard while it cannot be read; a hidden widget is read afresh when it shows.
    unheard([&] { widget->Widget::setText(text); });
    // An accessible name takes the place of the widget's own text, so with one set the spoken name
    // hasn't changed.
    if (widget->isVisible() && widget->accessibleName().isEmpty())
        tell(widget, QAccessible::NameChanged);
}

} // namespace

void AccessibleTexts::setText(QAbstractButton *button, const QString &text)
{
    setOwnText(button, text);
}

void AccessibleTexts::setText(QLabel *label, const QString &text)
{
    setOwnText(label, text);
}

void AccessibleTexts::setName(QWidget *widget, const QString &name)
{
    set(widget, name, widget->accessibleDescription());
}

void AccessibleTexts::setDescription(QWidget *widget, const QString &description)
{
    set(widget, widget->accessibleName(), description);
}

void AccessibleTexts::set(QWidget *widget, const QString &name, const QString &description)
{
    // Both comparisons come before the setters, which overwrite the old texts.
    const bool nameChanged = widget->accessibleName() != name;
    const bool descriptionChanged = widget->accessibleDescription() != description;
    if (!nameChanged && !descriptionChanged)
        return;
    unheard([&] {
        if (nameChanged)
            widget->setAccessibleName(name);
        if (descriptionChanged)
            widget->setAccessibleDescription(description);
    });
    if (!widget->isVisible())
        return;
    if (nameChanged)
        tell(widget, QAccessible::NameChanged);
    if (descriptionChanged)
        tell(widget, QAccessible::DescriptionChanged);
}
