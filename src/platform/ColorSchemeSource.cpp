/*
 * Answers light or dark from the subclass's stated scheme, with the application palette as the
 * fallback. The event filter reports palette changes only while that fallback is in use;
 * announcing a change of the stated scheme is left to the subclass.
 */
#include "ColorSchemeSource.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

ColorSchemeSource::ColorSchemeSource(QObject *parent) : QObject(parent)
{
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
}

bool ColorSchemeSource::isDark() const
{
    switch (scheme()) {
    case Scheme::dark:
        return true;
    case Scheme::light:
        return false;
    case Scheme::noPreference:
        break;
    }
    return paletteIsDark();
}

bool ColorSchemeSource::paletteIsDark()
{
    // Lightness runs from 0 to 255, so 127 counts as dark and 128 as light; without an application
    // object the answer is false.
    return qGuiApp && QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool ColorSchemeSource::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange && scheme() == Scheme::noPreference)
        emit schemeChanged();
    return QObject::eventFilter(watched, event);
}
