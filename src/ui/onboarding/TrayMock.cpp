/*
 * Paints a picture of a desktop corner with a tray strip, in two layers. background() draws the
 * desktop, the strip, its symbols and the app's name into a cached pixmap; paintEvent() puts that
 * down first, then the ring and the time bubble from the current look. A change of look therefore
 * repaints without redrawing the background. ringRect() repeats the strip's layout to find the gap
 * left for the ring, so the two must change together.
 */
#include "TrayMock.h"

#include "OnboardingPainting.h"
#include "prefs/BundleInfo.h"
#include "theme/SemanticColors.h"
#include "tray/MenuBarRing.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace OnboardingPainting;

namespace {

constexpr double radius = 12;
constexpr double stripHeight = 36;
constexpr double stripInset = 13;
constexpr double spacing = 11;
constexpr double materialOpacity = 0.72;
constexpr double progress = 0.68;
constexpr double bubblePadding = 6;
constexpr double bubbleGap = 6;

} // namespace

TrayMock::TrayMock(QWidget *parent) : OnboardingPicture(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Replaces the whole look, including a diameter set earlier through setDotDiameter(). An equal
// look causes no repaint.
void TrayMock::setLook(const Look &look)
{
    if (look == m_look)
        return;
    m_look = look;
    update();
}

void TrayMock::setDotDiameter(double diameter)
{
    if (qFuzzyCompare(diameter, m_look.dotDiameter))
        return;
    m_look.dotDiameter = diameter;
    update();
}

QPixmap TrayMock::background(const Theme &theme)
{
    const double scale = devicePixelRatioF();
    // Size, screen scale, accent with its alpha and colour scheme: a change in one of them makes a
    // new pixmap. Anything else drawn into the background that can change while the widget lives
    // would need a place in this key.
    const QString key = QStringLiteral("%1x%2@%3 %4 %5").arg(width()).arg(height()).arg(scale).arg(
        theme.accent.name(QColor::HexArgb), QString::number(int(theme.scheme())));
    if (key == m_backgroundKey && !m_background.isNull())
        return m_background;
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    // Allocated in device pixels but painted in widget units: a 300 x 120 widget at scale 2 gets
    // 600 x 240 pixels, and the coordinates below stay within 300 x 120.
    QPixmap picture(size() * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Half a pixel in, so the 1 px outline covers whole pixels at scale 1 instead of blurring over
    // two.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(frame, radius, radius);
    painter.setClipPath(clip);

    QLinearGradient desktop(frame.topLeft(), frame.bottomRight());
    desktop.setColorAt(0, withOpacity(theme.accent, 0.42));
    desktop.setColorAt(1, withOpacity(theme.accent, 0.12));
    painter.fillRect(frame, desktop);
    const QRectF strip(frame.left(), frame.top(), frame.width(), stripHeight);
    painter.fillRect(strip, withOpacity(pictureWindowColor(theme), materialOpacity));

    const QColor ink = colors.label;
    double right = strip.right() - stripInset;
    // Placed from right to left, each symbol moving the edge by its side plus the spacing: 27 for
    // the battery, then 25 for the wifi.
    for (const auto &[symbol, side] : {std::pair{QStringLiteral("battery.100percent"), 16.0},
                                       std::pair{QStringLiteral("wifi"), 14.0}}) {
        SymbolIconPainter::paint(painter, QRectF(right - side, strip.center().y() - side / 2, side, side), symbol, ink);
        right -= side + spacing;
    }
    const QFont nameFont = fontOfSize(theme, 11, FontWeight::semibold);
    painter.setFont(nameFont);
    painter.setPen(ink);
    // Ends one spacing before the ring's place, so a long name is elided rather than running under
    // the ring.
    const QRectF name(strip.left() + stripInset, strip.top(),
                      right - MenuBarRing::iconSize - spacing - strip.left() - stripInset, stripHeight);
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(nameFont).elidedText(appDisplayName(), Qt::ElideRight, name.width()));
    // The clip follows the middle of the outline and would cut away its outer half.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(colors.secondaryLabel, 0.18), 1));
    painter.drawRoundedRect(frame, radius, radius);
    m_background = picture;
    m_backgroundKey = key;
    return m_background;
}

QRectF TrayMock::ringRect() const
{
    // The same steps as in background(): 0.5 for the frame, 13 for the inset, then 16 and 14 for
    // the symbols with 11 after each. The ring's right edge is thus 65.5 from the widget's right.
    const double right = width() - 0.5 - stripInset - 16 - spacing - 14 - spacing;
    return {right - MenuBarRing::iconSize, 0.5 + stripHeight / 2 - MenuBarRing::iconSize / 2, MenuBarRing::iconSize,
            MenuBarRing::iconSize};
}

void TrayMock::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    QPainter painter(this);
    painter.drawPixmap(0, 0, background(theme));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    MenuBarRing ring;
    ring.running = true;
    ring.progress = progress;
    ring.color = m_look.colored ? theme.accent : colors.label;
    ring.dotDiameter = m_look.dotDiameter;
    const double scale = devicePixelRatioF();
    QImage icon = ring.render(scale);
    // Marks the pixels as device pixels; without it, drawImage() would enlarge the icon by the
    // screen scale.
    icon.setDevicePixelRatio(scale);
    const QRectF ringArea = ringRect();
    painter.drawImage(ringArea.topLeft(), icon);

    // Trays draw no text beside the icon: the time is what the tooltip shows.
    if (!m_look.timeText.isEmpty()) {
        const QFont timeFont = ThemeFonts::toQFont(theme.controlFont(
            true, false, true, m_look.timePointSize, m_look.boldTime ? FontWeight::semibold : FontWeight::regular));
        const QFontMetricsF metrics(timeFont);
        // Leaves 6 on the left and right of the text, but 3 above and below, as the padding is
        // added once to the height.
        const QSizeF bubbleSize(metrics.horizontalAdvance(m_look.timeText) + 2 * bubblePadding,
                                metrics.height() + bubblePadding);
        QRectF bubble(QPointF(0, 0), bubbleSize);
        bubble.moveTop(0.5 + stripHeight + bubbleGap);
        // Centred under the ring unless that would bring the right edge closer than 4.5 to the
        // widget's: at width 300, a bubble 60 wide starts at 235.5 at the latest.
        bubble.moveLeft(std::min(ringArea.center().x() - bubbleSize.width() / 2, width() - 4.5 - bubbleSize.width()));
        dropShadow(painter, bubble, 5, 0.16, 6, 2);
        fillCard(painter, bubble, 5, colors.window, withOpacity(colors.label, 0.14), 1);
        painter.setFont(timeFont);
        painter.setPen(colors.label);
        painter.drawText(bubble, Qt::AlignCenter, m_look.timeText);
    }
}
