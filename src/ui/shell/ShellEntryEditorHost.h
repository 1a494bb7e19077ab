#pragma once

#include "editor/EntryEditorHost.h"

class AppModel;

// What every entry editor of the application is hosted by: the quick-entry panel through the model
// (as the hot key toggles it, on today) and the projects window through the model's window manager.
// Either does nothing while its service is not bound. Outlived by the model.
class ShellEntryEditorHost final : public EntryEditorHost
{
public:
    explicit ShellEntryEditorHost(AppModel &model) : m_model(model) {}

    void openProjectsWindow() override;
    void toggleQuickEntry() override;

private:
    AppModel &m_model;
};
