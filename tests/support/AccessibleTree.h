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
