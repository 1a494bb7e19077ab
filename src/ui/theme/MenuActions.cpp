#include "MenuActions.h"

#include "SymbolIconPainter.h"
#include "theme/SemanticColors.h"
#include "theme/SymbolIcons.h"

namespace {

constexpr double iconSide = 16;

} // namespace

QString MenuActions::text(const QString &title)
{
    QString text = title;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QIcon MenuActions::icon(const QString &symbol, ColorScheme scheme)
{
    if (!SymbolIcons::lookup(symbol))
        return {};
    const SemanticColors &colors = SemanticColors::of(scheme);
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(SymbolIconPainter::pixmap(symbol, {iconSide, iconSide}, colors.label, ratio), QIcon::Normal);
        icon.addPixmap(SymbolIconPainter::pixmap(symbol, {iconSide, iconSide}, colors.disabledText, ratio),
                       QIcon::Disabled);
    }
    return icon;
}
