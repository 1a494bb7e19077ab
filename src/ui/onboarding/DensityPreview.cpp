/*
 * Paints the miniature from the current theme with plain shapes and no text. Everything is placed
 * inside a rounded clip, from the strip down through the rows, and the border goes on last. The
 * rows share whatever height the strip leaves, so rowCount() alone decides how dense they look.
 */
#include "DensityPreview.h"

#include "OnboardingPainting.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>
#include <QPainterPath>

using namespace OnboardingPainting;

namespace {

constexpr double radius = 7;
constexpr double stripHeight = 18;
constexpr double rowInset = 8;
constexpr double dot = 6;

// Takes the vertical centre, not the top; radii of half the height make the ends round.
void capsule(QPainter &painter, double x, double centerY, double width, double height, const QColor &color)
{
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(x, centerY - height / 2, width, height), height / 2, height / 2);
}

} // namespace

DensityPreview::DensityPreview(bool compact, QWidget *parent) : OnboardingPicture(parent), m_compact(compact)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DensityPreview::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const SemanticColors &colors = SemanticColors::of(scheme);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so that the border's 1 wide stroke covers whole pixels and isn't cut off at
    // the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(frame, radius, radius);
    painter.setClipPath(clip);
    painter.fillRect(frame, pictureWindowColor(theme));
    painter.setPen(Qt::NoPen);

    const QRectF strip(frame.left(), frame.top(), frame.width(), stripHeight);
    painter.setBrush(theme.headerBackground(scheme));
    painter.drawRoundedRect(strip, 5, 5);
    constexpr double stripMarkOpacity = 0.72;
    // An accent header takes the accent's ink; otherwise a dark scheme that isn't native takes
    // white, and the rest take the label colour.
    const QColor stripMark = theme.accentHeader ? inkOnAccent(theme, stripMarkOpacity)
                             : (!theme.native && scheme == ColorScheme::dark)
                                 ? withOpacity(Qt::white, stripMarkOpacity)
                                 : withOpacity(colors.label, stripMarkOpacity);
    capsule(painter, strip.center().x() - 20, strip.center().y(), 40, 4, stripMark);

    const int rows = rowCount();
    // At 76 high the frame is 75 and the strip leaves 57: three compact rows of 19 or two
    // comfortable ones of 28.5.
    const double rowHeight = (frame.bottom() - strip.bottom()) / rows;
    for (int row = 0; row < rows; ++row) {
        const double top = strip.bottom() + row * rowHeight;
        const double mid = top + rowHeight / 2;
        if (row > 0)
            painter.fillRect(QRectF(frame.left(), top, frame.width(), 1), colors.separator);
        double x = frame.left() + rowInset;
        painter.setBrush(row == 1 ? withOpacity(theme.accent, 0.65) : theme.accent);
        painter.drawEllipse(QRectF(x, mid - dot / 2, dot, dot));
        x += dot + 6;
        // One 5 high bar, or that bar plus two of 4 with gaps of 3, 19 in all; half of it above
        // `mid` centres the block.
        const double lines = m_compact ? 5 : 5 + 2 * (3 + 4);
        double y = mid - lines / 2;
        // The room between the dot and the duration bar, less a gap of 6. At 180 wide it is 120
        // and the bars keep their lengths; at 120 wide it is 60 and caps them all.
        const double available = std::max(0.0, frame.right() - rowInset - 25 - 6 - x);
        capsule(painter, x, y + 2.5, std::min(m_compact ? 86.0 : 68.0, available), 5, withOpacity(colors.label, 0.68));
        if (!m_compact) {
            y += 5 + 3;
            capsule(painter, x, y + 2, std::min(105.0, available), 4, withOpacity(colors.secondaryLabel, 0.25));
            y += 4 + 3;
            capsule(painter, x, y + 2, std::min(78.0, available), 4, withOpacity(colors.secondaryLabel, 0.18));
        }
        capsule(painter, frame.right() - rowInset - 25, mid, 25, 5, withOpacity(colors.label, 0.48));
    }
    // The clip runs along the middle of the border's stroke and would cut away its outer half.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(colors.secondaryLabel, 0.2), 1));
    painter.drawRoundedRect(frame, radius, radius);
}
