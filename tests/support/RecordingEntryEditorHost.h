#pragma once

#include "editor/EntryEditorHost.h"

#include <QStringList>

// A shell that records what an entry editor asked of it, in order ("openProjectsWindow",
// "toggleQuickEntry").
class RecordingEntryEditorHost final : public EntryEditorHost
{
public:
    QStringList calls;

    void openProjectsWindow() override { calls << QStringLiteral("openProjectsWindow"); }
    void toggleQuickEntry() override { calls << QStringLiteral("toggleQuickEntry"); }
};
