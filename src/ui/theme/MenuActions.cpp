/*
 * Turns titles and symbol names into the text and icons that menu actions carry.
 */
#include "MenuActions.h"

#include "SymbolIconPainter.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "theme/SymbolIcons.h"

namespace {

constexpr double iconSide = 16;

} // namespace

QString MenuActions::text(const QString &title)
{
    QString text = title;
    // "R&D" becomes "R&&D", which Qt shows as "R&D" again.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QIcon MenuActions::icon(const QString &symbol, const Theme &theme)
{
    if (!SymbolIcons::lookup(symbol))
        return {};
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    const std::pair<QIcon::Mode, QColor> tints[] = {
        {QIcon::Normal, colors.label}, {QIcon::Disabled, colors.disabledText}, {QIcon::Active, inkOnAccent(theme)}};
    QIcon icon;
    for (const auto &[mode, tint] : tints) {
        // Each mode gets a pixmap for normal and one for double-density screens, so Qt need not
        // scale one up.
        for (const qreal ratio : {1.0, 2.0})
            icon.addPixmap(SymbolIconPainter::pixmap(symbol, {iconSide, iconSide}, tint, ratio), mode);
    }
    return icon;
}
