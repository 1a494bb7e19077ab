#pragma once

#include "theme/Theme.h"

#include <QColor>

// The grouped form of the settings tabs: sections of a header, a rounded panel of rows and
// captions under it.
namespace SettingsFormLook {

constexpr int formHorizontalMargin = 20;
constexpr int formTopMargin = 14;
constexpr int formBottomMargin = 22;
constexpr int sectionSpacing = 18;
// Space above a section's header, inside it, and between the header and the panel.
constexpr int headerTopInset = 6;
constexpr int headerSpacing = 6;
constexpr double panelCornerRadius = 8;
constexpr int panelHorizontalPadding = 12;
constexpr int panelVerticalPadding = 4;
// A row's own space above and below its control.
constexpr int rowVerticalPadding = 7;
constexpr int captionSpacing = 3;
constexpr int footerSpacing = 5;
// A control scrolled into view keeps this much of the form around it.
constexpr int focusMargin = 24;

QColor panelFill(const Theme &theme);
QColor panelBorder(const Theme &theme);
QColor rowSeparator(const Theme &theme);

} // namespace SettingsFormLook
