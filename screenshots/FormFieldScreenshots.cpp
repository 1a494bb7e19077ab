// Text-field wells (custom and native, empty, filled and focused), setting toggles and time pickers.

#include "ScreenshotRegistry.h"
#include "ui/theme/SettingToggle.h"
#include "ui/theme/SettingsTimePicker.h"
#include "ui/theme/ThemedTextFieldStyle.h"

#include <QLineEdit>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// Builds small windows of form controls with fixed contents, one builder per kind of control, and
// registers each under the variants to be pictured. The builders return a finished window, and the
// flags passed in pick the variant. Focus is the exception: it is left to an interaction stored in
// the scene, to be run later on the window.
std::unique_ptr<QWidget> wells(ScreenshotScene &scene, bool native, bool focused)
{
    // The flag is only ever switched on; otherwise the scene keeps the theme it came with.
    if (native)
        scene.theme.native = true;
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    // One field holds text and the other only a placeholder, so a single picture shows both the
    // filled and the empty look.
    auto *name = new QLineEdit(QStringLiteral("Acme Corporation"));
    name->setAccessibleName(QStringLiteral("Client name"));
    auto *code = new QLineEdit;
    code->setPlaceholderText(QStringLiteral("Client code"));
    code->setAccessibleName(code->placeholderText());
    for (QLineEdit *edit : {name, code}) {
        ThemedTextFieldStyle::apply(edit);
        // The fields are created without a parent; adding them to the window's layout makes the
        // window their owner.
        layout->addWidget(edit);
    }
    window->resize(300, 110);
    if (focused) {
        // The plain pointer stays valid after the return, since moving the unique_ptr out does not
        // move the widget.
        QWidget *root = window.get();
        scene.interact = [root] {
            // Focus is set on the window itself first, so that the Tab press moves on from there
            // and the field receives it as it would from the keyboard.
            root->setFocus();
            QTest::keyClick(root, Qt::Key_Tab);
        };
    }
    return window;
}

std::unique_ptr<QWidget> toggles(ScreenshotScene &)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    auto *login = new SettingToggle(QStringLiteral("Open at login"),
                                    QStringLiteral("Tickwell starts in the tray when you log in."),
                                    QStringLiteral("pref.openAtLogin"));
    // Only this toggle is switched; the other keeps the state it is constructed with.
    login->setOn(true);
    auto *pulse = new SettingToggle(QStringLiteral("Pulse while a timer runs"),
                                    QStringLiteral("The tray icon breathes gently so you never forget a running timer, "
                                                   "unless the desktop asks for reduced motion."),
                                    QStringLiteral("pref.pulseWhenRunning"));
    layout->addWidget(login);
    layout->addWidget(pulse);
    window->resize(360, 150);
    return window;
}

std::unique_ptr<QWidget> timePickers(ScreenshotScene &, bool enabled)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    // Date and zone are fixed so that the selections do not depend on the machine's clock or zone:
    // 08:30 here is 07:30 UTC on any computer.
    const QTimeZone berlin("Europe/Berlin");
    auto *start = new SettingsTimePicker(QStringLiteral("Work starts at"), QStringLiteral("pref.workdayStart"));
    start->setSelection(QDateTime(QDate(2025, 3, 12), QTime(8, 30), berlin));
    auto *reminder = new SettingsTimePicker(QStringLiteral("Remind me at"), QStringLiteral("pref.reminderTime"));
    reminder->setSelection(QDateTime(QDate(2025, 3, 12), QTime(17, 45), berlin));
    layout->addWidget(start);
    layout->addWidget(reminder);
    // Disabling the window disables both pickers with it, so neither needs a call of its own.
    window->setEnabled(enabled);
    window->resize(320, 90);
    return window;
}

} // namespace

// clang-format off
TICKWELL_SCREENSHOT(text_field, custom) { return wells(scene, false, false); }
TICKWELL_SCREENSHOT(text_field, custom_focused) { return wells(scene, false, true); }
TICKWELL_SCREENSHOT(text_field, native) { return wells(scene, true, false); }
TICKWELL_SCREENSHOT(setting_toggle, on_and_off) { return toggles(scene); }
TICKWELL_SCREENSHOT(settings_time_picker, normal) { return timePickers(scene, true); }
TICKWELL_SCREENSHOT(settings_time_picker, disabled) { return timePickers(scene, false); }
// clang-format on
