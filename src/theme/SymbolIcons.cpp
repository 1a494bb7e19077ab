/*
 * Reads the embedded symbol table once, on first use, and answers lookups from memory. Entries sit
 * in a list that keeps the file's order, and a hash maps each symbol to its position there.
 */
#include "SymbolIcons.h"

#include <QFile>
#include <QHash>

namespace {

struct Table {
    QList<SymbolIcon> entries;
    QHash<QString, qsizetype> bySymbol;
};

Table readTable()
{
    Table table;
    QFile file(QStringLiteral(":/icons/symbols.tsv"));
    // A table that cannot be opened counts as empty, and as the result is cached it stays empty:
    // every lookup then gives none.
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Tab-separated fields are the symbol, the icon name and an optional "solid"; any other
        // third field leaves an outline.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 2)
            continue;
        const bool solid = fields.size() > 2 && fields.at(2) == QLatin1String("solid");
        // The size before the append is the new entry's index, so this must come first. When a
        // symbol is repeated, lookup finds the later line while the list keeps both.
        table.bySymbol.insert(fields.at(0), table.entries.size());
        table.entries.append(SymbolIcon{fields.at(0), fields.at(1), solid});
    }
    return table;
}

const Table &table()
{
    static const Table loaded = readTable();
    return loaded;
}

} // namespace

QString SymbolIcon::resourcePath() const
{
    return QStringLiteral(":/icons/lucide/%1.svg").arg(iconName);
}

std::optional<SymbolIcon> SymbolIcons::lookup(const QString &symbol)
{
    const auto found = table().bySymbol.constFind(symbol);
    if (found == table().bySymbol.constEnd())
        return std::nullopt;
    return table().entries.at(*found);
}

const QList<SymbolIcon> &SymbolIcons::all()
{
    return table().entries;
}
