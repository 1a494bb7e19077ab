/*
 * Picks a text key for the break kind and looks it up anew on each call.
 */
#include "BreakKind.h"

#include "platform/LocalizedText.h"

QString title(BreakKind kind)
{
    switch (kind) {
    case BreakKind::regular:
        return localizedText(QStringLiteral("break.kind.regular"));
    case BreakKind::lunch:
        return localizedText(QStringLiteral("break.kind.lunch"));
    case BreakKind::travel:
        return localizedText(QStringLiteral("break.kind.travel"));
    case BreakKind::shopping:
        return localizedText(QStringLiteral("break.kind.shopping"));
    case BreakKind::medical:
        return localizedText(QStringLiteral("break.kind.medical"));
    }
    // With no default case above, compilers can warn when a new kind is left out.
    Q_UNREACHABLE();
}
