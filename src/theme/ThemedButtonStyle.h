#pragma once

#include "ButtonFocusColor.h"
#include "FontSpec.h"
#include "GlassSurface.h"
#include "Theme.h"

#include <QColor>
#include <optional>

// How a themed button looks, resolved against a theme: the five styles of the application's own
// screens. ThemedButton (ui/theme) paints from the resolved look.
struct ThemedButtonLook {
    // None keeps the font of the surroundings.
    std::optional<FontSpec> font;
    // Invalid keeps the text colour of the surroundings.
    QColor labelColor;
    double horizontalPadding = 0;
    double verticalPadding = 0;
    // Of the surface, the highlight and the focus ring.
    double cornerRadius = 8;
    std::optional<GlassSurface> surface;
    bool showsHover = true;
    // The square an icon label is drawn in (destructive icon style); 0 for text styles.
    double visibleSize = 0;
    // The side of the centred square that takes clicks; 0 takes clicks on the whole button.
    double hitSide = 0;
    ButtonFocusColor focusColor = ButtonFocusColor::accent();
};

class ThemedButtonStyle
{
public:
    enum class Kind { prominent, bordered, destructive, destructiveIcon, plain };

    // The main action: an accent surface with the on-accent label. Compact is smaller.
    static ThemedButtonStyle prominent(bool compact = false);
    // Secondary actions: an untinted surface.
    static ThemedButtonStyle bordered();
    // A red label on a faintly red surface.
    static ThemedButtonStyle destructive();
    // A red symbol on a small red-tinted square that takes clicks on at least 32 × 32.
    static ThemedButtonStyle destructiveIcon(double visibleSize);
    // Rows, icon buttons and faces drawn by a subclass: only the feedback in a rounded outline.
    static ThemedButtonStyle plain(double cornerRadius, bool showsHover = true);

    Kind kind() const { return m_kind; }
    bool compact() const { return m_compact; }
    ThemedButtonLook look(const Theme &theme, ColorScheme scheme) const;

    bool operator==(const ThemedButtonStyle &) const = default;

private:
    explicit ThemedButtonStyle(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    bool m_compact = false;
    double m_visibleSize = 0;
    double m_cornerRadius = 0;
    bool m_showsHover = true;
};

// The least side of an icon button's click area.
constexpr double minimumIconHitSide = 32;
