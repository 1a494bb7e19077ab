#include "EditorScene.h"
#include "RecordingEntryEditorHost.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QTest>

// What the editor asks of the shell: quick entry only once the editor has asked to close, and the
// projects window with both lists closed.
class EntryEditorHostTest : public QObject
{
    Q_OBJECT

private slots:
    void quickEntryTogglesAfterTheEditorClosed()
    {
        EditorScene s;
        RecordingEntryEditorHost host;
        auto editor = s.editor(EditTarget::newEntry());
        editor->setHost(&host);
        QSignalSpy closes(editor.get(), &EntryEditorModel::closeRequested);
        QElapsedTimer elapsed;
        elapsed.start();

        editor->openQuickEntry();
        QCOMPARE(closes.count(), 1);
        QVERIFY(host.calls.isEmpty());
        // The editor is released on its close request; the toggle must not depend on it.
        editor.reset();
        QTRY_COMPARE(host.calls, QStringList{QStringLiteral("toggleQuickEntry")});
        QVERIFY(elapsed.elapsed() >= 140);
        QVERIFY(s.entries().empty());
    }

    void manageLinkClosesBothListsAndOpensTheProjectsWindow()
    {
        EditorScene s;
        RecordingEntryEditorHost host;
        auto editor = s.editor(EditTarget::newEntry());
        editor->setHost(&host);
        editor->setProjectId(s.project->id());
        editor->picker().openTaskList();
        QVERIFY(editor->picker().showTasks());

        editor->openProjectsWindow();
        QVERIFY(!editor->picker().showTasks());
        QVERIFY(!editor->picker().showProjects());
        QCOMPARE(host.calls, QStringList{QStringLiteral("openProjectsWindow")});
    }
};

TICKWELL_TEST(EntryEditorHostTest)
#include "EntryEditorHostTest.moc"
