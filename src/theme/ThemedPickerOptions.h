#pragma once

#include "ThemedMenuItem.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

struct ThemedPickerOption {
    QVariant value;
    // Shown as given: the caller localizes it.
    QString label;

    bool operator==(const ThemedPickerOption &) const = default;
};

// The choices of a pop-up picker, in menu order, and what the picker shows for a selection.
// A selection that equals no option shows as none: no index, no label, no row checked, and it is
// kept as it is until the user chooses.
class ThemedPickerOptions
{
public:
    ThemedPickerOptions() = default;
    explicit ThemedPickerOptions(QList<ThemedPickerOption> options) : m_options(std::move(options)) {}

    const QList<ThemedPickerOption> &options() const { return m_options; }
    bool isEmpty() const { return m_options.isEmpty(); }
    // The first option whose value equals the selection; −1 when none does.
    int indexOf(const QVariant &selection) const;
    // Its label; empty when none.
    QString labelOf(const QVariant &selection) const;
    QStringList labels() const;
    // One action row per option, only the selection's row checked; choosing a row hands its
    // index to `choose` (after the menu has closed, like every row).
    QList<ThemedMenuItem> menuItems(const QVariant &selection, const std::function<void(int)> &choose) const;

    bool operator==(const ThemedPickerOptions &) const = default;

private:
    QList<ThemedPickerOption> m_options;
};
