#pragma once

#include <QObject>

// Whether focus rings show: from a Tab or Shift+Tab (without Ctrl, Alt or Super) until the next
// mouse press anywhere in the application or until the application stops being active. One per
// process, watching the application's events without consuming any.
class KeyboardFocusVisibility : public QObject
{
    Q_OBJECT

public:
    // Created on first use, once a Qt application exists; lives until the process ends.
    static KeyboardFocusVisibility &shared();

    bool isVisible() const { return m_visible; }
    // Notifies only on a real change.
    void setVisible(bool visible);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void visibleChanged(bool visible);

private:
    explicit KeyboardFocusVisibility(QObject *parent = nullptr);

    bool m_visible = false;
};
