#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <vector>

// What a state changed in the shared demo model or preferences, undone when its widget goes, last
// change first, so the next state starts from the demo data as seeded.
class ScreenshotSceneChanges : public QObject
{
public:
    explicit ScreenshotSceneChanges(QWidget &owner) : QObject(&owner) {}
    ~ScreenshotSceneChanges() override
    {
        for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo)
            (*undo)();
    }

    void onTeardown(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }

private:
    std::vector<std::function<void()>> m_undo;
};
