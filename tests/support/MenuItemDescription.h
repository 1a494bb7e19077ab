#pragma once

#include "theme/ThemedMenuItem.h"

#include <QStringList>

// Menu rows as short texts a test can compare: "—" for a separator, "# title" for a header,
// "title" for an action with "✓" (checked), "!" (destructive) and "(off)" (disabled) after it,
// and "title > [children]" for a submenu.
inline QString describeMenuItem(const ThemedMenuItem &item)
{
    switch (item.kind) {
    case ThemedMenuItem::Kind::separator:
        return QStringLiteral("—");
    case ThemedMenuItem::Kind::sectionHeader:
        return QStringLiteral("# ") + item.title;
    case ThemedMenuItem::Kind::action:
    case ThemedMenuItem::Kind::submenu:
        break;
    }
    QString text = item.title;
    if (item.isChecked)
        text += QStringLiteral(" ✓");
    if (item.isDestructive)
        text += QStringLiteral(" !");
    if (!item.isEnabled)
        text += QStringLiteral(" (off)");
    if (item.kind == ThemedMenuItem::Kind::submenu) {
        QStringList children;
        for (const auto &child : item.children)
            children << describeMenuItem(child);
        text += QStringLiteral(" > [") + children.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return text;
}

inline QStringList describeMenu(const QList<ThemedMenuItem> &items)
{
    QStringList rows;
    for (const auto &item : items)
        rows << describeMenuItem(item);
    return rows;
}

// The first row titled `title`, searching submenus too; none when there is none.
inline const ThemedMenuItem *findMenuItem(const QList<ThemedMenuItem> &items, const QString &title)
{
    for (const auto &item : items) {
        if (item.title == title)
            return &item;
        if (const ThemedMenuItem *child = findMenuItem(item.children, title))
            return child;
    }
    return nullptr;
}
