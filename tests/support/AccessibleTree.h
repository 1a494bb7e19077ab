#pragma once

#include <QAccessibleActionInterface>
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

// Whether a screen reader meets `popup` right after `opener` (or the node holding it) among the
// children of the popup's parent: beside the control that opened it.
inline bool listedRightAfter(QAccessibleInterface *popup, QAccessibleInterface *opener)
{
    QAccessibleInterface *parent = popup->parent();
    const int index = parent ? parent->indexOfChild(popup) : -1;
    return index > 0 && parent->child(index) == popup && reachesInTheTree(parent->child(index - 1), opener);
}

// Whether `node` is a button a screen reader, switch access or voice control can press.
inline bool isPressableButton(QAccessibleInterface *node)
{
    return node && node->role() == QAccessible::Button && node->actionInterface()
           && node->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
}
