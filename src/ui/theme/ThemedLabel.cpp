/*
 * Text labels whose font and colour follow the nearest theme root. The setters store one property
 * each and call applyTheme(), which works out the font and palette from all stored properties;
 * event() calls it again when the theme changes or the label gets another parent, whose root may
 * differ. textLevelColor() offers the same level colours to other widgets.
 */
#include "ThemedLabel.h"

#include "AccessibleTexts.h"
#include "ThemeRoot.h"
#include "theme/SemanticColors.h"

#include <QEvent>

QColor textLevelColor(const QWidget *widget, TextLevel level)
{
    const SemanticColors &colors = SemanticColors::of(themeOf(widget).scheme());
    switch (level) {
    case TextLevel::primary:
        return colors.label;
    case TextLevel::secondary:
        return colors.secondaryLabel;
    case TextLevel::tertiary:
        return colors.tertiaryLabel;
    }
    return colors.label;
}

ThemedLabel::ThemedLabel(TextStyle style, TextLevel level, QWidget *parent)
    : ThemedLabel(QString(), style, level, parent)
{
}

ThemedLabel::ThemedLabel(const QString &text, TextStyle style, TextLevel level, QWidget *parent)
    : QLabel(text, parent), m_style(style), m_level(level)
{
    applyTheme();
}

void ThemedLabel::setText(const QString &text)
{
    // QLabel::setText() is not virtual, so a call through the QLabel pointer does not come back to
    // this method.
    AccessibleTexts::setText(static_cast<QLabel *>(this), text);
}

void ThemedLabel::setWeight(std::optional<FontWeight> weight)
{
    m_weight = weight;
    applyTheme();
}

void ThemedLabel::setItalic(bool italic)
{
    m_italic = italic;
    applyTheme();
}

void ThemedLabel::setTracking(double tracking)
{
    m_tracking = tracking;
    applyTheme();
}

void ThemedLabel::setLevel(TextLevel level)
{
    m_level = level;
    applyTheme();
}

void ThemedLabel::setAccented(bool accented)
{
    m_accented = accented;
    applyTheme();
}

bool ThemedLabel::event(QEvent *event)
{
    if (event->type() == themeChangeEvent() || event->type() == QEvent::ParentChange)
        applyTheme();
    return QLabel::event(event);
}

// Starts from a new font and an empty palette, so a property that is switched off leaves no trace.
// The changes made here raise font and palette events, which event() does not answer with another
// applyTheme(), so there is no loop.
void ThemedLabel::applyTheme()
{
    QFont font = themeFont(this, m_style, m_weight);
    font.setItalic(m_italic);
    if (m_tracking != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_tracking);
    setFont(font);
    // The primary level keeps the inherited foreground; every level keeps the root's disabled one.
    QPalette palette;
    if (m_accented || m_level != TextLevel::primary) {
        const Theme &theme = themeOf(this);
        // The accent takes precedence over the level, so an accented tertiary label is drawn in
        // the accent.
        const QColor color = m_accented ? theme.readableAccent(theme.scheme()) : textLevelColor(this, m_level);
        palette.setColor(QPalette::Active, QPalette::WindowText, color);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
    }
    setPalette(palette);
}
