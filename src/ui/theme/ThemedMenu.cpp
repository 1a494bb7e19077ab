/*
 * Turns a list of ThemedMenuItem into the actions of a QMenu and paints those actions from the
 * items. m_rows ties each action to its item, and an action without an entry counts as a
 * separator. Layout and drawing come back through the shared style, which asks rowSize, paintRow
 * and paintPanel. Pointer and key events go to the highlight state first and to QMenu after; when
 * that state changes, each menu holding it repaints and rowLook works out the colours again.
 */
#include "ThemedMenu.h"

#include "MenuActions.h"
#include "SymbolIconPainter.h"
#include "ThemeFonts.h"
#include "ThemeRoot.h"
#include "ThemedMenuStyle.h"
#include "theme/ThemedMenuHighlightState.h"
#include "theme/ThemedMenuMetrics.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionMenuItem>

namespace {

const QString checkmarkSymbol = QStringLiteral("checkmark");
const QString chevronSymbol = QStringLiteral("chevron.right");
const QString mirroredChevronSymbol = QStringLiteral("chevron.left");
constexpr double dotRingWidth = 1;

} // namespace

// The state is moved into its member, so the body has to use m_highlightState; the parameter is
// empty by then.
ThemedMenu::ThemedMenu(const Theme &theme, std::shared_ptr<ThemedMenuHighlightState> highlightState, QWidget *parent)
    : QMenu(parent),
      m_theme(theme),
      m_highlightState(std::move(highlightState)),
      m_rowFont(ThemeFonts::toQFont(ThemedMenuMetrics::rowFont(theme))),
      m_headerFont(ThemeFonts::toQFont(ThemedMenuMetrics::headerFont(ThemedMenuMetrics::rowFont(theme))))
{
    Q_ASSERT(m_highlightState);
    // A widget takes no ownership of a style set on it, so one instance can serve all these menus.
    setStyle(ThemedMenuStyle::shared());
    applyThemeRoot(this, theme);
    setFont(m_rowFont);
    m_rowHeight = ThemedMenuMetrics::rowHeight(QFontMetricsF(m_rowFont));
    m_headerHeight = ThemedMenuMetrics::headerHeight(QFontMetricsF(m_headerFont));
    // Measured for an empty list, so rowWidth has a usable value before setItems runs.
    m_rowWidth = ThemedMenuMetrics::menuWidth({}, QFontMetricsF(m_rowFont), QFontMetricsF(m_headerFont), false);
    // The state can outlive this menu, since submenus hold it too; passing this as the context
    // ends the connection with the menu.
    connect(m_highlightState.get(), &ThemedMenuHighlightState::changed, this, [this] { update(); });
}

ThemedMenu::~ThemedMenu() = default;

// The order matters: addRow reads m_reservesLeadingMark, and the style asks for sizes by
// m_rowWidth and m_rows, so all three are filled before the actions join the menu.
void ThemedMenu::setItems(const QList<ThemedMenuItem> &items, bool reservesLeadingMark)
{
    clearRows();
    m_reservesLeadingMark = reservesLeadingMark;
    m_rowWidth =
        ThemedMenuMetrics::menuWidth(items, QFontMetricsF(m_rowFont), QFontMetricsF(m_headerFont), reservesLeadingMark);
    QList<QAction *> actions;
    actions.reserve(items.size());
    for (const ThemedMenuItem &item : items)
        actions.append(addRow(item));
    addActions(actions);
}

// A submenu's action belongs to the submenu, so clear() would take it off the menu but leave the
// submenu alive as a child. Submenus of this menu are therefore deleted by hand first.
void ThemedMenu::clearRows()
{
    // A list of its own, because deleting a submenu also removes its action from this menu during
    // the loop.
    const QList<QAction *> old = actions();
    for (QAction *action : old) {
        QMenu *submenu = QMenu::menuInAction(action);
        if (submenu && submenu->parent() == this) {
            // A submenu on screen may still be handling an event, so its deletion waits for the
            // event loop.
            if (submenu->isVisible())
                submenu->deleteLater();
            else
                delete submenu;
        }
    }
    clear();
    m_rows.clear();
}

// Creates the action for one item and records the item under it. The caller adds the action to the
// menu.
QAction *ThemedMenu::addRow(const ThemedMenuItem &item)
{
    QAction *action = nullptr;
    switch (item.kind) {
    case ThemedMenuItem::Kind::separator:
        action = new QAction(this);
        action->setSeparator(true);
        // No entry in m_rows: paintRow and rowSize recognise a separator by its missing item.
        return action;
    case ThemedMenuItem::Kind::sectionHeader:
        action = new QAction(MenuActions::text(item.title), this);
        action->setEnabled(false);
        m_rows.insert(action, item);
        return action;
    case ThemedMenuItem::Kind::submenu: {
        // The submenu shares the highlight state, so one highlight serves the whole tree. Its
        // setItems comes back to addRow for the children, which builds deeper levels the same way.
        auto *submenu = new ThemedMenu(m_theme, m_highlightState, this);
        submenu->setItems(item.children, ThemedMenuMetrics::reservesLeadingMark(item.children));
        submenu->setTitle(MenuActions::text(item.title));
        // The row shows whether its submenu is open.
        connect(submenu, &QMenu::aboutToShow, this, [this] { update(); });
        connect(submenu, &QMenu::aboutToHide, this, [this] { update(); });
        action = submenu->menuAction();
        break;
    }
    case ThemedMenuItem::Kind::action:
        action = new QAction(MenuActions::text(item.title), this);
        // The item is looked up when the row is triggered, so an action whose row has been
        // replaced since then finds none and runs nothing.
        connect(action, &QAction::triggered, this, [this, action] {
            if (const ThemedMenuItem *row = itemOf(action))
                row->scheduleHandler();
        });
        break;
    }
    action->setEnabled(item.isEnabled);
    // With a reserved mark column an unchecked row is checkable as well. Triggering it toggles the
    // action's own check, but the painted checkmark follows the item.
    action->setCheckable(item.isChecked || m_reservesLeadingMark);
    action->setChecked(item.isChecked);
    if (item.systemImage && !item.projectColor)
        action->setIcon(MenuActions::icon(*item.systemImage, m_theme));
    // The submenu has already built its rows from the children, so the stored copy goes without
    // them.
    ThemedMenuItem row = item;
    row.children.clear();
    m_rows.insert(action, std::move(row));
    return action;
}

// Gives null for a null action too, which mouseMoveEvent relies on. The pointer leads into m_rows
// and holds until the rows change.
const ThemedMenuItem *ThemedMenu::itemOf(const QAction *action) const
{
    const auto found = m_rows.constFind(action);
    return found == m_rows.constEnd() ? nullptr : &found.value();
}

bool ThemedMenu::isOpenElsewhere(const QAction *action) const
{
    const QMenu *submenu = QMenu::menuInAction(action);
    return m_highlightState->submenuIsOpenElsewhere(action, submenu && submenu->isVisible());
}

ThemedMenuRowLook ThemedMenu::rowLook(const QAction *action) const
{
    const ThemedMenuItem *item = itemOf(action);
    if (!item)
        return {};
    const bool enabled = action->isEnabled();
    const bool openElsewhere = isOpenElsewhere(action);
    const bool highlighted = m_highlightState->isHighlighted(action, enabled, openElsewhere, activeAction() == action);
    return ThemedMenuRowLook::of(enabled, item->isDestructive, highlighted, openElsewhere);
}

// Laid out left to right whatever the menu's direction, so the result is the distance from the
// row's leading edge.
double ThemedMenu::titleOffset(const QAction *action) const
{
    const ThemedMenuItem *item = itemOf(action);
    if (!item)
        return 0;
    return ThemedMenuMetrics::rowLayout(*item, QSizeF(rowSize(action)), m_reservesLeadingMark, Qt::LeftToRight)
        .title.left();
}

QSize ThemedMenu::rowSize(const QAction *action) const
{
    const ThemedMenuItem *item = itemOf(action);
    if (!item)
        return {m_rowWidth, ThemedMenuMetrics::separatorHeight};
    const bool header = item->kind == ThemedMenuItem::Kind::sectionHeader;
    return {m_rowWidth, header ? m_headerHeight : m_rowHeight};
}

void ThemedMenu::paintPanel(QPainter &painter, const QRect &rect) const
{
    const ColorScheme scheme = m_theme.scheme();
    painter.save();
    painter.fillRect(rect, ThemedMenuRowLook::panelColor(m_theme, scheme));
    painter.setPen(ThemedMenuRowLook::panelBorderColor(scheme));
    painter.setBrush(Qt::NoBrush);
    // A pen one pixel wide is centred on its path. For a panel 200 wide the path runs from 0.5 to
    // 199.5, so the stroke fills the first and last pixel columns exactly.
    painter.drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

void ThemedMenu::paintRow(QPainter &painter, const QRect &rect, const QAction *action) const
{
    painter.save();
    // From here the row's top left corner is the origin, and the paint functions below need just a
    // size.
    painter.translate(rect.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setLayoutDirection(layoutDirection());
    const QSizeF size(rect.size());
    const ThemedMenuItem *item = itemOf(action);
    if (!item)
        paintSeparator(painter, size);
    else if (item->kind == ThemedMenuItem::Kind::sectionHeader)
        paintHeader(painter, size, *item);
    else
        paintItemRow(painter, size, action, *item);
    painter.restore();
}

void ThemedMenu::paintItemRow(QPainter &painter, const QSizeF &size, const QAction *action,
                              const ThemedMenuItem &item) const
{
    const ColorScheme scheme = m_theme.scheme();
    const ThemedMenuRowLook look = rowLook(action);
    // Painted first, so the text and symbols lie on top of it.
    if (look.background != ThemedMenuRowLook::Background::none) {
        QPainterPath shape;
        shape.addRoundedRect(ThemedMenuMetrics::highlightRect(size), ThemedMenuMetrics::highlightRadius,
                             ThemedMenuMetrics::highlightRadius);
        painter.fillPath(shape, look.backgroundColor(m_theme, scheme));
    }
    const QColor text = look.textColor(m_theme, scheme);
    // The layout decides which parts the row has. A dot needs the item's projectColor and an icon
    // its systemImage, as both are dereferenced below without a check.
    const ThemedMenuRowLayout layout =
        ThemedMenuMetrics::rowLayout(item, size, m_reservesLeadingMark, layoutDirection());
    if (layout.checkmark)
        SymbolIconPainter::paint(painter, *layout.checkmark, checkmarkSymbol, text);
    if (layout.projectDot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*item.projectColor);
        painter.drawEllipse(*layout.projectDot);
        if (look.background == ThemedMenuRowLook::Background::accent) {
            // Half the ring's width, so the stroke stays inside the dot: on a dot 8 wide the path
            // is 7 wide and its outer edge is 8 again.
            const double inset = dotRingWidth / 2;
            painter.setPen(QPen(ThemedMenuRowLook::projectDotRing(m_theme), dotRingWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(layout.projectDot->adjusted(inset, inset, -inset, -inset));
        }
    }
    if (layout.icon)
        SymbolIconPainter::paint(painter, *layout.icon, *item.systemImage, text);
    if (layout.chevron)
        SymbolIconPainter::paint(painter, *layout.chevron, isRightToLeft() ? mirroredChevronSymbol : chevronSymbol,
                                 text);
    painter.setFont(m_rowFont);
    painter.setPen(text);
    // visualAlignment turns left into right for a right-to-left menu and marks the result
    // absolute, so drawText does not flip it again. Without a mnemonic flag an ampersand in the
    // title is drawn as it stands.
    painter.drawText(layout.title,
                     int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter))
                         | Qt::TextSingleLine,
                     item.title);
}

void ThemedMenu::paintHeader(QPainter &painter, const QSizeF &size, const ThemedMenuItem &item) const
{
    painter.setFont(m_headerFont);
    painter.setPen(ThemedMenuRowLook::headerColor(m_theme.scheme()));
    painter.drawText(ThemedMenuMetrics::headerTitleRect(size, layoutDirection()),
                     int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter))
                         | Qt::TextSingleLine,
                     ThemedMenuMetrics::headerText(item.title));
}

void ThemedMenu::paintSeparator(QPainter &painter, const QSizeF &size) const
{
    // The line starts on a whole pixel, because antialiasing would smear it over two rows
    // otherwise. A height of 9 gives floor(4.5) = 4.
    const double inset = ThemedMenuMetrics::separatorInset;
    painter.fillRect(QRectF(inset, std::floor(size.height() / 2), size.width() - 2 * inset, 1),
                     ThemedMenuRowLook::separatorColor(m_theme.scheme()));
}

void ThemedMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    // Has to run first: it fills in styleObject with the menu itself, which is then replaced by
    // the action.
    QMenu::initStyleOption(option, action);
    // ThemedMenuStyle finds the row's item through its action.
    option->styleObject = const_cast<QAction *>(action);
}

// The hovered row is shared with the other menus of the tree. When the pointer has gone on to a
// submenu's row, a late leave or hide here must not clear that one.
bool ThemedMenu::ownsHoveredRow() const
{
    const auto *hovered = qobject_cast<const QAction *>(m_highlightState->hoveredRow());
    return hovered && m_rows.contains(hovered);
}

void ThemedMenu::mouseMoveEvent(QMouseEvent *event)
{
    // The state learns the new position before allowsHighlight is asked below.
    m_highlightState->pointerMoved(event->globalPosition());
    QAction *row = actionAt(event->position().toPoint());
    const ThemedMenuItem *item = itemOf(row);
    // row is dereferenced after item is known to be set; outside the rows and on separators item
    // is null.
    const bool hoverable = item && item->kind != ThemedMenuItem::Kind::sectionHeader && row->isEnabled()
                           && m_highlightState->allowsHighlight();
    m_highlightState->setHoveredRow(hoverable ? row : nullptr);
    QMenu::mouseMoveEvent(event);
}

void ThemedMenu::leaveEvent(QEvent *event)
{
    if (ownsHoveredRow())
        m_highlightState->setHoveredRow(nullptr);
    QMenu::leaveEvent(event);
}

void ThemedMenu::hideEvent(QHideEvent *event)
{
    // A menu can close with the pointer still over it, so the row is released here as well as on
    // leaving.
    if (ownsHoveredRow())
        m_highlightState->setHoveredRow(nullptr);
    QMenu::hideEvent(event);
}

void ThemedMenu::keyPressEvent(QKeyEvent *event)
{
    // Switched before QMenu moves its active action, so the repaint that follows already goes by
    // the keyboard.
    m_highlightState->useKeyboardSelection();
    QMenu::keyPressEvent(event);
}

ThemedMenu *makeThemedMenu(const QList<ThemedMenuItem> &items, const Theme &theme, bool reservesLeadingMark,
                           ThemedMenuPresentation presentation, QWidget *parent)
{
    // One state for the menu and its submenus, starting from where the pointer is now.
    auto state = std::make_shared<ThemedMenuHighlightState>(presentation, QPointF(QCursor::pos()));
    auto *menu = new ThemedMenu(theme, std::move(state), parent);
    menu->setItems(items, reservesLeadingMark);
    return menu;
}
