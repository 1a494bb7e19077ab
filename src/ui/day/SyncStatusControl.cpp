/*
 * Shows the sync state as a symbol and opens a popup with the details. refresh pulls the inputs,
 * turns them into values and passes these to the tooltip, the accessible texts, the turning timer,
 * an open popup and the face. The timer only moves the angle, so the owner must call refresh when
 * the state changes.
 */
#include "SyncStatusControl.h"

#include "ContentColors.h"
#include "SyncStatusPopup.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/PopoverOnScreen.h"
#include "ui/theme/PopupFocusReturn.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>

namespace {
constexpr int side = 28;
constexpr double symbolSide = 16;
// One turn a second, in steps a frame apart.
constexpr int turnStepMs = 33;
} // namespace

// m_inputs is declared before m_popup, so it is filled when the popup receives it. The constructor
// ends with refresh, so the function must be callable by then.
SyncStatusControl::SyncStatusControl(std::function<SyncIndicatorInputs()> inputs, QWidget *parent)
    : ThemedButton(ThemedButtonStyle::plain(8), parent),
      m_inputs(std::move(inputs)),
      m_popup(new SyncStatusPopup(m_inputs, this))
{
    setObjectName(QStringLiteral("toolbar.sync"));
    setFixedSize(side, side);
    m_turn.setInterval(turnStepMs);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        // Each step adds 11.88 degrees, and the remainder keeps the angle below 360: 356.4 becomes
        // 8.28.
        m_angle = std::fmod(m_angle + 360.0 * turnStepMs / 1000.0, 360.0);
        update();
    });
    connect(this, &QAbstractButton::clicked, this, &SyncStatusControl::openPopup);
    PopupFocusReturn::returnTo(m_popup, this);
    connect(m_popup, &SyncStatusPopup::syncNowRequested, this, &SyncStatusControl::syncNowRequested);
    connect(m_popup, &SyncStatusPopup::settingsRequested, this, &SyncStatusControl::settingsRequested);
    refresh();
}

void SyncStatusControl::refresh()
{
    m_values = syncIndicatorValues(m_inputs());
    setToolTip(m_values.statusText);
    AccessibleTexts::set(this, m_values.statusText, m_values.accessibilityText);
    updateTurning();
    if (m_popup->isVisible())
        m_popup->refresh();
    update();
}

void SyncStatusControl::openPopup()
{
    if (m_popup->isVisible()) {
        m_popup->hide();
        return;
    }
    // The theme goes first because refresh reads fonts and colours, and refresh also settles the
    // size before the popup is placed.
    applyThemeRoot(m_popup, themeOf(this));
    m_popup->refresh();
    placePopover(*m_popup, *this);
    m_popup->show();
}

void SyncStatusControl::updateTurning()
{
    const bool turns = m_values.turns && isVisible();
    // A timer already running is left alone, so repeated refreshes during a sync don't throw the
    // symbol back to its start.
    if (turns && !m_turn.isActive()) {
        m_angle = 0;
        m_turn.start();
    } else if (!turns) {
        m_turn.stop();
        m_angle = 0;
    }
}

void SyncStatusControl::showEvent(QShowEvent *event)
{
    ThemedButton::showEvent(event);
    // Picks up a sync that began while the control was hidden.
    updateTurning();
}

void SyncStatusControl::hideEvent(QHideEvent *event)
{
    ThemedButton::hideEvent(event);
    m_turn.stop();
}

void SyncStatusControl::paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // With the origin at the centre, the rotation turns the symbol about its own middle.
    painter.translate(rect.center());
    painter.rotate(m_angle);
    const QRectF symbol(-symbolSide / 2, -symbolSide / 2, symbolSide, symbolSide);
    SymbolIconPainter::paint(painter, symbol, m_values.toolbarSymbol,
                             ContentColors::syncSymbol(this, m_values.toolbarStyle));
    painter.restore();
}
