// The hot-key recorder idle without and with a combination, recording, and after a refused key.

#include "ScreenshotRegistry.h"
#include "ui/theme/HotKeyRecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Shoots one HotKeyRecorder in four states, with the enum deciding how far the setup goes: idle
// leaves it empty, the other three start from a combination, and the last two also start a
// recording from scene.interact. Refused does what recording does and then sends one more key
// press.
enum class RecorderState { idle, set, recording, refused };

std::unique_ptr<QWidget> recorder(ScreenshotScene &scene, RecorderState state)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(20, 16, 20, 16);
    auto *recorder = new HotKeyRecorder;
    layout->addWidget(recorder);
    if (state != RecorderState::idle)
        recorder->setCombo(
            HotKeyCombo{28, HotKeyCombo::controlModifier | HotKeyCombo::optionModifier, QStringLiteral("Ctrl+Alt+T")});
    window->resize(360, 70);
    if (state == RecorderState::recording || state == RecorderState::refused) {
        scene.interact = [recorder, state] {
            recorder->startRecording();
            if (state != RecorderState::refused)
                return;
            // Shift+A: a keycode as X11 reports it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, 38, 0, 0, QStringLiteral("A"));
            // The press goes to whatever holds the focus, so it has to follow startRecording().
            // sendEvent delivers before it returns, which is why the event can live on the stack.
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        };
    }
    return window;
}

} // namespace

// clang-format off
TICKWELL_SCREENSHOT(hot_key_recorder, idle) { return recorder(scene, RecorderState::idle); }
TICKWELL_SCREENSHOT(hot_key_recorder, set) { return recorder(scene, RecorderState::set); }
TICKWELL_SCREENSHOT(hot_key_recorder, recording) { return recorder(scene, RecorderState::recording); }
TICKWELL_SCREENSHOT(hot_key_recorder, refused) { return recorder(scene, RecorderState::refused); }
// clang-format on
