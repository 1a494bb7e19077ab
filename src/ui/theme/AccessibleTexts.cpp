#include "AccessibleTexts.h"

#include <QAccessible>
#include <QWidget>

namespace {

// Runs `change` without passing on the events the toolkit sends for it.
template <typename Change>
void unheard(const Change &change)
{
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(+[](QAccessibleEvent *) {});
    change();
    QAccessible::installUpdateHandler(previous);
}

void tell(QWidget *widget, QAccessible::Event type)
{
    QAccessibleEvent event(widget, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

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
