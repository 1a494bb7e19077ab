#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;

// Buttons that act as one Tab stop: Tab enters at the checked button (else the first enabled
// one), the arrows move the focus between the enabled buttons without choosing, Space presses the
// focused one. `columns` above 1 lays them out as a grid for Up and Down; in a single row Up and
// Down are left to the button (a group of radio cards stacks them, so they move too).
class ChoiceGroup : public QObject
{
    Q_OBJECT

public:
    enum class Arrows { horizontal, vertical, both };

    explicit ChoiceGroup(Arrows arrows, int columns = 1, QObject *parent = nullptr);

    void add(QAbstractButton *button);
    const QList<QPointer<QAbstractButton>> &buttons() const { return m_buttons; }
    // The button Tab enters at now.
    QAbstractButton *tabStop() const;
    // Shows the checked states given (radio buttons may end with none checked) and moves the Tab
    // stop to follow.
    void setChecked(const QList<bool> &checked);
    void refreshTabStop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveFocus(int from, int step);

    Arrows m_arrows;
    int m_columns;
    QList<QPointer<QAbstractButton>> m_buttons;
};
