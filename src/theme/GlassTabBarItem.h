#pragma once

#include <QString>

// One tab of the window tab bar: an identifier the selection names, a localized title and the
// symbol shown above it.
struct GlassTabBarItem {
    QString id;
    QString title;
    QString symbol;

    bool operator==(const GlassTabBarItem &) const = default;
};
