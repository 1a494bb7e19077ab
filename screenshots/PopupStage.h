#pragma once

#include <QWidget>

// A window for states with open menus: the harness shoots one window, so the stage copies the
// menus that are open into itself, at their places beside what opened them, then closes them.
class PopupStage : public QWidget
{
public:
    explicit PopupStage(const QSize &size);

    // Call from the state's interaction, once the menus are open and drawn as they should be.
    void capturePopups();
};
