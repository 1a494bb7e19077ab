#include "../TrayTestScene.h"
#include "MenuTesting.h"
#include "RealInput.h"
#include "RecordingEntryEditorHost.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"
#include "XServerProbe.h"
#include "platform/LocalizedText.h"
#include "text/UuidText.h"
#include "ui/day/MenuContentView.h"
#include "ui/editor/EntryEditorWindow.h"
#include "ui/editor/EntryRowView.h"
#include "ui/tray/DayViewPanel.h"

#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWindow>

namespace {

using RealInput::clickAt;
using RealInput::press;

// The day panel with the real day content over a day with one entry, and an update check that
// counts its runs.
struct PanelContentScene : TrayTestScene {
    PanelContentScene()
    {
        auto project = f.project(QStringLiteral("Acme"));
        entry = f.entry(local(9), 3600, project, f.task(QStringLiteral("Build"), project));
        f.commit();
        f.model.reloadFromStore();
        f.model.selectDay(local(0));
    }

    MenuContentView *content() const { return qobject_cast<MenuContentView *>(panel.content()); }

    std::shared_ptr<StoredEntry> entry;
    RecordingEntryEditorHost editorHost;
    int updateChecks = 0;
    DayViewPanel panel{f.model, themes, [this](AppModel &model) {
                           ContentViewServices services;
                           services.environment.offersUpdateCheck = true;
                           services.editorHost = &editorHost;
                           services.checkForUpdates = [this] { ++updateChecks; };
                           return new MenuContentView(model, ContentPresentation::dayPanel, std::move(services));
                       }};
};

enum class Opener { moreButton, entryRow };
// What the chosen row does.
enum class RowWork { updateCheck, editor, deleteQuestion };

} // namespace

Q_DECLARE_METATYPE(Opener)
Q_DECLARE_METATYPE(RowWork)

// The menus of the day panel's content on a desktop with a window manager, opened and chosen from
// with real clicks: the menus are the panel's own, so the panel stays while they are open and
// after a row was chosen, and the chosen row does its work.
class DayViewPanelMenusTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_windowManager = std::make_unique<WindowManagerProcess>();
        QVERIFY(m_windowManager->isFraming());
    }

    void chosenRowKeepsThePanel_data()
    {
        QTest::addColumn<Opener>("opener");
        QTest::addColumn<QString>("row");
        QTest::addColumn<RowWork>("work");
        QTest::newRow("more menu, check for updates")
            << Opener::moreButton << localizedText(QStringLiteral("commands.check_for_updates"))
            << RowWork::updateCheck;
        QTest::newRow("entry menu, edit")
            << Opener::entryRow << localizedText(QStringLiteral("entry.action.edit")) << RowWork::editor;
        QTest::newRow("entry menu, delete")
            << Opener::entryRow << localizedText(QStringLiteral("entry.action.delete")) << RowWork::deleteQuestion;
    }

    void chosenRowKeepsThePanel()
    {
        QFETCH(Opener, opener);
        QFETCH(QString, row);
        QFETCH(RowWork, work);
        PanelContentScene scene;
        XServerProbe server;
        scene.panel.showFor(std::nullopt);
        QTRY_VERIFY(scene.content());
        QTRY_COMPARE(QGuiApplication::focusWindow(), scene.panel.windowHandle());
        QVERIFY(server.waitForFocus(quint32(scene.panel.winId())));
        const auto panelStays = [&] { return scene.f.model.isDayViewPopoverVisible() && scene.panel.isVisible(); };

        for (int round = 0; round < 2; ++round) {
            QWidget *target = opener == Opener::moreButton
                                  ? scene.content()->findChild<QWidget *>(QStringLiteral("toolbar.menu"))
                                  : scene.content()->findChild<EntryRowView *>(QStringLiteral("entry.row.")
                                                                               + uuidUpper(scene.entry->id()));
            QVERIFY(target);
            QVERIFY(clickAt(target->mapToGlobal(target->rect().center()), opener == Opener::moreButton ? 1 : 3));
            QTRY_VERIFY(MenuTesting::openMenu());
            QMenu *menu = MenuTesting::openMenu();
            // The menu holds the keyboard; the panel stays once what could hide it has arrived.
            QVERIFY(server.catchUp());
            QTest::qWait(300);
            QVERIFY(panelStays());
            QVERIFY(menu->isVisible());

            QAction *chosen = MenuTesting::rowTitled(menu->actions(), row);
            QVERIFY(chosen);
            QVERIFY(clickAt(menu->mapToGlobal(menu->actionGeometry(chosen).center())));
            QTRY_VERIFY(!MenuTesting::openMenu());

            // The row did its work: the update check ran, the editor or the delete question shows.
            QPointer<QWidget> opened;
            switch (work) {
            case RowWork::updateCheck:
                QTRY_COMPARE(scene.updateChecks, round + 1);
                break;
            case RowWork::editor:
                QTRY_VERIFY(qobject_cast<EntryEditorWindow *>(scene.content()->currentDialog()));
                opened = scene.content()->currentDialog();
                break;
            case RowWork::deleteQuestion:
                QTRY_VERIFY(scene.panel.findChild<QMessageBox *>());
                opened = scene.panel.findChild<QMessageBox *>();
                break;
            }
            if (opened)
                QTRY_VERIFY(opened->isVisible());
            QVERIFY(server.catchUp());
            QTest::qWait(300);
            QVERIFY(panelStays());

            // Escape answers what the row opened; the focus comes back to the panel.
            if (opened) {
                QTRY_COMPARE(QGuiApplication::focusWindow(), opened->windowHandle());
                QVERIFY(press("Escape"));
                QTRY_VERIFY(!opened || !opened->isVisible());
            }
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.panel.windowHandle());
            QVERIFY(server.waitForFocus(quint32(scene.panel.winId())));
            QVERIFY(panelStays());
        }
    }

private:
    std::unique_ptr<WindowManagerProcess> m_windowManager;
};

TICKWELL_TEST(DayViewPanelMenusTest)
#include "DayViewPanelMenusTest.moc"
