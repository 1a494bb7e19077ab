#pragma once

#include <thread>

// Reads what the first window needs from disk on a thread of its own while the main thread builds
// the model: the string table and the desktop's font configuration. Both are read once per process
// and guarded for concurrent first use, so whichever side comes first does the work and the other
// waits or finds it done. Lives for the launch; the destructor waits for the thread.
class LaunchPrewarm
{
public:
    LaunchPrewarm();
    ~LaunchPrewarm();
    LaunchPrewarm(const LaunchPrewarm &) = delete;
    LaunchPrewarm &operator=(const LaunchPrewarm &) = delete;

private:
    std::thread m_thread;
};
