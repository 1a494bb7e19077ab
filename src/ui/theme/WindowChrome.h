#pragma once

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

// Shapes a window that keeps its native decorations: a given title, and a background of a given
// colour or else the theme's window colour, kept when the theme changes. A hidden title, a
// transparent title bar and content under the title bar have no equivalent there and are left out.
namespace WindowChrome {

// None leaves the title as it is.
void apply(QWidget *window, const std::optional<QColor> &background,
           const std::optional<QString> &title = std::nullopt);

} // namespace WindowChrome
