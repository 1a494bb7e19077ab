#pragma once

class QKeyEvent;

// Return, Enter and Space activate the week view's controls.
bool isActivationKey(const QKeyEvent &event);
