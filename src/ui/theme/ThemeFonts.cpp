/*
 * Turns a font spec into a QFont, registering bundled families with Qt when they are first needed.
 * toQFont asks familyName, which calls registerFamily, which hands the family's file list to
 * registerFiles and remembers the reported name. If that name is empty, familyName falls back to
 * the desktop's general font, so a caller still gets a usable family.
 */
#include "ThemeFonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QStringList>

QStringList ThemeFonts::files(FontFamily family)
{
    switch (family) {
    case FontFamily::recursive:
        return {QStringLiteral(":/fonts/Recursive-400"), QStringLiteral(":/fonts/Recursive-500"),
                QStringLiteral(":/fonts/Recursive-600"), QStringLiteral(":/fonts/Recursive-700")};
    case FontFamily::atkinson:
        return {QStringLiteral(":/fonts/AtkinsonHyperlegibleNext-400"),
                QStringLiteral(":/fonts/AtkinsonHyperlegibleNext-500"),
                QStringLiteral(":/fonts/AtkinsonHyperlegibleNext-600"),
                QStringLiteral(":/fonts/AtkinsonHyperlegibleNext-700"),
                QStringLiteral(":/fonts/AtkinsonHyperlegibleNext-400-italic")};
    case FontFamily::system:
    case FontFamily::systemFixed:
        return {};
    }
    return {};
}

namespace {

// The registered family names; an empty name marks a family whose files could not be registered.
QHash<FontFamily, QString> &registered()
{
    static QHash<FontFamily, QString> names;
    return names;
}

double logicalDpi()
{
    // Without a primary screen, 96 DPI is assumed, where 72 points make 96 pixels.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

bool ThemeFonts::registerFamily(FontFamily family)
{
    if (family == FontFamily::system || family == FontFamily::systemFixed)
        return true;
    // A remembered failure counts as found too: its empty name gives false at once, without trying
    // the files or logging the warnings again.
    auto found = registered().constFind(family);
    if (found != registered().constEnd())
        return !found->isEmpty();
    const QString name = registerFiles(files(family));
    registered().insert(family, name);
    return !name.isEmpty();
}

QString ThemeFonts::registerFiles(const QStringList &files)
{
    QString name;
    for (const QString &file : files) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0) {
            qWarning("Font file %s could not be registered; the desktop font stands in", qPrintable(file));
            // One bad file does not stop the others; the family counts as available if at least
            // one file gave a name.
            continue;
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (name.isEmpty() && !families.isEmpty())
            name = families.first();
    }
    return name;
}

QString ThemeFonts::familyName(FontFamily family)
{
    switch (family) {
    case FontFamily::systemFixed:
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    case FontFamily::recursive:
    case FontFamily::atkinson:
        // The call comes first because it fills the table; after a true result the entry exists
        // and is not empty.
        if (registerFamily(family))
            return registered().value(family);
        break;
    case FontFamily::system:
        break;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont ThemeFonts::toQFont(const FontSpec &spec)
{
    QFont font(familyName(spec.family));
    if (spec.family == FontFamily::systemFixed)
        font.setStyleHint(QFont::Monospace);
    // Qt turns points back into pixels by the DPI, so the two conversions cancel out: 13 pixels at
    // 96 DPI become 9.75 points, and at 120 DPI 7.8 points, both drawn 13 pixels high.
    font.setPointSizeF(spec.pixelSize * 72.0 / logicalDpi());
    // A spec may leave its weight open, which means regular here.
    font.setWeight(QFont::Weight(cssWeight(spec.weight.value_or(FontWeight::regular))));
    font.setItalic(spec.italic);
    return font;
}
