#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The engine's quick check of every page of a store file, run on a thread and a read-only
// connection of its own while the application opens the store: the first reads reach only the
// pages of what the first view shows, and damage anywhere else (a table no view reads yet, an old
// week) must be found at the open all the same, without holding up the first window.
class StorePageCheck
{
public:
    // Starts checking the file at `path`. `damaged` is called on this thread with why the file is
    // damaged, once the check finds it so, unless the answer was taken by `wait` first.
    StorePageCheck(const QString &path, std::function<void(const QString &why)> damaged);
    // Stops the check and waits for its thread, so that no connection of its stays open.
    ~StorePageCheck();
    StorePageCheck(const StorePageCheck &) = delete;
    StorePageCheck &operator=(const StorePageCheck &) = delete;

    // Waits for the check to end; why the file is damaged, none when it is sound. A check that
    // could not run (the file busy or gone) finds nothing: the reads tell of such a file themselves.
    std::optional<QString> wait();
    // Stops the check where it is and waits for its thread; the damage it found by then, untold.
    std::optional<QString> stop();
    // Whether the check is still running, or the damage it found has yet to be told on this thread.
    // A sound file's check ends on its own thread and tells nothing, so no window wakes for it.
    bool isPending() const;

    // The checks started anywhere that are pending so: what a test waits for before it looks at
    // what a launch or a switch found.
    static int pendingCount();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
