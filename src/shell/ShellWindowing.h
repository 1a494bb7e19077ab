#pragma once

#include "core/WindowManaging.h"

#include <QString>
#include <optional>

// The window manager as the shell drives it: the model's part and what the menus and the launch add.
class ShellWindowing : public WindowManaging
{
public:
    // Closes the window when the user is looking at it, else opens it.
    virtual void toggle(AppWindow window) = 0;
    // Opens What's New on the notes of `version` (all notes for none), pointing an open window at them.
    virtual void openWhatsNew(const std::optional<QString> &version) = 0;
};
