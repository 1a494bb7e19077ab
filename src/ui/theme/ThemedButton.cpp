/*
 * Paints a push button from a look that its style works out of the theme of the nearest root, and
 * reads that look afresh for each measurement, hit test and paint, so no copy of it can go stale.
 * Hover, press and enabled state set a target opacity; an animation moves m_highlight towards it,
 * and paintEvent lays that highlight over the finished face. Layout and painting share one label
 * measurement, so a change of style or symbol must refresh both geometry and pixels. The first
 * button built also installs the accessibility factory that describes such buttons to screen
 * readers.
 */
#include "ThemedButton.h"

#include "AccessibleTexts.h"
#include "FocusRing.h"
#include "GlassPainter.h"
#include "SymbolIconPainter.h"
#include "ThemeFonts.h"
#include "ThemeManager.h"
#include "ThemeRoot.h"
#include "theme/ButtonFeedback.h"
#include "theme/SemanticColors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <typeinfo>

namespace {

// A symbol beside text is a little larger than the text; the gap between them.
constexpr double symbolToTextRatio = 1.15;
constexpr double symbolGap = 5;
// A symbol on the destructive icon square fills this part of it.
constexpr double iconShare = 0.6;

// QFontInfo gives the pixel size in use even when the font was set in points, where
// QFont::pixelSize would return -1. A 13 pixel font gives 14.95, rounded to 15.
double symbolSide(const QFont &font)
{
    return std::round(QFontInfo(font).pixelSize() * symbolToTextRatio);
}

QPainterPath roundedPath(const QRectF &rect, double radius)
{
    QPainterPath path;
    // A radius beyond half the shorter side is cut to that half: 20 on a 60 by 24 rectangle
    // becomes 12, which makes a pill.
    const double clamped = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, clamped, clamped);
    return path;
}

// "&&" is a literal ampersand; a lone "&" only marks a mnemonic.
QString withoutMnemonic(const QString &text)
{
    QString stripped;
    stripped.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        // The increment steps over the ampersand, so the character after it is copied unseen, even
        // another ampersand: "Cut && &Paste" becomes "Cut & Paste". An ampersand at the very end
        // has nothing after it and is dropped.
        if (text.at(index) == QLatin1Char('&') && ++index == text.size())
            break;
        stripped.append(text.at(index));
    }
    return stripped;
}

// A themed button as screen readers know the toolkit's own: a push button, or a check box (a
// radio button when exclusive) while it is checkable; text while it takes neither pointer nor
// keys. Its toggle action presses it, as Space does: the toolkit's own flips the check without a
// press, so an owner that answers the press, and one that keeps the check state itself, never
// heard of it.
class ThemedButtonAccessible : public QAccessibleWidget
{
public:
    explicit ThemedButtonAccessible(ThemedButton *button) : QAccessibleWidget(button)
    {
        // Objects connected to this signal are reported to assistive tools as controlled by the
        // button.
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QAccessible::Role role() const override
    {
        // Asked before checkability, so a checkable button that takes no input is still read as
        // text.
        if (isInert())
            return QAccessible::StaticText;
        if (!button()->isCheckable())
            return QAccessible::Button;
        return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }

    QString text(QAccessible::Text type) const override
    {
        // A name set on the widget wins over the label. A button without text relies on
        // updateAccessibleName to supply one from its tooltip.
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
            return withoutMnemonic(button()->text());
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        // A checkable button offers toggle in place of press, never both; the actions of the base
        // class follow either way.
        QStringList names;
        if (widget()->isEnabled() && !isInert())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name != pressAction() && name != toggleAction())
            return QAccessibleWidget::doAction(name);
        // A client may send an action that was not on offer, so the conditions of actionNames are
        // tested again here.
        if (!widget()->isEnabled() || isInert())
            return;
        // Toggling clicks at once, so the new check state can be read on return. A press shows the
        // button down for a moment and clicks afterwards.
        if (name == toggleAction())
            button()->click();
        else
            button()->animateClick();
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if ((name == pressAction() || name == toggleAction()) && !button()->shortcut().isEmpty())
            return {button()->shortcut().toString()};
        return {};
    }

private:
    // The cast holds because the factory builds this interface only for objects that it accepted
    // as ThemedButton or a subclass.
    ThemedButton *button() const { return static_cast<ThemedButton *>(widget()); }
    // Taking neither the pointer nor the keyboard, it shows a value and does nothing: text.
    bool isInert() const
    {
        // Both conditions are needed: a button that ignores the mouse but can still be reached
        // with Tab remains operable.
        return widget()->focusPolicy() == Qt::NoFocus && widget()->testAttribute(Qt::WA_TransparentForMouseEvents);
    }
};

// Qt asks with the object's class name first and then with those of its base classes, so a
// subclass with its own meta-object also arrives here unless another factory answered for it.
// Returning null lets the search go on.
QAccessibleInterface *themedButtonAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("ThemedButton") || !object || !object->isWidgetType())
        return nullptr;
    // A subclass without a meta-object of its own may have a factory of its own, keyed on its
    // type: this one, installed later, would be asked first.
    if (object->metaObject() == &ThemedButton::staticMetaObject && typeid(*object) != typeid(ThemedButton))
        return nullptr;
    return new ThemedButtonAccessible(static_cast<ThemedButton *>(object));
}

} // namespace

ThemedButton::ThemedButton(const ThemedButtonStyle &style, QWidget *parent) : ThemedButton(QString(), style, parent) {}

ThemedButton::ThemedButton(const QString &text, const ThemedButtonStyle &style, QWidget *parent)
    : QAbstractButton(parent), m_style(style)
{
    // A function-local static runs its initializer once per process, however many buttons are
    // built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(themedButtonAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    applySizePolicy();
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step stores the opacity that paintEvent reads, so an update is enough to show
    // it.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_highlight = value.toDouble();
        update();
    });
    // QAbstractButton changes isDown before it emits either signal, so the target computed in
    // updateHighlight already reflects the new state.
    connect(this, &QAbstractButton::pressed, this, [this] { updateHighlight(true); });
    connect(this, &QAbstractButton::released, this, [this] { updateHighlight(true); });
    FocusRing::installRepaint();
}

void ThemedButton::setButtonStyle(const ThemedButtonStyle &style)
{
    if (style == m_style)
        return;
    m_style = style;
    applySizePolicy();
    updateGeometry();
    updateHighlight(false);
    // Needed besides updateHighlight, which returns without a repaint when the highlight is
    // already at its target, although the new style may change everything else.
    update();
}

void ThemedButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

void ThemedButton::setFocusColor(const ButtonFocusColor &color)
{
    // Colour alone does not affect the size, so no new layout is requested.
    m_focusColor = color;
    update();
}

ButtonFocusColor ThemedButton::focusColor() const
{
    // A colour set on this button overrides the one from its style.
    return m_focusColor.value_or(look().focusColor);
}

ThemedButtonLook ThemedButton::look() const
{
    const Theme theme = themeOf(this);
    return m_style.look(theme, theme.scheme());
}

double ThemedButton::targetHighlightOpacity() const
{
    return ButtonFeedback::highlightOpacity(isEnabled(), isDown(), m_hovering);
}

QFont ThemedButton::labelFont(const ThemedButtonLook &look) const
{
    return look.font ? ThemeFonts::toQFont(*look.font) : font();
}

QSizeF ThemedButton::labelSize(const ThemedButtonLook &look) const
{
    const QFont labelFont = this->labelFont(look);
    const QFontMetricsF metrics(labelFont);
    const double symbol = m_symbol.isEmpty() ? 0 : symbolSide(labelFont);
    const double textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    // The gap counts only between two parts. With a 15 pixel symbol and 40 pixels of text the
    // label is 15 + 5 + 40 = 60 wide; either part alone has no gap.
    const double gap = (symbol > 0 && textWidth > 0) ? symbolGap : 0;
    return {symbol + gap + textWidth, std::max(text().isEmpty() ? 0 : metrics.height(), symbol)};
}

QSize ThemedButton::sizeHint() const
{
    const ThemedButtonLook look = this->look();
    // A look with a hit side asks for that square whatever the label measures.
    if (look.hitSide > 0) {
        const int side = int(std::ceil(look.hitSide));
        return {side, side};
    }
    const QSizeF label = labelSize(look);
    // Rounding up keeps fractions from being clipped: a label 60.2 wide with padding of 12 on each
    // side needs 84.2 and asks for 85.
    return {int(std::ceil(label.width() + 2 * look.horizontalPadding)),
            int(std::ceil(label.height() + 2 * look.verticalPadding))};
}

QSize ThemedButton::minimumSizeHint() const
{
    // Layouts may not squeeze the button below its hint, since paintFace neither wraps nor elides
    // the label.
    return sizeHint();
}

void ThemedButton::applySizePolicy()
{
    // Plain buttons are rows and faces that may stretch; the others keep the size of their label.
    const bool stretches = m_style.kind() == ThemedButtonStyle::Kind::plain;
    setSizePolicy(stretches ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The painted square may be smaller than the widget, which leaves a margin that still takes
// clicks. A visible size of 28 in a 44 by 44 widget starts 8 pixels in from each edge.
QRectF ThemedButton::surfaceRect() const
{
    const ThemedButtonLook look = this->look();
    if (look.visibleSize <= 0)
        return QRectF(rect());
    QRectF square(0, 0, look.visibleSize, look.visibleSize);
    square.moveCenter(QRectF(rect()).center());
    return square;
}

void ThemedButton::paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look)
{
    const QColor color = look.labelColor.isValid() ? look.labelColor : palette().color(QPalette::ButtonText);
    // A look with a visible size shows the symbol alone, at 16.8 pixels for a size of 28; any text
    // is left out.
    if (look.visibleSize > 0) {
        const double side = look.visibleSize * iconShare;
        QRectF icon(0, 0, side, side);
        icon.moveCenter(rect.center());
        SymbolIconPainter::paint(painter, icon, m_symbol, color);
        return;
    }
    const QFont labelFont = this->labelFont(look);
    const QSizeF label = labelSize(look);
    QRectF area(QPointF(0, 0), label);
    // Symbol and text are centred as one block, so a label too wide for the rectangle overflows
    // equally on both sides.
    area.moveCenter(rect.center());
    double x = area.left();
    if (!m_symbol.isEmpty()) {
        const double side = symbolSide(labelFont);
        SymbolIconPainter::paint(painter, QRectF(x, area.center().y() - side / 2, side, side), m_symbol, color);
        x += side + symbolGap;
    }
    if (!text().isEmpty()) {
        painter.setFont(labelFont);
        painter.setPen(color);
        painter.drawText(QRectF(x, area.top(), area.right() - x, area.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
}

void ThemedButton::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const ThemedButtonLook look = m_style.look(theme, scheme);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(ButtonFeedback::contentOpacity(isEnabled()));

    const QRectF surface = surfaceRect();
    if (look.surface)
        paintGlassSurface(painter, surface, look.cornerRadius, *look.surface);
    paintFace(
        painter,
        surface.adjusted(look.horizontalPadding, look.verticalPadding, -look.horizontalPadding, -look.verticalPadding),
        look);
    // Painted after the face, the highlight tints label and symbol too, and it fades with the
    // content opacity set above.
    if (m_highlight > 0) {
        const QPainterPath shape = roundedPath(surface, look.cornerRadius);
        QColor highlight = SemanticColors::of(scheme).primary;
        highlight.setAlphaF(float(m_highlight));
        painter.fillPath(shape, highlight);
    }
    // The focus ring is drawn at full strength, outside the content opacity.
    painter.setOpacity(1);
    if (FocusRing::isShown(*this)) {
        const QRectF ring = focusRingRect();
        // The radius shrinks by the ring's distance from the button's edge to keep the curves
        // concentric: a corner of 8 with the ring 2 pixels inside gives 6.
        FocusRing::paint(painter, ring, look.cornerRadius - (ring.left() - rect().left()),
                         focusColor().resolve(theme, scheme), FocusRing::surfaceOf(*this, focusRingFill(theme, look)));
    }
}

QColor ThemedButton::focusRingFill(const Theme &theme, const ThemedButtonLook &look) const
{
    if (focusColor().kind() == ButtonFocusColor::Kind::onAccent)
        return theme.accent;
    return look.surface ? look.surface->fill : QColor(Qt::transparent);
}

bool ThemedButton::hitButton(const QPoint &pos) const
{
    const ThemedButtonLook look = this->look();
    // Only the centred square responds, even if a layout has made the widget larger.
    if (look.hitSide > 0) {
        QRectF square(0, 0, look.hitSide, look.hitSide);
        square.moveCenter(QRectF(rect()).center());
        return square.contains(pos);
    }
    // Clicks in the cut-off corners of a plain button miss it; the remaining kinds take their
    // whole rectangle.
    if (m_style.kind() == ThemedButtonStyle::Kind::plain)
        return roundedPath(QRectF(rect()), look.cornerRadius).contains(QPointF(pos));
    return rect().contains(pos);
}

void ThemedButton::setHovering(bool hovering)
{
    // A look without hover feedback never records hovering, though a press still highlights it.
    const bool shown = hovering && look().showsHover;
    if (shown == m_hovering)
        return;
    m_hovering = shown;
    updateHighlight(false);
}

void ThemedButton::updateHighlight(bool pressChange)
{
    const double target = targetHighlightOpacity();
    const ThemeManager *manager = ThemeManager::instance();
    // With reduced motion the highlight jumps to its target, and a running animation is stopped
    // first so that it cannot overwrite the value.
    if (manager && manager->reducesMotion()) {
        m_animation.stop();
        m_highlight = target;
        update();
        return;
    }
    // An animation already heading for this target is left alone; restarting it would begin its
    // easing and duration again.
    if (m_animation.state() == QAbstractAnimation::Running && qFuzzyCompare(m_animation.endValue().toDouble(), target))
        return;
    m_animation.stop();
    // Adding 1 to both sides is needed because qFuzzyCompare compares relative to the smaller
    // value, and the highlight often rests at 0.
    if (qFuzzyCompare(1 + m_highlight, 1 + target))
        return;
    const auto duration = pressChange ? ButtonFeedback::pressDuration : ButtonFeedback::hoverDuration;
    m_animation.setDuration(int(duration.count()));
    // Starting from the opacity now on screen lets a hover that ends halfway fade back without a
    // jump.
    m_animation.setStartValue(m_highlight);
    m_animation.setEndValue(target);
    m_animation.start();
}

void ThemedButton::enterEvent(QEnterEvent *event)
{
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void ThemedButton::leaveEvent(QEvent *event)
{
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void ThemedButton::keyPressEvent(QKeyEvent *event)
{
    // Enter on the keypad carries the keypad modifier, which must not count as a held modifier
    // key.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier
        && !event->isAutoRepeat()) {
        // Held keys repeat, but only the first event clicks; repeats go to the base class.
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ThemedButton::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        updateHighlight(false);
        break;
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        updateGeometry();
        update();
        break;
    default:
        break;
    }
    QAbstractButton::changeEvent(event);
}

bool ThemedButton::event(QEvent *event)
{
    // The base class handles the event first, and its result is returned unchanged.
    const bool handled = QAbstractButton::event(event);
    if (event->type() == QEvent::ToolTipChange)
        updateAccessibleName();
    return handled;
}

void ThemedButton::updateAccessibleName()
{
    // A name equal to the last one taken from the tooltip is not the owner's, so it follows the
    // tooltip from "Close" to "Close tab". A name set by the owner differs and is kept.
    const bool ownName = !accessibleName().isEmpty() && accessibleName() != m_nameFromToolTip;
    if (!text().isEmpty() || ownName)
        return;
    m_nameFromToolTip = toolTip();
    AccessibleTexts::setName(this, m_nameFromToolTip);
}
