#pragma once

#include <QList>
#include <QString>
#include <optional>

// The icon drawn for one of the application's symbol names: a Lucide SVG, tinted when drawn.
struct SymbolIcon {
    QString symbol;
    // The icon's file name without ".svg".
    QString iconName;
    // Lucide icons are outlines; a solid one is drawn filled ("circle.fill", "star.fill").
    bool solid = false;

    // Where the SVG is embedded (ui/theme draws it).
    QString resourcePath() const;
};

// The one table from symbol names to icons (resources/icons/symbols.tsv).
namespace SymbolIcons {

// None for a symbol the table does not name: such a symbol draws nothing.
std::optional<SymbolIcon> lookup(const QString &symbol);
// Every entry, in the table's order.
const QList<SymbolIcon> &all();

} // namespace SymbolIcons
