// The tray: the ring in its states on a panel strip (at its own size and enlarged), and the tray
// menu without a timer and with a running timer and favourites open.
#include "PopupStage.h"
#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "platform/store/Record.h"
#include "platform/store/StoreContext.h"
#include "time/DayKey.h"
#include "tray/MenuBarRing.h"
#include "tray/StatusMenu.h"
#include "ui/tray/TrayMenu.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>

namespace {

// Draws rings on a painted strip and opens the tray menu on a PopupStage. The ring screenshot
// builds its RingState list up front and paints it directly. The menu screenshots go through
// trayMenu, whose stored callback builds the items from the model only when it runs, so changes
// made to the model after trayMenu returns still show. The screenshot that makes such changes
// registers a teardown that undoes them.
struct RingState {
    QString label;
    MenuBarRing ring;
};

// Each ring on a strip in the panel colours of the scheme, then four times enlarged below it.
class RingStrip : public QWidget
{
public:
    // Together with the window height this limits the ring size. The label ends at 70 + 4 *
    // iconSize, so an icon larger than 25 would push it past the 170-pixel window, and one larger
    // than 27 would spill out of its column.
    static constexpr int column = 110;
    static constexpr int enlarged = 4;

    RingStrip(QList<RingState> states, bool dark) : m_states(std::move(states)), m_dark(dark)
    {
        // One column for each state: five states give a strip 550 pixels wide.
        resize(column * int(m_states.size()), 170);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor panel = m_dark ? QColor(0x24, 0x24, 0x27) : QColor(0xf2, 0xf2, 0xf4);
        const QColor text = m_dark ? QColor(0xe6, 0xe6, 0xe9) : QColor(0x2b, 0x2b, 0x30);
        painter.fillRect(rect(), m_dark ? QColor(0x18, 0x18, 0x1b) : Qt::white);
        painter.fillRect(QRect(0, 0, width(), 30), panel);
        // Rings are rendered at the screen's pixel ratio and drawn into rectangles in logical
        // pixels, which keeps them sharp on high-density screens.
        const double scale = devicePixelRatioF();
        for (int i = 0; i < m_states.size(); ++i) {
            const int x = i * column;
            const int side = int(MenuBarRing::iconSize);
            QImage icon = m_states[i].ring.render(scale);
            painter.drawImage(QRect(x + (column - side) / 2, 4, side, side), icon);
            const int big = side * enlarged;
            // Rendered afresh at four times the scale, not stretched from the small image, so the
            // enlarged ring shows real detail.
            painter.drawImage(QRect(x + (column - big) / 2, 40, big, big), m_states[i].ring.render(scale * enlarged));
            painter.setPen(text);
            painter.drawText(QRect(x, 40 + big + 6, column, 24), Qt::AlignCenter, m_states[i].label);
        }
    }

private:
    QList<RingState> m_states;
    bool m_dark;
};

MenuBarRing ring(double progress, bool running, const QColor &color)
{
    MenuBarRing ring;
    ring.progress = progress;
    ring.running = running;
    ring.color = color;
    // A running ring gets its own dot size; otherwise the dot keeps the resting size.
    ring.dotDiameter = running ? 6.2 : MenuBarRing::restingDotDiameter;
    return ring;
}

// Gives each listed handler an empty function, so the menu can be built without the application
// behind it. A handler added to StatusMenuActions stays unset here until it joins the list.
StatusMenuActions allActions()
{
    StatusMenuActions actions;
    // The braced list compiles only while all these members have the same type.
    for (auto *action :
         {&actions.openMainWindow, &actions.quickEntry, &actions.dayPanel, &actions.openProjects,
          &actions.openStatistics, &actions.openSettings, &actions.checkForUpdates, &actions.about, &actions.quit})
        *action = [] {};
    return actions;
}

// A stage with the tray menu open at its top left, and a submenu titled `submenu` open beside it.
std::unique_ptr<QWidget> trayMenu(ScreenshotScene &scene, const QString &submenu)
{
    auto stage = std::make_unique<PopupStage>(QSize(620, 520));
    PopupStage *shown = stage.get();
    AppModel &model = scene.model;
    const Theme theme = scene.theme;
    // The model is captured by reference and must outlive the callback, while the theme is copied
    // as it stands now.
    scene.interact = [shown, &model, theme, submenu] {
        // Parented to the stage, so it is deleted along with it.
        auto *menu = new QMenu(shown);
        fillTrayMenu(*menu, statusMenuItems(model, allActions(), false), theme);
        menu->popup(shown->mapToGlobal(QPoint(16, 16)));
        QApplication::processEvents();
        for (QAction *action : menu->actions()) {
            // Compares the displayed text, so the caller must pass the title in the language the
            // menu is shown in.
            if (action->menu() && action->text() == submenu) {
                menu->setActiveAction(action);
                // Popped up explicitly at the top right corner of its row, which places it beside
                // the menu.
                action->menu()->popup(menu->mapToGlobal(menu->actionGeometry(action).topRight()));
                QApplication::processEvents();
            }
        }
        shown->capturePopups();
    };
    return stage;
}

} // namespace

TICKWELL_SCREENSHOT(tray, ring_states)
{
    const bool dark = scene.variant == ScreenshotScene::Variant::dark;
    const QColor accent = scene.theme.accent;
    // White or black to stand out against the dark or light panel that RingStrip paints.
    const QColor monochrome = dark ? QColor(Qt::white) : QColor(Qt::black);
    return std::make_unique<RingStrip>(QList<RingState>{{QStringLiteral("idle"), ring(0, false, accent)},
                                                        {QStringLiteral("running"), ring(0.3, true, accent)},
                                                        {QStringLiteral("0.5"), ring(0.5, false, accent)},
                                                        {QStringLiteral("1.25"), ring(1.25, false, accent)},
                                                        {QStringLiteral("monochrome"), ring(0.5, true, monochrome)}},
                                       dark);
}

TICKWELL_SCREENSHOT(tray, menu)
{
    return trayMenu(scene, {});
}

TICKWELL_SCREENSHOT(tray, menu_running_favorites)
{
    // The title comes from the same localisation lookup the application uses, not from a fixed
    // English word.
    auto stage = trayMenu(scene, localizedText(QStringLiteral("menu_bar.favorites")));
    auto *changes = new ScreenshotSceneChanges(*stage);
    AppModel &model = scene.model;
    QList<QPair<QUuid, QUuid>> favorites;
    for (const auto &project : model.caches().projects()) {
        const auto tasks = project->tasks();
        // Takes the first task of each project that has any, up to three pairs. The emptiness
        // check must come before front().
        if (!tasks.empty() && favorites.size() < 3)
            favorites.append({project->id(), tasks.front()->id()});
    }
    for (const auto &[project, task] : favorites)
        model.toggleFavorite(project, task);
    // Started 95 minutes before the model's own clock, so the timer stands at 1 h 35 min when that
    // clock has not moved.
    auto running = StoredEntry::initRunning(QUuid::createUuid(), dayKey(model.now()), model.now().addSecs(-95 * 60));
    // Without any projects the entry simply runs unassigned.
    if (!model.caches().projects().empty())
        running->setProject(model.caches().projects().back());
    model.store().context().insert(running);
    (void)model.save();
    // Keeps its own copies of the entry and the pairs, since it runs after this body has returned.
    // Toggling the same pairs a second time reverses the first toggle.
    changes->onTeardown([&model, running, favorites] {
        // The entry may already have been deleted by then, and is not deleted twice.
        if (!running->isDeleted())
            model.store().context().deleteRecord(running);
        (void)model.save();
        for (const auto &[project, task] : favorites)
            model.toggleFavorite(project, task);
    });
    return stage;
}
