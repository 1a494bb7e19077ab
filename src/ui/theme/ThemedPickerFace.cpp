/*
 * Shows the current choice on a closed picker and lays the menu of choices over it when opened.
 * setChoices stores the options and the selection, from which size, label, menu and accessible
 * value are derived. Mouse, keyboard and screen reader actions meet in open(), which builds a new
 * menu for each opening and watches it through eventFilter. When an event is about to choose a
 * row, the face takes over that selection first; the menu's handler emits chosen afterwards.
 */
#include "ThemedPickerFace.h"

#include "ReadOnlyAccessibleText.h"
#include "SymbolIconPainter.h"
#include "ThemeFonts.h"
#include "ThemeRoot.h"
#include "ThemedContextMenu.h"
#include "ThemedMenu.h"
#include "theme/SemanticColors.h"
#include "theme/ThemedMenuMetrics.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <cmath>
#include <utility>

namespace {

constexpr double cornerRadius = 8;
constexpr double labelInset = 10;
constexpr double chevronSide = 10;
constexpr double chevronGap = 6;
constexpr double trailingInset = 8;
constexpr double verticalPadding = 5;
const QString chevronSymbol = QStringLiteral("chevron.down");

bool opensMenu(const QKeyEvent &event)
{
    // Keypad keys carry KeypadModifier, so it is masked out; otherwise the keypad's Enter would
    // not compare equal to NoModifier. Alt+Down opens the menu, plain Down and Shift+Space do not.
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    if (modifiers == Qt::AltModifier)
        return key == Qt::Key_Down;
    return modifiers == Qt::NoModifier
           && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4);
}

// What screen readers announce for a pop-up choice: a combo box named by what it chooses (the
// picker's title, else the name its owner was given) whose value, the current choice, is also its
// read-only text: the Linux bridge passes a text on where it drops a value that is only words, and
// a screen reader reads a combo box without a list of choices by its text. The title also labels
// it through the title's buddy relation.
class ThemedPickerFaceAccessible : public QAccessibleWidget, public ReadOnlyAccessibleText
{
public:
    explicit ThemedPickerFaceAccessible(ThemedPickerFace *face) : QAccessibleWidget(face, QAccessible::ComboBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the text interface comes before the conversion to void *, because with two
        // base classes the text part can sit at another address than the object.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    using ReadOnlyAccessibleText::text;
    QString text(QAccessible::Text type) const override
    {
        switch (type) {
        case QAccessible::Name:
            // Never nameless, also where nothing says what it chooses.
            return purpose().isEmpty() ? face()->currentLabel() : purpose();
        case QAccessible::Value:
            return face()->currentLabel();
        case QAccessible::Description:
            return QString();
        default:
            return QAccessibleWidget::text(type);
        }
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name == showMenuAction() || name == pressAction())
            face()->openFromKeyboard();
        else
            QAccessibleWidget::doAction(name);
    }

protected:
    QString readOnlyText() const override { return face()->currentLabel(); }

private:
    ThemedPickerFace *face() const { return static_cast<ThemedPickerFace *>(widget()); }
    // What the choice is for: the picker's title, else the name its owner was given.
    QString purpose() const
    {
        if (!face()->accessibleName().isEmpty())
            return face()->accessibleName();
        return face()->parentWidget() ? face()->parentWidget()->accessibleName() : QString();
    }
};

QAccessibleInterface *faceAccessible(const QString &className, QObject *object)
{
    // Qt tries the class names up the object's inheritance chain, so subclasses of the face are
    // matched too; null lets the search go on.
    if (className == QLatin1String("ThemedPickerFace") && object && object->isWidgetType())
        return new ThemedPickerFaceAccessible(static_cast<ThemedPickerFace *>(object));
    return nullptr;
}

} // namespace

ThemedPickerFace::ThemedPickerFace(QWidget *parent) : ThemedButton(ThemedButtonStyle::plain(cornerRadius), parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(faceAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ThemedPickerFace::setChoices(const ThemedPickerOptions &options, const QVariant &selection)
{
    if (options == m_options && selection == m_selection)
        return;
    // Must be compared before m_options is overwritten. Of the choices only the labels enter
    // sizeHint, so a new selection alone needs a repaint but no new layout.
    const bool labelsChanged = options.labels() != m_options.labels();
    m_options = options;
    m_selection = selection;
    if (labelsChanged)
        updateGeometry();
    update();
    QAccessibleValueChangeEvent event(this, currentLabel());
    QAccessible::updateAccessibility(&event);
}

QFont ThemedPickerFace::labelFont() const
{
    // The menu's row font, so the label and the row laid over it match.
    return ThemeFonts::toQFont(ThemedMenuMetrics::rowFont(themeOf(this)));
}

double ThemedPickerFace::labelStart() const
{
    return isRightToLeft() ? width() - labelInset : labelInset;
}

QSize ThemedPickerFace::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // As wide as the longest choice, so the face keeps its size whichever is chosen.
    double longest = 0;
    for (const QString &label : m_options.labels())
        longest = std::max(longest, metrics.horizontalAdvance(label));
    // A longest label of 61.3 px gives 10 + 62 + 6 + 10 + 8 = 96. Rounding up keeps the label from
    // losing a fraction of a pixel.
    const double width = labelInset + std::ceil(longest) + chevronGap + chevronSide + trailingInset;
    return {int(std::ceil(width)), int(std::ceil(metrics.height() + 2 * verticalPadding))};
}

QSize ThemedPickerFace::minimumSizeHint() const
{
    return sizeHint();
}

QRectF ThemedPickerFace::focusRingRect() const
{
    return QRectF(rect()).adjusted(1, 1, -1, -1);
}

QColor ThemedPickerFace::focusRingFill(const Theme &theme, const ThemedButtonLook &) const
{
    // Must be the colour paintFace fills the well with, since the ring lies on the well.
    return theme.fieldBackground(theme.scheme());
}

void ThemedPickerFace::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const SemanticColors &colors = SemanticColors::of(scheme);
    // Half a pixel in, the 1 px pen covers whole pixels along the widget's edge instead of being
    // cut off by it.
    const QRectF well = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(well, cornerRadius, cornerRadius);
    painter.fillPath(shape, theme.fieldBackground(scheme));
    painter.setPen(QPen(theme.fieldBorder(scheme), 1));
    painter.drawPath(shape);

    const bool rightToLeft = isRightToLeft();
    const double chevronLeft = rightToLeft ? trailingInset : width() - trailingInset - chevronSide;
    SymbolIconPainter::paint(painter, QRectF(chevronLeft, (height() - chevronSide) / 2, chevronSide, chevronSide),
                             chevronSymbol, colors.secondaryLabel);
    // In a face 96 wide the label gets 62: from 10 to 72, or mirrored from 24 to 86 with the
    // chevron at 8 to 18. The lower bound keeps a very narrow face from getting a negative width.
    const double labelWidth = std::max(0.0, width() - labelInset - chevronGap - chevronSide - trailingInset);
    const QRectF label(rightToLeft ? labelStart() - labelWidth : labelStart(), 0, labelWidth, height());
    painter.setFont(labelFont());
    painter.setPen(colors.label);
    painter.drawText(label, int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)),
                     currentLabel());
}

void ThemedPickerFace::openFromKeyboard()
{
    open(ThemedMenuPresentation::keyboard);
}

void ThemedPickerFace::open(ThemedMenuPresentation presentation)
{
    // Screen reader actions come here without passing through Qt's input events, so the enabled
    // state has to be checked here as well.
    if (m_menu || m_options.isEmpty() || !isEnabled())
        return;
    // The handler holds a guarded pointer, so a row chosen after the face is destroyed emits
    // nothing.
    QPointer<ThemedPickerFace> face(this);
    ThemedMenu *menu = makeThemedMenu(m_options.menuItems(m_selection,
                                                          [face](int index) {
                                                              if (face)
                                                                  emit face->chosen(index);
                                                          }),
                                      themeOf(this), true, presentation, window());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setLayoutDirection(layoutDirection());
    m_menu = menu;
    // Clears a press left over from an earlier menu, which could otherwise pair with a release in
    // this one.
    m_pressedInMenu = false;
    // The menu closes, and the focus comes back here, before the chosen row's handler runs.
    menu->installEventFilter(this);
    // Cleared at hiding, not at the later deletion, so the face can open again at once and the
    // filter ignores the closing menu.
    connect(menu, &QMenu::aboutToHide, this, [this] { m_menu = nullptr; });
    const int index = selectedIndex();
    // Options and menu actions are matched by position. A negative index gives no checked row, and
    // menuPosition then uses the first.
    QAction *checked = index >= 0 ? menu->actions().value(index) : nullptr;
    popUpMenu(*menu, menuPosition(*menu, checked), presentation, checked, this);
}

QPoint ThemedPickerFace::menuPosition(const ThemedMenu &menu, QAction *checked) const
{
    // The checked row (else the first) lies centred over the face. QMenu places the row it is
    // given at the position plus the panel's top inset: the first row's offset.
    QAction *reference = checked ? checked : menu.actions().value(0);
    const QRect row = menu.actionGeometry(reference);
    // For a face 30 high, rows 24 high and a first row at 5, top is 3 - 5 = -2; QMenu then brings
    // the reference row to 3.
    const int top = (height() - row.height()) / 2 - menu.actionGeometry(menu.actions().value(0)).y();
    const double titleStart = row.x() + menu.titleOffset(reference);
    if (!isRightToLeft())
        return mapToGlobal(QPoint(int(std::round(labelStart() - titleStart)), top));
    // Mirrored: the row's title ends where the label ends.
    return mapToGlobal(QPoint(int(std::round(labelStart() - (menu.sizeHint().width() - titleStart))), top));
}

void ThemedPickerFace::mousePressEvent(QMouseEvent *event)
{
    // Opens on the press, not on the click. mouseReleaseEvent swallows the matching release, so
    // ThemedButton's press and release handlers see neither.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        open(ThemedMenuPresentation::pointer);
        return;
    }
    ThemedButton::mousePressEvent(event);
}

void ThemedPickerFace::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    ThemedButton::mouseReleaseEvent(event);
}

bool ThemedPickerFace::eventFilter(QObject *watched, QEvent *event)
{
    // Updates the selection ahead of the menu's own handling. The event is not consumed here, so
    // the menu can still act on it. Choosing the current row changes nothing, as setChoices
    // returns early.
    if (watched == m_menu) {
        if (const auto index = rowChosenBy(*event))
            setChoices(m_options, m_options.options().at(*index).value);
    }
    return ThemedButton::eventFilter(watched, event);
}

// Has to agree with QMenu on what activates a row: one accepted here that the menu does not
// trigger would change the face without chosen being emitted. Needs a non-null m_menu, which
// eventFilter ensures.
std::optional<int> ThemedPickerFace::rowChosenBy(const QEvent &event)
{
    QAction *row = nullptr;
    switch (event.type()) {
    case QEvent::MouseButtonPress: {
        const auto &press = static_cast<const QMouseEvent &>(event);
        m_pressedInMenu = press.button() == Qt::LeftButton && m_menu->rect().contains(press.position().toPoint());
        return std::nullopt;
    }
    case QEvent::MouseButtonRelease: {
        // As the menu itself: a release chooses the row under it after a press inside the menu.
        const auto &release = static_cast<const QMouseEvent &>(event);
        // Reads and clears the flag in one step, so a press serves at most one release, whether or
        // not that release chooses a row.
        const bool pressed = std::exchange(m_pressedInMenu, false);
        if (!pressed || release.button() != Qt::LeftButton)
            return std::nullopt;
        row = m_menu->actionAt(release.position().toPoint());
        if (row != m_menu->activeAction())
            return std::nullopt;
        break;
    }
    case QEvent::KeyPress: {
        const auto &key = static_cast<const QKeyEvent &>(event);
        const bool space = key.key() == Qt::Key_Space
                           && m_menu->style()->styleHint(QStyle::SH_Menu_SpaceActivatesItem, nullptr, m_menu);
        if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter && !space)
            return std::nullopt;
        row = m_menu->activeAction();
        break;
    }
    default:
        return std::nullopt;
    }
    if (!row || !row->isEnabled() || row->isSeparator() || QMenu::menuInAction(row))
        return std::nullopt;
    const qsizetype index = m_menu->actions().indexOf(row);
    // The row's position doubles as the option index, so this bound protects the at() call in
    // eventFilter.
    if (index < 0 || index >= m_options.options().size())
        return std::nullopt;
    return int(index);
}

void ThemedPickerFace::keyPressEvent(QKeyEvent *event)
{
    if (opensMenu(*event) && !event->isAutoRepeat()) {
        event->accept();
        openFromKeyboard();
        return;
    }
    ThemedButton::keyPressEvent(event);
}
