/*
 * Draws a symbol centred on a small glass square and acts either as a plain button or as a menu
 * button. The switch is m_opensMenu, set by setMenuItems: the mouse, key and context menu handlers
 * consult it and go to ThemedMenuButton or around it. The look decides the tint, the size and the
 * focus ring together.
 */
#include "RowIconButton.h"

#include "theme/AccentInk.h"
#include "theme/GlassSurface.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/GlassPainter.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double cornerRadius = 7;
// The symbol's side, about the callout's cap height and a half.
constexpr double symbolSide = 14;

} // namespace

RowIconButton::RowIconButton(const QString &title, const QString &symbol, QWidget *parent)
    : ThemedMenuButton(QString(), ThemedButtonStyle::plain(cornerRadius), parent)
{
    setSymbol(symbol);
    setToolTip(title);
    AccessibleTexts::setName(this, title);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RowIconButton::setLook(const Look &look)
{
    m_look = look;
    // On an accent fill the ring takes the on-accent colour.
    setFocusColor(look.accentFill ? ButtonFocusColor::onAccent() : ButtonFocusColor::accent());
    // The size hint comes from the look, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void RowIconButton::setMenuItems(std::function<QList<ThemedMenuItem>()> items)
{
    // Read before the move, which leaves `items` in an unspecified state. An empty function turns
    // the button back to plain clicking.
    m_opensMenu = bool(items);
    setItems(std::move(items));
}

void RowIconButton::trigger()
{
    // click() ignores a disabled button by itself; the check here covers the menu path as well.
    if (!isEnabled())
        return;
    if (m_opensMenu)
        openFromKeyboard();
    else
        click();
}

QSize RowIconButton::sizeHint() const
{
    return m_look.size.toSize();
}

void RowIconButton::paintEvent(QPaintEvent *event)
{
    // The glass goes under the plain style's highlight and ring.
    {
        const Theme theme = themeOf(this);
        // Destroyed at the end of this block, before the base class paints: Qt allows only one
        // active painter on a widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side: on a 28 × 28 button the glass runs from 0.5 to 27.5, so a
        // one-pixel line centred on its edge stays inside the widget.
        paintGlassSurface(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius,
                          GlassSurface::resolve(theme, theme.scheme(),
                                                m_look.accentFill ? std::optional(theme.accent) : std::nullopt));
    }
    ThemedMenuButton::paintEvent(event);
}

QRectF RowIconButton::focusRingRect() const
{
    // On the accent the glass's outline would hide a ring along the edge: it runs just inside.
    return m_look.accentFill ? QRectF(rect()).adjusted(1, 1, -1, -1) : QRectF(rect());
}

void RowIconButton::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const Theme theme = themeOf(this);
    const QColor color = m_look.accentFill ? inkOnAccent(theme) : theme.readableAccent(theme.scheme());
    QRectF square(0, 0, symbolSide, symbolSide);
    // On a 28 × 28 button the symbol of 14 starts at (7, 7).
    square.moveCenter(QRectF(rect()).center());
    SymbolIconPainter::paint(painter, square, symbol(), color);
}

void RowIconButton::mousePressEvent(QMouseEvent *event)
{
    // Only the left button takes the menu path. The release repeats this test, so that both halves
    // of a click reach the same class.
    if (m_opensMenu && event->button() == Qt::LeftButton)
        ThemedMenuButton::mousePressEvent(event);
    else
        ThemedButton::mousePressEvent(event);
}

void RowIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_opensMenu && event->button() == Qt::LeftButton)
        ThemedMenuButton::mouseReleaseEvent(event);
    else
        ThemedButton::mouseReleaseEvent(event);
}

void RowIconButton::keyPressEvent(QKeyEvent *event)
{
    if (m_opensMenu)
        ThemedMenuButton::keyPressEvent(event);
    else
        ThemedButton::keyPressEvent(event);
}

void RowIconButton::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_opensMenu)
        ThemedMenuButton::contextMenuEvent(event);
    else
        event->ignore();
}
