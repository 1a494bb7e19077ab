/*
 * Passes an entry editor's two window requests to the model, one of them through the model's bound
 * window manager.
 */
#include "ShellEntryEditorHost.h"

#include "core/AppModel.h"
#include "core/AppModelServices.h"
#include "core/WindowManaging.h"

void ShellEntryEditorHost::openProjectsWindow()
{
    if (WindowManaging *windows = m_model.services().windows)
        windows->open(AppWindow::projects);
}

void ShellEntryEditorHost::toggleQuickEntry()
{
    m_model.handleQuickEntryHotKey();
}
