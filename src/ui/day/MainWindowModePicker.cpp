/*
 * Draws the view-mode segments on a glass surface and reports picks without acting on them. Clicks
 * and keys both end in `selectionRequested`; the mark moves when the owner answers with
 * `setSelection`. Segments are found by the enum's integer value, so the cases in `RawValues` must
 * be listed in enum order from zero. The tint and dividers are painted by this widget behind its
 * buttons, and the focus ring backdrops repeat the same colours.
 */
#include "MainWindowModePicker.h"

#include "day/ModePickerMove.h"
#include "day/ToolbarValues.h"
#include "platform/LocalizedText.h"
#include "text/ColorHelpers.h"
#include "theme/SemanticColors.h"
#include "ui/theme/GlassPainter.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int segmentSide = 28;
constexpr double dividerHeight = 14;
constexpr double dividerOpacity = 0.12;
constexpr double selectedFillOpacity = 0.12;
constexpr double segmentRadius = 7;
constexpr double controlRadius = 8;
} // namespace

MainWindowModePicker::MainWindowModePicker(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toolbar.viewMode"));
    setAccessibleName(localizedText(QStringLiteral("view_mode.title")));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The one-pixel gap is where `paintEvent` draws the dividers.
    layout->setSpacing(1);
    for (const auto &[mode, raw] : RawValues<MainWindowViewMode>::cases) {
        auto *button = new ThemedButton(ThemedButtonStyle::plain(segmentRadius), this);
        const QString rawText = QString::fromLatin1(raw);
        button->setObjectName(QStringLiteral("toolbar.viewMode.") + rawText);
        button->setSymbol(viewModeSymbol(mode));
        button->setFixedSize(segmentSide, segmentSide);
        button->setToolTip(showCommandTitle(mode));
        button->setAccessibleName(localizedText(QStringLiteral("view_mode.") + rawText));
        // The filter sees keys before the button does, so arrows and Return are handled here
        // instead of by the button's own key handling.
        button->installEventFilter(this);
        connect(button, &QAbstractButton::clicked, this, [this, m = mode] { emit selectionRequested(m); });
        layout->addWidget(button);
        m_segments << button;
    }
    // Comes after the loop because colouring and checking walk the finished list of segments.
    setSelection(MainWindowViewMode::day);
}

void MainWindowModePicker::setSelection(MainWindowViewMode mode)
{
    m_selection = mode;
    applyColors();
}

void MainWindowModePicker::applyColors()
{
    const Theme theme = themeOf(this);
    for (int i = 0; i < m_segments.size(); ++i) {
        auto *button = static_cast<ThemedButton *>(m_segments[i]);
        const bool selected = i == int(m_selection);
        button->setCheckable(true);
        button->setChecked(selected);
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText,
                         selected ? theme.readableAccent(theme.scheme()) : SemanticColors::of(theme.scheme()).label);
        button->setPalette(palette);
    }
    update();
}

std::optional<MainWindowViewMode> MainWindowModePicker::focusedSegment() const
{
    for (int i = 0; i < m_segments.size(); ++i)
        if (m_segments[i]->hasFocus())
            return MainWindowViewMode(i);
    return std::nullopt;
}

void MainWindowModePicker::focusSegment(MainWindowViewMode mode)
{
    m_segments[int(mode)]->setFocus(Qt::TabFocusReason);
}

QWidget *MainWindowModePicker::segment(MainWindowViewMode mode) const
{
    return m_segments[int(mode)];
}

bool MainWindowModePicker::event(QEvent *event)
{
    // The segments' symbol colours follow the theme the window wears now.
    if (event->type() == themeChangeEvent() || event->type() == QEvent::Polish)
        applyColors();
    return QWidget::event(event);
}

bool MainWindowModePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int index = int(m_segments.indexOf(static_cast<QWidget *>(watched)));
    // An object that is not a segment has index -1, which must not be turned into a mode.
    if (index < 0)
        return false;
    const auto mode = MainWindowViewMode(index);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit selectionRequested(mode);
        // Consuming the key keeps the button from turning it into a click as well, which would
        // report the pick twice.
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int offset = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Left ? -1 : 1;
        // The move depends on both the focused segment and the current selection. Focus may stay
        // where it is, but the resulting selection is reported in either case.
        const ModePickerMove move = modePickerMove(mode, offset, m_selection);
        if (move.focus)
            focusSegment(*move.focus);
        emit selectionRequested(move.selection);
        return true;
    }
    default:
        return false;
    }
}

QColor MainWindowModePicker::focusRingBackdrop() const
{
    const Theme theme = themeOf(this);
    return GlassSurface::resolve(theme, theme.scheme(), std::nullopt).fill;
}

QColor MainWindowModePicker::focusRingBackdropUnder(const QWidget &child) const
{
    const QColor glass = focusRingBackdrop().toRgb();
    // The tint is painted under the selected segment alone, so the other rings lie on bare glass.
    if (&child != m_segments[int(m_selection)])
        return glass;
    // The tint over the glass, both translucent: one layer that lets through what both let through.
    const QColor tint = withOpacity(themeOf(this).accent, selectedFillOpacity).toRgb();
    // Source-over blending: a tint alpha of 0.12 over glass of 0.5 gives 0.12 + 0.5 × 0.88 = 0.56.
    // A channel that is 1 in the tint and 0 in the glass becomes 0.12 / 0.56, about 0.21.
    const float alpha = tint.alphaF() + glass.alphaF() * (1 - tint.alphaF());
    // Two fully transparent layers would make `channel` divide by zero.
    if (alpha <= 0)
        return glass;
    const auto channel = [&](float top, float bottom) {
        return (top * tint.alphaF() + bottom * glass.alphaF() * (1 - tint.alphaF())) / alpha;
    };
    return QColor::fromRgbF(channel(tint.redF(), glass.redF()), channel(tint.greenF(), glass.greenF()),
                            channel(tint.blueF(), glass.blueF()), alpha);
}

void MainWindowModePicker::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlassSurface(painter, QRectF(rect()), controlRadius,
                      GlassSurface::resolve(theme, theme.scheme(), std::nullopt));
    painter.setPen(Qt::NoPen);
    const QWidget *selected = m_segments[int(m_selection)];
    painter.setBrush(withOpacity(theme.accent, selectedFillOpacity));
    // Drawn after the glass, which would otherwise cover it, and from the button's geometry, so it
    // follows the layout.
    painter.drawRoundedRect(QRectF(selected->geometry()), segmentRadius, segmentRadius);
    painter.setBrush(withOpacity(colors.label, dividerOpacity));
    for (int i = 1; i < m_segments.size(); ++i) {
        const QRect g = m_segments[i]->geometry();
        // The divider fills the gap left of its segment, hence the start at the second one. For a
        // segment at y 0, 28 high, the integer centre is 13, so the line runs from 6 to 20.
        painter.drawRect(QRectF(g.left() - 1, g.center().y() - dividerHeight / 2, 1, dividerHeight));
    }
}
