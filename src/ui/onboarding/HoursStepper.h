#pragma once

#include "ui/theme/AdjustableAccessibility.h"

#include <QWidget>

class QAbstractButton;

// The goal page's stepper: two arrow buttons stacked, one Tab stop that Up and Down step. Assistive
// technologies see a spin box whose value is the hours the row shows, as a number and as its text,
// with increase and decrease actions.
class HoursStepper : public QWidget
{
    Q_OBJECT

public:
    explicit HoursStepper(QWidget *parent = nullptr);

    const AdjustableValue &value() const { return m_value; }
    void setValue(const AdjustableValue &value);
    void setStepEnabled(bool up, bool enabled);
    QAbstractButton *arrow(bool up) const { return up ? m_up : m_down; }

signals:
    void stepped(bool up);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    AdjustableValue m_value;
    QAbstractButton *m_up;
    QAbstractButton *m_down;
};
