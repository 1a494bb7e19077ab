/*
 * Splits the text after the slash at its first space: "/Switch  Acme" gives the switch command
 * with the argument " Acme", second space included, while "/sw" is still a choice in progress.
 */
#include "QuickCommandInput.h"

QuickCommandInput QuickCommandInput::fromLine(const QString &line)
{
    if (!line.startsWith(u'/'))
        return notACommand();
    const QString rest = line.mid(1);
    const qsizetype space = rest.indexOf(u' ');
    if (space < 0) {
        if (const auto kind = enumFromRaw<QuickCommandKind>(rest.toLower()))
            return command(*kind, QString());
        return choosing(rest);
    }
    const QString keyword = rest.left(space).toLower();
    if (const auto kind = enumFromRaw<QuickCommandKind>(keyword))
        return command(*kind, rest.mid(space + 1));
    return choosing(keyword);
}
