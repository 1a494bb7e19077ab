#pragma once

#include "Theme.h"

#include <QColor>
#include <QString>

// The one-line add row (a plus, a field, an Add button) in the theme's accent: a faint accent
// well whose plus lights up once the text can be added.
struct AddFieldRowLook {
    static constexpr double cornerRadius = 8;
    static constexpr double horizontalPadding = 10;
    static constexpr double verticalPadding = 8;
    static constexpr double spacing = 8;

    QColor fill;
    QColor border;
    QColor symbol;

    // Text of white space and line breaks only adds nothing. The row hands the text on as typed.
    static bool canAdd(const QString &text);
    static AddFieldRowLook resolve(const Theme &theme, ColorScheme scheme, bool canAdd);

    bool operator==(const AddFieldRowLook &) const = default;
};
