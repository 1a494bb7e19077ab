/*
 * Turns the anchor into a global rectangle, picks the screen under its centre and moves the
 * popover there at the size it already has.
 */
#include "PopoverOnScreen.h"

#include "shell/PopoverPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int popoverGap = 4;

void placeOn(QWidget &popover, const QRect &anchor, const QScreen *screen)
{
    const QPoint position =
        popoverPosition(anchor, popover.size(), screen ? screen->availableGeometry() : QRect(), popoverGap);
    // A popup has no frame: its geometry is all of it.
    popover.setGeometry(QRect(position, popover.size()));
}

} // namespace

void placePopover(QWidget &popover, const QWidget &anchor)
{
    const QRect rect(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    // Null when the centre lies on no screen; the anchor widget's own screen then stands in.
    const QScreen *screen = QGuiApplication::screenAt(rect.center());
    placeOn(popover, rect, screen ? screen : anchor.screen());
}

void placePopover(QWidget &popover, const QRect &anchor)
{
    // A bare rectangle has no screen of its own, so the primary one is the fallback.
    const QScreen *screen = QGuiApplication::screenAt(anchor.center());
    placeOn(popover, anchor, screen ? screen : QGuiApplication::primaryScreen());
}
