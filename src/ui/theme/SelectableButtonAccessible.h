#pragma once

#include <QAccessibleWidget>
#include <functional>

class QAbstractButton;

// A button as every accessibility client knows it, a push button with its Press action (never a
// check box, which a checkable button would be), selectable and selected while `isSelected` says.
class SelectableButtonAccessible : public QAccessibleWidget
{
public:
    SelectableButtonAccessible(QAbstractButton *button, std::function<bool()> isSelected);

    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &name) override;

    // Tells assistive technologies that the button's selected state changed.
    static void announceSelectionChange(QAbstractButton *button);

private:
    std::function<bool()> m_isSelected;
};
