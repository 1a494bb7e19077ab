/*
 * Builds the entry editor for tests in two forms: a bare EntryEditView that the caller owns, and
 * an EntryEditorWindow that is shown, activated and waited for. Both get the same model and the
 * same recording host, so a test can read afterwards what the editor did to either.
 */
#pragma once

#include "EditorScene.h"
#include "RecordingEntryEditorHost.h"
#include "ui/editor/EntryEditView.h"
#include "ui/editor/EntryEditorWindow.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

// The editor scene with a recording shell, a parent window for editors, and helpers to find the
// editor's controls by their identifiers.
struct EditorViewScene : EditorScene {
    RecordingEntryEditorHost host;
    QWidget mainWindow;

    EditorViewScene() { mainWindow.resize(800, 600); }

    std::unique_ptr<EntryEditView> view(const EditTarget &target,
                                        EntryEditView::Presentation presentation = EntryEditView::Presentation::sheet,
                                        std::function<void()> onSave = {}, std::function<void()> onDiscard = {})
    {
        return std::make_unique<EntryEditView>(f.model, host, target, presentation, std::move(onSave),
                                               std::move(onDiscard));
    }
    // A shown editor window, with the focus where the editor puts it.
    QPointer<EntryEditorWindow> window(const EditTarget &target,
                                       EntryEditView::Presentation presentation = EntryEditView::Presentation::sheet,
                                       std::function<void()> onSave = {}, std::function<void()> onDiscard = {})
    {
        mainWindow.show();
        // The QPointer turns null once the window is destroyed, which lets a test wait for an
        // editor to close.
        QPointer<EntryEditorWindow> made = new EntryEditorWindow(f.model, host, target, presentation, &mainWindow,
                                                                 std::move(onSave), std::move(onDiscard));
        made->show();
        made->activateWindow();
        // An inactive window gets no keyboard focus. The warning explains later focus failures,
        // and the window is still returned.
        if (!QTest::qWaitForWindowActive(made))
            qWarning("the editor window did not become active");
        // Lets events already queued run before the test starts.
        QTest::qWait(0);
        return made;
    }

    // Searches all descendants but not the root itself, and gives null when none has both the name
    // and the type.
    template <typename T = QWidget>
    static T *find(const QWidget *root, const char *name)
    {
        return root->findChild<T *>(QString::fromLatin1(name));
    }
};
