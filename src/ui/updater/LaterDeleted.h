#pragma once

#include <QObject>
#include <memory>

// Owns a window whose answer a coroutine awaits, and deletes it once the event loop runs again.
// A window deleted on close takes its queued `finished` with it, and the awaiting code never
// resumes; and the coroutine resumes inside that queued call, so the window cannot go at once.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

template <typename Window>
using LaterDeleted = std::unique_ptr<Window, DeleteLater>;
