/*
 * Hands a theme to a widget tree and lets widgets look it up again. applyThemeRoot stores the
 * theme as a property on the root, sets palette and font from it, then sends the theme change
 * event to the root and its descendants. Widgets answer by asking themeOf, which climbs the
 * parents to the nearest stored theme. bindThemeRoot repeats this whenever the manager announces a
 * new theme.
 */
#include "ThemeRoot.h"

#include "ThemeFonts.h"
#include "ThemeManager.h"
#include "theme/SemanticColors.h"
#include "theme/TextSelectionColors.h"

#include <QApplication>
#include <QFontDatabase>
#include <QWidget>

namespace {

const char *const themeProperty = "tickwellTheme";

} // namespace

QPalette themePalette(const Theme &theme, ThemeRootForm form)
{
    const ColorScheme scheme = theme.scheme();
    const SemanticColors &colors = SemanticColors::of(scheme);
    // Colours are composited against the surface they are drawn on, the window here and the field
    // for placeholder text and alternate rows, so the palette holds the resulting colours.
    const QColor window = theme.windowBackground();
    const QColor field = composited(theme.fieldBackground(scheme), window);
    const QColor button = composited(colors.controlBackground, window);
    const QColor text = composited(colors.label, window);

    // The constructor derives the roles not set below from these two colours. Forms other than
    // full get a transparent window colour, matching applyThemeRoot, which turns off their
    // background fill.
    QPalette palette(button, form == ThemeRootForm::full ? window : QColor(Qt::transparent));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, colors.primary);
    palette.setColor(QPalette::Base, field);
    palette.setColor(QPalette::AlternateBase, composited(colors.quaternaryLabel, field));
    palette.setColor(QPalette::ToolTipBase, button);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, composited(colors.tertiaryLabel, field));
    const TextSelectionColors selection = TextSelectionColors::of(theme);
    palette.setColor(QPalette::Highlight, selection.fill);
    palette.setColor(QPalette::HighlightedText, selection.text);
    palette.setColor(QPalette::Link, theme.readableAccent(scheme));
    palette.setColor(QPalette::LinkVisited, theme.readableAccent(scheme));
    const QColor disabled = composited(colors.disabledText, window);
    // Must follow the setColor calls without a group above: those write all groups and would
    // overwrite the disabled colours.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, composited(colors.unemphasizedSelection, window));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, selection.fill);
    return palette;
}

QFont themeRootFont(const Theme &theme)
{
    // A theme without a body font of its own falls through to the desktop's fonts.
    if (const auto body = theme.bodyFont())
        return ThemeFonts::toQFont(*body);
    // A custom monospaced theme keeps its design at the desktop's size.
    if (!theme.native && theme.fontChoice == ThemeFont::monospaced)
        return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return QApplication::font();
}

void applyThemeRoot(QWidget *root, const Theme &theme, ThemeRootForm form)
{
    Q_ASSERT(root);
    // The property has to be set before the events go out, because handlers that call themeOf read
    // it from here.
    root->setProperty(themeProperty, QVariant::fromValue(theme));
    root->setPalette(themePalette(theme, form));
    root->setFont(themeRootFont(theme));
    root->setAutoFillBackground(form == ThemeRootForm::full);
    QEvent changed(themeChangeEvent());
    QCoreApplication::sendEvent(root, &changed);
    // The search is recursive and includes windows parented to the root's widgets, which is how
    // ThemeFollower hears of a change to its owner's theme. Events are sent directly, so the
    // handlers have run before the loop ends.
    for (QWidget *widget : root->findChildren<QWidget *>())
        QCoreApplication::sendEvent(widget, &changed);
    root->update();
}

void bindThemeRoot(QWidget *root, const ThemeManager &manager, ThemeRootForm form)
{
    applyThemeRoot(root, manager.theme(), form);
    // With root as the context object, the connection ends when root is destroyed, so the captured
    // pointer is not used after that.
    QObject::connect(&manager, &ThemeManager::themeChanged, root,
                     [root, form](const Theme &theme) { applyThemeRoot(root, theme, form); });
}

QEvent::Type themeChangeEvent()
{
    // Registered on the first call and then kept, since each registration would give a different
    // number and senders and receivers must agree on one.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

Theme themeOf(const QWidget *widget)
{
    // The nearest theme wins, so a subtree with its own root can differ from the window around it.
    // The climb continues past window borders to the parent widget, and a null widget goes
    // straight to the fallbacks below.
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        const QVariant value = current->property(themeProperty);
        if (value.isValid())
            return value.value<Theme>();
    }
    // Outside any themed root the manager's live theme applies, and the default theme if no
    // manager exists.
    if (const ThemeManager *manager = ThemeManager::instance())
        return manager->theme();
    return Theme::defaultTheme();
}

QFont themeFont(const QWidget *widget, TextStyle style, std::optional<FontWeight> weight, bool tabularDigits)
{
    return ThemeFonts::toQFont(themeOf(widget).font(style, weight, tabularDigits));
}
