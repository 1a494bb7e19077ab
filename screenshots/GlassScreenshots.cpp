// Glass surfaces with and without a tint, with glass effects on and off.

#include "ScreenshotRegistry.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/GlassPainter.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>

namespace {

// Three surfaces side by side: untinted, accent-tinted, and red with a fallback tint.
class GlassSample : public QWidget
{
public:
    explicit GlassSample(bool tinted) : m_tinted(tinted) { resize(420, 96); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = themeOf(this);
        const ColorScheme scheme = theme.scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), theme.windowBackground());
        // A stripe behind the surfaces' lower edge shows what the translucent ones let through. It
        // stays clear of the labels: no screen puts a label on a tinted surface over the header,
        // where red on red with a red accent could not be read.
        painter.fillRect(QRectF(0, 60, width(), 16), theme.headerBackground(scheme));
        const QColor red = SemanticColors::of(scheme).red;
        QColor faintRed = red;
        faintRed.setAlphaF(0.12f);
        const std::optional<QColor> tints[] = {std::nullopt, theme.accent, faintRed};
        const QString labels[] = {QStringLiteral("Plain"), QStringLiteral("Accent"), QStringLiteral("Red")};
        painter.setFont(ThemeFonts::toQFont(theme.font(TextStyle::body, FontWeight::semibold)));
        for (int i = 0; i < 3; ++i) {
            const QRectF box(20 + i * 132, 24, 116, 48);
            const auto tint = m_tinted ? tints[i] : std::nullopt;
            paintGlassSurface(painter, box, 8, GlassSurface::resolve(theme, scheme, tint));
            painter.setPen(tint && i == 1 ? inkOnAccent(theme)
                                          : (i == 2 && tint ? red : palette().color(QPalette::WindowText)));
            painter.drawText(box, Qt::AlignCenter, m_tinted ? labels[i] : labels[0]);
        }
    }

private:
    bool m_tinted;
};

std::unique_ptr<QWidget> glass(ScreenshotScene &scene, bool enabled, bool tinted)
{
    scene.theme.glassEffectsEnabled = enabled;
    return std::make_unique<GlassSample>(tinted);
}

} // namespace

TICKWELL_SCREENSHOT(glass, on_tinted)
{
    return glass(scene, true, true);
}

TICKWELL_SCREENSHOT(glass, on_plain)
{
    return glass(scene, true, false);
}

TICKWELL_SCREENSHOT(glass, off_tinted)
{
    return glass(scene, false, true);
}

TICKWELL_SCREENSHOT(glass, off_plain)
{
    return glass(scene, false, false);
}
