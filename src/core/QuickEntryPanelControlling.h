#pragma once

#include "TaskRestartDraft.h"
#include "platform/KeyStreamMark.h"

#include <QString>
#include <optional>

// The floating quick-entry panel as the model opens and closes it.
class QuickEntryPanelControlling
{
public:
    virtual ~QuickEntryPanelControlling() = default;
    virtual bool isOpen() const = 0;
    // Opens the panel with the text typed in and, for a task restart, its draft.
    virtual void show(const QString &text, const std::optional<TaskRestartDraft> &draft) = 0;
    // With `restoreFocus` the application that was in front before the panel opened gets the focus
    // back. Keys kept for a showing go where they were typed.
    virtual void close(bool restoreFocus) = 0;
    // A hot key that may open the panel was read: keys typed after it (`mark`) are kept for the
    // panel `show` opens next, also those that reach another window first.
    virtual void keepKeysTypedAhead(const KeyStreamMark &mark) = 0;

protected:
    QuickEntryPanelControlling() = default;
    QuickEntryPanelControlling(const QuickEntryPanelControlling &) = default;
    QuickEntryPanelControlling &operator=(const QuickEntryPanelControlling &) = default;
};
