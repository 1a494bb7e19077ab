/*
 * Draws the add-entry glyph as the face of a fixed square button, with one flag choosing the bolt,
 * and takes the focus ring's fill from the same glyph's look.
 */
#include "AddEntryButton.h"

#include "ui/theme/MainWindowAddEntryGlyph.h"
#include "ui/theme/ThemeRoot.h"

namespace {
constexpr int side = 28;
}

AddEntryButton::AddEntryButton(QWidget *parent) : ThemedButton(ThemedButtonStyle::plain(7), parent)
{
    setObjectName(QStringLiteral("toolbar.addEntry"));
    setFixedSize(side, side);
}

void AddEntryButton::setShowsQuickEntryIndicator(bool shows)
{
    m_quick = shows;
    // The flag affects only painting, as the size is fixed, so a repaint is enough.
    update();
}

void AddEntryButton::paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &)
{
    MainWindowAddEntryGlyph::paint(painter, rect, themeOf(this), m_quick);
}

QColor AddEntryButton::focusRingFill(const Theme &theme, const ThemedButtonLook &) const
{
    return MainWindowAddEntryGlyphLook::resolve(theme, theme.scheme(), MainWindowAddEntryGlyph::Emphasis::primary)
        .surface.fill;
}
