#pragma once

// What the entry editor asks of the application around it; the shell implements it. The editor
// opens no window itself.
class EntryEditorHost
{
public:
    virtual ~EntryEditorHost() = default;

    // The project and client manager (the picker's manage links).
    virtual void openProjectsWindow() = 0;
    // Opens the quick-entry panel on today, or closes it when it is open.
    virtual void toggleQuickEntry() = 0;

protected:
    EntryEditorHost() = default;
    EntryEditorHost(const EntryEditorHost &) = default;
    EntryEditorHost &operator=(const EntryEditorHost &) = default;
};
