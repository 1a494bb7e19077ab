#include "ThemeFollower.h"

#include "ThemeRoot.h"

#include <QWidget>

void ThemeFollower::follow(QWidget *root, QWidget *owner)
{
    Q_ASSERT(root);
    applyThemeRoot(root, themeOf(owner));
    if (owner)
        new ThemeFollower(root, owner);
}

ThemeFollower::ThemeFollower(QWidget *root, QWidget *owner) : QObject(root), m_root(root), m_owner(owner)
{
    root->installEventFilter(this);
}

bool ThemeFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_root && event->type() == themeChangeEvent() && m_owner) {
        // The root's own theme is handed on the same way: only a different one is applied.
        const Theme theme = themeOf(m_owner);
        if (themeOf(m_root) != theme)
            applyThemeRoot(m_root, theme);
    }
    return QObject::eventFilter(watched, event);
}
