/*
 * Picks the application's window icon, or a bundled SVG when that is null.
 */
#include "ApplicationIcon.h"

#include <QApplication>

QIcon applicationIcon()
{
    const QIcon icon = QApplication::windowIcon();
    return icon.isNull() ? QIcon(QStringLiteral(":/app/icons/tickwell.svg")) : icon;
}
