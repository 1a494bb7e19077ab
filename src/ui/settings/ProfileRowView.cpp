/*
 * Shows one profile as a row that swaps between a display page and a rename page. Data comes in
 * through setRow, which keeps a copy of the row and pushes it into widgets that were built once in
 * the constructor. User actions go the other way, straight to the shared ProfileSettingsModel by
 * profile id or as rename text, and the row switches pages only when setRow is called again.
 * Because a view can be handed a different profile at any time, its handlers read the stored row
 * or a copied id instead of fixing a profile at construction.
 */
#include "ProfileRowView.h"

#include "platform/LocalizedText.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/ThemedMenuButton.h"
#include "ui/theme/ThemedTextFieldStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>

namespace {

constexpr double markSide = 16;
constexpr double switchRadius = 6;
constexpr double menuSide = 18;

QHBoxLayout *rowLayout(QWidget *widget)
{
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    return layout;
}

} // namespace

ProfileRowView::ProfileRowView(ProfileSettingsModel &profiles, QWidget *parent) : QWidget(parent), m_profiles(profiles)
{
    auto *layout = rowLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    m_mark = new SymbolView(QStringLiteral("circle"), markSide, TextLevel::secondary, this);
    layout->addWidget(m_mark);
    m_modes = new QStackedWidget(this);
    // A stacked layout grows in both directions; the row keeps the height of its tallest mode.
    m_modes->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The order of these two calls is a contract with setRow: the display page gets index 0 and
    // the rename page index 1, and setRow selects them by number.
    m_modes->addWidget(makeDisplay());
    m_modes->addWidget(makeRename());
    layout->addWidget(m_modes, 1);
}

QWidget *ProfileRowView::makeDisplay()
{
    auto *display = new QWidget;
    auto *layout = rowLayout(display);
    m_name = new ThemedLabel(TextStyle::body, TextLevel::primary, display);
    // Profile names are shown as typed; with automatic format detection a name that looks like
    // markup would be rendered as rich text.
    m_name->setTextFormat(Qt::PlainText);
    layout->addWidget(m_name, 1);
    m_active = new ThemedLabel(localizedText(QStringLiteral("settings.profiles.active")), TextStyle::caption,
                               TextLevel::secondary, display);
    layout->addWidget(m_active);
    m_switch = new ThemedButton(localizedText(QStringLiteral("settings.profiles.switch")),
                                ThemedButtonStyle::plain(switchRadius), display);
    m_switch->setObjectName(QStringLiteral("profile.switch"));
    m_switch->setFont(themeFont(this, TextStyle::caption, FontWeight::medium));
    layout->addWidget(m_switch);
    m_menu = new ThemedMenuButton(QString(), ThemedButtonStyle::plain(switchRadius), display);
    m_menu->setSymbol(QStringLiteral("ellipsis.circle"));
    m_menu->setToolTip(localizedText(QStringLiteral("settings.profiles.menu")));
    // The symbol side plus room around it: 18 + 10 = 28 wide and 18 + 6 = 24 high.
    m_menu->setFixedSize(int(menuSide) + 10, int(menuSide) + 6);
    // The id is copied into the actions, so an action still concerns the profile its menu was
    // built for even if setRow gives this view another profile in between. Whether Delete is
    // enabled is read from the stored row when the items are built.
    m_menu->setItems([this] {
        const QUuid id = m_row.profile.id;
        return QList<ThemedMenuItem>{
            ThemedMenuItem::action(localizedText(QStringLiteral("settings.profiles.rename")),
                                   [this, id] { m_profiles.startRename(id); }),
            ThemedMenuItem::action(localizedText(QStringLiteral("common.delete")),
                                   [this, id] { m_profiles.requestDeletion(id); })
                .destructive()
                .enabled(m_row.canDelete),
        };
    });
    layout->addWidget(m_menu);
    // The id is read at the moment of the click, so this one connection serves whichever profile
    // the row holds then.
    connect(m_switch, &ThemedButton::clicked, this, [this] { m_profiles.switchTo(m_row.profile.id); });
    return display;
}

QWidget *ProfileRowView::makeRename()
{
    auto *rename = new QWidget;
    auto *layout = rowLayout(rename);
    m_field = new QLineEdit(rename);
    m_field->setObjectName(QStringLiteral("profile.renameField"));
    m_field->setAccessibleName(localizedText(QStringLiteral("settings.profiles.name")));
    m_field->setPlaceholderText(localizedText(QStringLiteral("settings.profiles.name")));
    ThemedTextFieldStyle::apply(m_field);
    // The filter sees the field's key events before the field does, which is how eventFilter can
    // claim Escape.
    m_field->installEventFilter(this);
    layout->addWidget(m_field, 1);
    m_save = new ThemedButton(localizedText(QStringLiteral("common.save")), ThemedButtonStyle::bordered(), rename);
    m_save->setObjectName(QStringLiteral("profile.save"));
    layout->addWidget(m_save);
    // textEdited fires for the user's edits but not for setText, so the text that setRow writes
    // into the field does not travel back to the model.
    connect(m_field, &QLineEdit::textEdited, &m_profiles, &ProfileSettingsModel::setRenameText);
    connect(m_field, &QLineEdit::returnPressed, &m_profiles, &ProfileSettingsModel::commitRename);
    connect(m_save, &ThemedButton::clicked, &m_profiles, &ProfileSettingsModel::commitRename);
    return rename;
}

// Binds the view to a profile. Both outcomes of each condition are written out, because the view
// may have shown a profile in another state before.
void ProfileRowView::setRow(const ProfileSettingsModel::Row &row)
{
    // Must come before applyAccent, which reads the active state from the stored row and not from
    // the argument.
    m_row = row;
    m_mark->setSymbol(row.isActive ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
    m_name->setText(row.profile.name);
    m_name->setWeight(row.isActive ? std::optional(FontWeight::semibold) : std::nullopt);
    m_active->setVisible(row.isActive);
    m_switch->setVisible(!row.isActive);
    m_switch->setEnabled(row.switchEnabled());
    // Every row's button reads "Switch": its name says which profile it switches to.
    AccessibleTexts::setName(
        m_switch, localizedText(QStringLiteral("settings.profiles.switch.accessibility"), {row.profile.name}));
    applyAccent();
    m_menu->setEnabled(row.menuEnabled());
    m_menu->setObjectName(row.menuIdentifier());
    m_menu->setAccessibleName(localizedText(QStringLiteral("settings.profiles.menu")) + QStringLiteral(": ")
                              + row.profile.name);
    m_modes->setCurrentIndex(row.isRenaming ? 1 : 0);
    // setText moves the cursor to the end and drops the selection, so the field is left alone
    // while it already matches the model. Typing in the middle of a name therefore keeps the
    // cursor in place when the change comes back through here.
    if (row.isRenaming && m_field->text() != m_profiles.renameText())
        m_field->setText(m_profiles.renameText());
}

// Recolours the mark and the Switch text from the current theme. An inactive row passes an invalid
// colour to the mark instead of the accent. The button's palette is copied, changed in one role
// and set again, so its other colours stay.
void ProfileRowView::applyAccent()
{
    const Theme theme = themeOf(this);
    const QColor accent = theme.readableAccent(theme.scheme());
    m_mark->setColor(m_row.isActive ? accent : QColor());
    QPalette palette = m_switch->palette();
    palette.setColor(QPalette::ButtonText, accent);
    m_switch->setPalette(palette);
}

bool ProfileRowView::event(QEvent *event)
{
    // The row may be built before it reaches its window, and the accent can change while it shows.
    if (event->type() == themeChangeEvent())
        applyAccent();
    return QWidget::event(event);
}

void ProfileRowView::focusRenameField()
{
    m_field->setFocus(Qt::OtherFocusReason);
    m_field->selectAll();
}

bool ProfileRowView::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends ShortcutOverride ahead of KeyPress. Accepting the first claims Escape for the
    // field, so a shortcut on the same key does not take it; the KeyPress that follows then
    // cancels the rename, once per press. Escape with a modifier such as Shift falls through to
    // the field.
    if (watched == m_field && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Escape ends rename mode here and goes no further (the window stays
            // open).
            if (event->type() == QEvent::KeyPress)
                m_profiles.cancelRename();
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
