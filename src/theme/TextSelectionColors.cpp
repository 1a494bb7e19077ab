#include "TextSelectionColors.h"

#include "AccentInk.h"
#include "FocusRingColor.h"

#include <QList>

namespace {

// The opaque surfaces under a field's text: the field's own well, or the face it is laid on when
// it has none (a stepper's value, a time in a settings group), over the window or a group.
QList<QColor> fieldSurfaces(const Theme &theme)
{
    const ColorScheme scheme = theme.scheme();
    const QColor window = theme.windowBackground();
    const QColor group = composited(theme.cardBackground(scheme), window);
    const QColor field = theme.fieldBackground(scheme);
    return {window, group, composited(field, window), composited(field, group)};
}

} // namespace

TextSelectionColors TextSelectionColors::of(const Theme &theme)
{
    // The surfaces of a theme all lie on one side of an accent that needs shading: each step
    // only goes further the same way.
    QColor fill = theme.accent;
    for (const QColor &surface : fieldSurfaces(theme))
        fill = FocusRingColor::solidOn(fill, surface);
    Theme onFill = theme;
    onFill.accent = fill;
    return {fill, inkOnAccent(onFill)};
}
