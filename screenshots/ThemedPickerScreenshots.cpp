// The pop-up picker closed, focused by Tab, open with its choice over the face, with a selection
// that matches no option, filling a row and in the native theme; the week view's hours editor.

#include "PopupStage.h"
#include "ScreenshotRegistry.h"
#include "prefs/Preferences.h"
#include "theme/KeyboardFocusVisibility.h"
#include "ui/theme/ThemedPicker.h"
#include "ui/theme/WeekViewHoursEditor.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Shows the picker in its states and, separately, the hours editor. pickerState builds a picker
// with fixed options on a PopupStage and stores the input for later in scene.interact, which
// focuses it, opens and captures its menu, or does nothing. The editor needs no input, so its body
// returns a plain window.
enum class Interaction { none, focused, open };

ThemedPickerOptions reminderOptions()
{
    return ThemedPickerOptions({{5, QStringLiteral("Every 5 minutes")},
                                {15, QStringLiteral("Every 15 minutes")},
                                {30, QStringLiteral("Every 30 minutes")},
                                {60, QStringLiteral("Every hour")}});
}

// The selection is compared with the numbers in reminderOptions, not with their labels. The layout
// gives the picker to the stage, which keeps the captured pointers valid while the stage lives.
std::unique_ptr<QWidget> pickerState(ScreenshotScene &scene, const QVariant &selection, Interaction interaction,
                                     bool fillsWidth = false)
{
    // Opening enlarges the stage but leaves the picker the same width: 420 - 20 - 80 = 320 when
    // open, 360 - 20 - 20 = 320 otherwise.
    const bool open = interaction == Interaction::open;
    auto stage = std::make_unique<PopupStage>(open ? QSize(420, 170) : QSize(360, 64));
    auto *layout = new QVBoxLayout(stage.get());
    // Room for the menu, which opens with the chosen row over the face.
    layout->setContentsMargins(20, open ? 48 : 16, open ? 80 : 20, 16);
    auto *picker = new ThemedPicker(QStringLiteral("Remind me"));
    picker->setOptions(reminderOptions());
    picker->setSelection(selection);
    picker->setFillsWidth(fillsWidth);
    layout->addWidget(picker);
    layout->addStretch();
    PopupStage *shown = stage.get();
    scene.interact = [interaction, picker, shown] {
        switch (interaction) {
        case Interaction::focused:
            // Focus starts on the stage so that Tab carries it to the picker, its only control.
            shown->setFocus();
            QTest::keyClick(shown, Qt::Key_Tab);
            break;
        case Interaction::open:
            picker->openFromKeyboard();
            QApplication::processEvents();
            shown->capturePopups();
            break;
        case Interaction::none:
            break;
        }
    };
    return stage;
}

} // namespace

// clang-format off
TICKWELL_SCREENSHOT(picker, closed) { return pickerState(scene, 15, Interaction::none); }
TICKWELL_SCREENSHOT(picker, focused) { return pickerState(scene, 15, Interaction::focused); }
TICKWELL_SCREENSHOT(picker, open) { return pickerState(scene, 15, Interaction::open); }
// 45 is none of the offered values 5, 15, 30 and 60.
TICKWELL_SCREENSHOT(picker, no_matching_option) { return pickerState(scene, 45, Interaction::none); }
TICKWELL_SCREENSHOT(picker, fills_width) { return pickerState(scene, 60, Interaction::none, true); }
// clang-format on

TICKWELL_SCREENSHOT(picker, native)
{
    scene.theme.native = true;
    return pickerState(scene, 15, Interaction::none);
}

// Works on the scene's own preferences and leaves scene.interact as it was.
TICKWELL_SCREENSHOT(week_hours_editor, normal)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addWidget(new WeekViewHoursEditor(scene.prefs));
    window->resize(300, 100);
    return window;
}
