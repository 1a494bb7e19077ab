#include "EditorScene.h"
#include "TestRegistry.h"
#include "ui/shell/ShellEntryEditorHost.h"

#include <QTest>

// The application's host of the entry editors, driven by a real editor.
class ShellEntryEditorHostTest : public QObject
{
    Q_OBJECT

private slots:
    void manageLinkOpensTheProjectsWindow()
    {
        EditorScene s;
        ShellEntryEditorHost host(s.model());
        auto editor = s.editor(EditTarget::newEntry());
        editor->setHost(&host);
        s.f.services.log.clear();
        editor->openProjectsWindow();
        QCOMPARE(s.f.services.log, QStringList{QStringLiteral("windows.open.projects")});
    }

    // The editor's quick-entry button hands over to the panel on today, like the hot key; pressed
    // again while the panel is open, the panel closes.
    void quickEntryOpensThePanelOnTodayThenClosesIt()
    {
        EditorScene s;
        ShellEntryEditorHost host(s.model());
        s.model().selectDay(EditorScene::local(3, 0));
        auto editor = s.editor(EditTarget::newEntry());
        editor->setHost(&host);
        editor->openQuickEntry();
        QTRY_COMPARE(s.f.services.panel.shows, 1);
        QVERIFY(s.f.services.panel.open);
        QCOMPARE(s.model().selectedDate(), EditorScene::local(10, 0));

        host.toggleQuickEntry();
        QVERIFY(!s.f.services.panel.open);
        QCOMPARE(s.f.services.panel.shows, 1);
    }

    // Before the window manager and the panel exist nothing happens.
    void withoutServicesNothingHappens()
    {
        EditorScene s;
        s.model().setServices({});
        ShellEntryEditorHost host(s.model());
        host.openProjectsWindow();
        host.toggleQuickEntry();
        QCOMPARE(s.f.services.panel.shows, 0);
        QVERIFY(s.f.services.windows.visible.isEmpty());
    }
};

TICKWELL_TEST(ShellEntryEditorHostTest)
#include "ShellEntryEditorHostTest.moc"
