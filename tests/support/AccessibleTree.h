#pragma once

#include <QAccessibleInterface>

// Whether a screen reader walking down the accessibility tree from `root` meets `node`.
inline bool reachesInTheTree(QAccessibleInterface *root, QAccessibleInterface *node)
{
    if (root == node)
        return true;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *child = root->child(i); child && reachesInTheTree(child, node))
            return true;
    }
    return false;
}

// Whether a screen reader walking down from `root` meets a dialog named `name`. A closed popup is
// looked for by name: its interface may have gone with it, and a new one may take its address.
inline bool reachesDialogNamed(QAccessibleInterface *root, const QString &name)
{
    if (root->role() == QAccessible::Dialog && root->text(QAccessible::Name) == name)
        return true;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *child = root->child(i); child && reachesDialogNamed(child, name))
            return true;
    }
    return false;
}
