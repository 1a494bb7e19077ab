/*
 * Answers what each window is called, how it opens and where its frame is saved from one constant
 * table, indexed by the enum's value.
 */
#include "AppWindowSpec.h"

#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"

#include <array>

namespace {

// Rows must follow the numeric order of AppWindow. A new window needs its row at that position, a
// larger array size and an entry in all().
const std::array<AppWindowSpec, 7> specs{{
    {QStringLiteral("tickwell-main"), std::nullopt, true, {}, false},
    {QStringLiteral("tickwell-projects"), textKey("window.projects.title"), true, {860, 560}, false},
    {QStringLiteral("tickwell-stats"), textKey("window.stats.title"), true, {860, 580}, false},
    {QStringLiteral("tickwell-settings"), textKey("window.settings.title"), false, {540, 680}, false},
    {QStringLiteral("tickwell-help"), textKey("window.quick_entry_help.title"), false, {460, 560}, true},
    {QStringLiteral("tickwell-whats-new"), textKey("release_notes.window_title"), false, {600, 640}, false},
    {QStringLiteral("tickwell-entry-recovery"), textKey("recovery.title"), true, {800, 620}, false},
}};

} // namespace

const AppWindowSpec &AppWindowSpec::of(AppWindow window)
{
    // at() throws for a value beyond the table instead of reading past it.
    return specs.at(size_t(window));
}

const QList<AppWindow> &AppWindowSpec::all()
{
    static const QList<AppWindow> windows{AppWindow::main, AppWindow::projects, AppWindow::stats,   AppWindow::settings,
                                          AppWindow::help, AppWindow::whatsNew, AppWindow::recovery};
    return windows;
}

QString appWindowTitle(AppWindow window)
{
    const auto &key = AppWindowSpec::of(window).titleKey;
    return key ? localizedText(*key) : appDisplayName();
}

QString windowFrameKey(AppWindow window)
{
    // The stats window gives "windowFrame.tickwell-stats"; changing an identifier leaves the frame
    // saved under the old key unread.
    return QStringLiteral("windowFrame.") + AppWindowSpec::of(window).identifier;
}
