/*
 * Finds a selection among the options by comparing values one after another. labelOf and menuItems
 * both go through indexOf, so they agree on which option is selected.
 */
#include "ThemedPickerOptions.h"

int ThemedPickerOptions::indexOf(const QVariant &selection) const
{
    for (int index = 0; index < m_options.size(); ++index) {
        if (m_options[index].value == selection)
            return index;
    }
    return -1;
}

QString ThemedPickerOptions::labelOf(const QVariant &selection) const
{
    const int index = indexOf(selection);
    return index < 0 ? QString() : m_options[index].label;
}

QStringList ThemedPickerOptions::labels() const
{
    QStringList labels;
    labels.reserve(m_options.size());
    for (const ThemedPickerOption &option : m_options)
        labels.append(option.label);
    return labels;
}

QList<ThemedMenuItem> ThemedPickerOptions::menuItems(const QVariant &selection,
                                                     const std::function<void(int)> &choose) const
{
    // Looked up once and then compared by index: of two options with equal values only the first
    // is checked, and -1 matches no row.
    const int selected = indexOf(selection);
    QList<ThemedMenuItem> items;
    items.reserve(m_options.size());
    for (int index = 0; index < m_options.size(); ++index) {
        // The row's action holds its own copy of `choose` and the index, so it does not depend on
        // this object staying alive.
        ThemedMenuItem item = ThemedMenuItem::action(m_options[index].label, [choose, index] { choose(index); });
        item.isChecked = index == selected;
        items.append(std::move(item));
    }
    return items;
}
