/*
 * Plays the shell's windows with a set of visible ones and a log owned by someone else. Taking the
 * names from `RecordingServices::Windows` keeps entries from both fakes comparable in one list,
 * which must outlive this object.
 */
#pragma once

#include "RecordingServices.h"
#include "shell/ShellWindowing.h"

// Windows that only record: opened ones count as visible; the log shares the recording services' names.
struct RecordingShellWindows final : ShellWindowing {
    explicit RecordingShellWindows(QStringList &sharedLog) : log(sharedLog) {}

    QStringList &log;
    QSet<AppWindow> visible;
    QList<std::optional<QString>> whatsNew;

    void open(AppWindow window) override
    {
        visible.insert(window);
        log << QStringLiteral("windows.open.") + RecordingServices::Windows::name(window);
    }
    void close(AppWindow window) override
    {
        visible.remove(window);
        log << QStringLiteral("windows.close.") + RecordingServices::Windows::name(window);
    }
    bool isVisible(AppWindow window) const override { return visible.contains(window); }
    // Goes through `open` and `close`, so the log shows which of them happened and has no entry
    // for the toggle itself.
    void toggle(AppWindow window) override { isVisible(window) ? close(window) : open(window); }
    void openWhatsNew(const std::optional<QString> &version) override
    {
        // Leaves `visible` alone, so this call does not make a window count as shown.
        whatsNew << version;
        log << QStringLiteral("windows.whatsNew");
    }
};
