#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Makes a window of its own opened over another (a dialog, an editor) wear that window's theme, now
// and again each time the owner's root is handed another one: that reaches the window too, as a
// child of the owner. Lives as long as the window.
class ThemeFollower : public QObject
{
    Q_OBJECT

public:
    // Without an owner, `root` wears the application's theme once.
    static void follow(QWidget *root, QWidget *owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ThemeFollower(QWidget *root, QWidget *owner);

    QWidget *m_root;
    QPointer<QWidget> m_owner;
};
