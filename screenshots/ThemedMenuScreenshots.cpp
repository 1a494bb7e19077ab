// Context menus and a menu button: waiting for the pointer, with the keyboard on a destructive
// row, checked rows with project dots under headers, a submenu open beside its row, the native
// theme's plain menu.

#include "PopupStage.h"
#include "ScreenshotRegistry.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoredProject.h"
#include "text/ColorHelpers.h"
#include "ui/theme/ThemedContextMenu.h"
#include "ui/theme/ThemedMenu.h"
#include "ui/theme/ThemedMenuButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Opens themed menus over a PopupStage and has the stage capture them. The menu bodies choose
// rows, a presentation and an optional step, then pass them to menuState, which returns the stage
// and stores a callback in scene.interact. The menu is created only when that callback runs: it
// pops up, the step highlights a row or moves the pointer, pending events are processed and the
// popups are captured. Rows are found again by their title, so the titles built here and those
// looked up must agree. The menu button follows the same course but opens its own menu.
const QPoint menuOrigin(20, 16);

// Returns up to count rows in cache order, fewer if the model has fewer projects. The actions do
// nothing, as no row is ever triggered.
QList<ThemedMenuItem> projectRows(AppModel &model, int count)
{
    QList<ThemedMenuItem> rows;
    for (const auto &project : model.caches().projects()) {
        if (rows.size() == count)
            break;
        // A project without a stored colour gets the default derived from its name.
        const QString hex = project->colorHex().value_or(defaultProjectColorHex(project->name()));
        // Text that cannot be read as a colour falls back to grey. The checked argument is
        // evaluated before the append, when the list is still empty for the first project, so that
        // row alone is checked.
        rows.append(ThemedMenuItem::action(project->name(), [] {})
                        .withProjectColor(colorFromHex(hex).value_or(QColor(Qt::gray)))
                        .checked(rows.isEmpty()));
    }
    return rows;
}

// The screenshots look up "Delete", "Move to Project" and "Duplicate" by exact text, so renaming
// one of these rows means changing its lookup too.
QList<ThemedMenuItem> entryRows(AppModel &model)
{
    return {
        ThemedMenuItem::sectionHeader(QStringLiteral("Design review")),
        ThemedMenuItem::action(QStringLiteral("Edit…"), [] {}).withImage(QStringLiteral("pencil")),
        ThemedMenuItem::action(QStringLiteral("Duplicate"), [] {}).withImage(QStringLiteral("square.on.square")),
        ThemedMenuItem::action(QStringLiteral("Continue"), [] {})
            .withImage(QStringLiteral("play.circle"))
            .enabled(false),
        ThemedMenuItem::separator(),
        ThemedMenuItem::submenu(QStringLiteral("Move to Project"), projectRows(model, 5))
            .withImage(QStringLiteral("folder")),
        ThemedMenuItem::separator(),
        ThemedMenuItem::action(QStringLiteral("Delete"), [] {}).withImage(QStringLiteral("trash")).destructive(),
    };
}

// Takes a position in the menu's own coordinates and maps it for the global one. sendEvent
// delivers at once and does not take ownership, so the event can live on the stack.
void sendMove(QMenu &menu, const QPoint &position)
{
    QMouseEvent move(QEvent::MouseMove, position, menu.mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&menu, &move);
}

// A stage with a menu of `items` popped up near its top left corner in the presentation.
std::unique_ptr<QWidget> menuState(ScreenshotScene &scene, QList<ThemedMenuItem> items,
                                   ThemedMenuPresentation presentation, bool reservesLeadingMark,
                                   std::function<void(QMenu &)> interact, QSize size = {420, 330})
{
    auto stage = std::make_unique<PopupStage>(size);
    PopupStage *shown = stage.get();
    // A copy taken now, so changes to scene.theme must come before the call to menuState.
    const Theme theme = scene.theme;
    scene.interact = [=] {
        QMenu *menu = makeContextMenu(items, theme, presentation, shown, reservesLeadingMark);
        popUpMenu(*menu, shown->mapToGlobal(menuOrigin), presentation);
        if (interact)
            interact(*menu);
        // Lets pending show and paint events through, so the capture sees the menu after the step
        // has taken effect.
        QApplication::processEvents();
        shown->capturePopups();
    };
    return stage;
}

// Returns the first action with exactly this text, or null if there is none. It does not search
// submenus.
QAction *rowTitled(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

} // namespace

TICKWELL_SCREENSHOT(menu, context_waiting)
{
    return menuState(scene, entryRows(scene.model), ThemedMenuPresentation::pointer, false, {});
}

TICKWELL_SCREENSHOT(menu, keyboard_destructive)
{
    return menuState(scene, entryRows(scene.model), ThemedMenuPresentation::keyboard, false,
                     [](QMenu &menu) { menu.setActiveAction(rowTitled(menu, QStringLiteral("Delete"))); });
}

// One list of up to six projects is split under two headers: with six, two go under "Recent" and
// four under "All projects". With two or fewer, the second part is empty.
TICKWELL_SCREENSHOT(menu, checked_projects)
{
    QList<ThemedMenuItem> rows{ThemedMenuItem::sectionHeader(QStringLiteral("Recent"))};
    const QList<ThemedMenuItem> projects = projectRows(scene.model, 6);
    rows.append(projects.mid(0, 2));
    rows.append(ThemedMenuItem::sectionHeader(QStringLiteral("All projects")));
    rows.append(projects.mid(2));
    rows.append(ThemedMenuItem::separator());
    rows.append(ThemedMenuItem::action(QStringLiteral("No Project"), [] {}));
    // The second project, so the highlight falls on a different row from the check mark, which is
    // on the first. value() returns a default item instead of failing when there is no second
    // project.
    const QString highlighted = projects.value(1).title;
    return menuState(scene, rows, ThemedMenuPresentation::keyboard, true,
                     [highlighted](QMenu &menu) { menu.setActiveAction(rowTitled(menu, highlighted)); });
}

TICKWELL_SCREENSHOT(menu, submenu_open)
{
    return menuState(scene, entryRows(scene.model), ThemedMenuPresentation::pointer, false, [](QMenu &menu) {
        QAction *move = rowTitled(menu, QStringLiteral("Move to Project"));
        // The pointer reaches the parent row before the row is made active, and events are
        // processed before the submenu's geometry is read for the second move.
        sendMove(menu, menu.actionGeometry(move).center());
        menu.setActiveAction(move);
        QMenu *submenu = QMenu::menuInAction(move);
        QApplication::processEvents();
        // The pointer in the submenu, on its second row: the parent row shows it is open there.
        if (submenu && submenu->actions().size() > 1)
            sendMove(*submenu, submenu->actionGeometry(submenu->actions()[1]).center());
    });
}

TICKWELL_SCREENSHOT(menu, native)
{
    // Set before menuState copies the theme; afterwards it would not reach the menu.
    scene.theme.native = true;
    return menuState(scene, entryRows(scene.model), ThemedMenuPresentation::keyboard, false,
                     [](QMenu &menu) { menu.setActiveAction(rowTitled(menu, QStringLiteral("Duplicate"))); });
}

TICKWELL_SCREENSHOT(menu_button, open)
{
    auto stage = std::make_unique<PopupStage>(QSize(300, 230));
    auto *layout = new QVBoxLayout(stage.get());
    layout->setContentsMargins(20, 16, 20, 16);
    auto *button = new ThemedMenuButton(QStringLiteral("Sort by"), ThemedButtonStyle::bordered());
    button->setSymbol(QStringLiteral("chevron.down"));
    // The button takes a function that returns the rows, not the rows themselves.
    button->setItems([] {
        return QList<ThemedMenuItem>{
            ThemedMenuItem::action(QStringLiteral("Start Time"), [] {}).withImage(QStringLiteral("clock")),
            ThemedMenuItem::action(QStringLiteral("Project"), [] {}).withImage(QStringLiteral("folder")),
            ThemedMenuItem::action(QStringLiteral("Duration"), [] {}).withImage(QStringLiteral("timer")),
        };
    });
    layout->addWidget(button, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch();
    PopupStage *shown = stage.get();
    scene.interact = [shown, button] {
        // The Tab reason marks the focus as coming from the keyboard, in keeping with the way the
        // menu is opened next.
        button->setFocus(Qt::TabFocusReason);
        button->openFromKeyboard();
        QApplication::processEvents();
        shown->capturePopups();
    };
    return stage;
}
