#pragma once

#include "ui/theme/AdjustableAccessibility.h"

#include <QWidget>

// The up and down arrows of a settings stepper row, stacked in a small rounded capsule. A Tab stop:
// Up and Down step, as do clicks on the upper and lower half. Accessible as a spin box whose value
// is the number the row's text shows, with that text and increase and decrease actions. The
// owner decides what a step does; it is told the modifiers held at that moment.
class SettingsStepper : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsStepper(QWidget *parent = nullptr);

    const AdjustableValue &value() const { return m_value; }
    void setValue(const AdjustableValue &value);

    QSize sizeHint() const override;

signals:
    // +1 up, −1 down.
    void stepped(int direction, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    AdjustableValue m_value;
};
