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

void TrayMock::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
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
    for (const auto &[symbol, size] : {std::pair{QStringLiteral("battery.100percent"), 16.0},
                                       std::pair{QStringLiteral("wifi"), 14.0}}) {
        SymbolIconPainter::paint(painter, QRectF(right - size, strip.center().y() - size / 2, size, size), symbol, ink);
        right -= size + spacing;
    }

    MenuBarRing ring;
    ring.running = true;
    ring.progress = progress;
    ring.color = m_look.colored ? theme.accent : ink;
    ring.dotDiameter = m_look.dotDiameter;
    const double scale = devicePixelRatioF();
    QImage icon = ring.render(scale);
    icon.setDevicePixelRatio(scale);
    const QRectF ringRect(right - MenuBarRing::iconSize, strip.center().y() - MenuBarRing::iconSize / 2,
                          MenuBarRing::iconSize, MenuBarRing::iconSize);
    painter.drawImage(ringRect.topLeft(), icon);

    const QFont nameFont = fontOfSize(theme, 11, FontWeight::semibold);
    painter.setFont(nameFont);
    painter.setPen(ink);
    const QRectF name(strip.left() + stripInset, strip.top(), ringRect.left() - spacing - strip.left() - stripInset,
                      stripHeight);
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(nameFont).elidedText(appDisplayName(), Qt::ElideRight, name.width()));
    painter.setClipping(false);

    // Trays draw no text beside the icon: the time is what the tooltip shows.
    if (!m_look.timeText.isEmpty()) {
        const QFont timeFont = ThemeFonts::toQFont(theme.controlFont(
            true, false, true, m_look.timePointSize, m_look.boldTime ? FontWeight::semibold : FontWeight::regular));
        const QFontMetricsF metrics(timeFont);
        const QSizeF bubbleSize(metrics.horizontalAdvance(m_look.timeText) + 2 * bubblePadding,
                                metrics.height() + bubblePadding);
        QRectF bubble(QPointF(0, 0), bubbleSize);
        bubble.moveTop(strip.bottom() + bubbleGap);
        bubble.moveLeft(std::min(ringRect.center().x() - bubbleSize.width() / 2, frame.right() - 4 - bubbleSize.width()));
        dropShadow(painter, bubble, 5, 0.16, 6, 2);
        fillCard(painter, bubble, 5, colors.window, withOpacity(colors.label, 0.14), 1);
        painter.setFont(timeFont);
        painter.setPen(colors.label);
        painter.drawText(bubble, Qt::AlignCenter, m_look.timeText);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(colors.secondaryLabel, 0.18), 1));
    painter.drawRoundedRect(frame, radius, radius);
}
