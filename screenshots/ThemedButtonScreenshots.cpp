// The five button styles, each resting, hovered, pressed, disabled and focused by Tab.

#include "ScreenshotRegistry.h"
#include "ui/theme/ThemedButton.h"

#include <QHBoxLayout>
#include <QTest>

namespace {

// Builds a small window holding one ThemedButton and registers a screenshot for each pairing of
// style and state wanted. All the bodies go through buttonState, which sets up the widgets at once
// but leaves pointer and keyboard input to scene.interact, a callback stored for later. Disabling
// is the exception, as it needs no input and is done during setup. The callback holds plain
// pointers to the window and button, so it must run while the returned window is alive.
enum class Interaction { normal, hover, pressed, disabled, focused };

// An empty text gives an icon-only button, and an empty symbol a text-only one. The layout makes
// the button a child of the window, so the returned pointer owns both.
std::unique_ptr<QWidget> buttonState(ScreenshotScene &scene, const ThemedButtonStyle &style, const QString &text,
                                     const QString &symbol, Interaction interaction)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QHBoxLayout(window.get());
    layout->setContentsMargins(20, 16, 20, 16);
    auto *button = new ThemedButton(text, style);
    button->setSymbol(symbol);
    // Only a button without text gets a tooltip, since it has no label to say what it does. The
    // only callers that pass no text are the destructive icon ones, which is why the wording is
    // fixed.
    button->setToolTip(text.isEmpty() ? QStringLiteral("Delete") : QString());
    // With an alignment the button keeps its own preferred size in the cell instead of being
    // stretched across the 140 pixels left between the margins.
    layout->addWidget(button, 0, Qt::AlignCenter);
    window->resize(180, 72);
    button->setEnabled(interaction != Interaction::disabled);
    QWidget *root = window.get();
    // Captures by value: the locals are gone by the time this runs, while the widgets live on in
    // the returned window.
    scene.interact = [interaction, button, root] {
        const QPoint centre = button->rect().center();
        switch (interaction) {
        case Interaction::hover:
            QTest::mouseMove(button, centre);
            break;
        case Interaction::pressed:
            // The pointer moves onto the button first, so the press starts from the hovered state
            // as it would with a real mouse.
            QTest::mouseMove(button, centre);
            // There is no matching release. Sending one would end the pressed state and click the
            // button.
            QTest::mousePress(button, Qt::LeftButton, {}, centre);
            break;
        case Interaction::focused:
            // Focus goes to the window first so that Tab moves on from there to the button. The
            // button thus gets focus by keyboard, which a plain setFocus() on it would not convey.
            // This relies on the button being the only Tab stop.
            root->setFocus();
            QTest::keyClick(root, Qt::Key_Tab);
            break;
        // Nothing to send: resting is the initial state, and disabling was done during setup. With
        // no default branch, a compiler can warn when a new state is not handled.
        case Interaction::normal:
        case Interaction::disabled:
            break;
        }
    };
    return window;
}

// Labels shared by the screenshots below, so the states of one style differ in nothing but the
// interaction.
const QString save = QStringLiteral("Save Entry");
const QString cancel = QStringLiteral("Cancel");
// Not named after its text like its neighbours, because delete is a reserved word in C++.
const QString deleteLabel = QStringLiteral("Delete");
const QString add = QStringLiteral("Add");
const QString row = QStringLiteral("Design review");

} // namespace

// clang-format off
TICKWELL_SCREENSHOT(button_prominent, normal) { return buttonState(scene, ThemedButtonStyle::prominent(), save, {}, Interaction::normal); }
TICKWELL_SCREENSHOT(button_prominent, hover) { return buttonState(scene, ThemedButtonStyle::prominent(), save, {}, Interaction::hover); }
TICKWELL_SCREENSHOT(button_prominent, pressed) { return buttonState(scene, ThemedButtonStyle::prominent(), save, {}, Interaction::pressed); }
TICKWELL_SCREENSHOT(button_prominent, disabled) { return buttonState(scene, ThemedButtonStyle::prominent(), save, {}, Interaction::disabled); }
TICKWELL_SCREENSHOT(button_prominent, focused) { return buttonState(scene, ThemedButtonStyle::prominent(), save, {}, Interaction::focused); }

// The compact variant is shown with both a symbol and a text, and only in two states.
TICKWELL_SCREENSHOT(button_prominent_compact, normal) { return buttonState(scene, ThemedButtonStyle::prominent(true), add, QStringLiteral("plus"), Interaction::normal); }
TICKWELL_SCREENSHOT(button_prominent_compact, focused) { return buttonState(scene, ThemedButtonStyle::prominent(true), add, QStringLiteral("plus"), Interaction::focused); }

TICKWELL_SCREENSHOT(button_bordered, normal) { return buttonState(scene, ThemedButtonStyle::bordered(), cancel, {}, Interaction::normal); }
TICKWELL_SCREENSHOT(button_bordered, hover) { return buttonState(scene, ThemedButtonStyle::bordered(), cancel, {}, Interaction::hover); }
TICKWELL_SCREENSHOT(button_bordered, pressed) { return buttonState(scene, ThemedButtonStyle::bordered(), cancel, {}, Interaction::pressed); }
TICKWELL_SCREENSHOT(button_bordered, disabled) { return buttonState(scene, ThemedButtonStyle::bordered(), cancel, {}, Interaction::disabled); }
TICKWELL_SCREENSHOT(button_bordered, focused) { return buttonState(scene, ThemedButtonStyle::bordered(), cancel, {}, Interaction::focused); }

TICKWELL_SCREENSHOT(button_destructive, normal) { return buttonState(scene, ThemedButtonStyle::destructive(), deleteLabel, {}, Interaction::normal); }
TICKWELL_SCREENSHOT(button_destructive, hover) { return buttonState(scene, ThemedButtonStyle::destructive(), deleteLabel, {}, Interaction::hover); }
TICKWELL_SCREENSHOT(button_destructive, pressed) { return buttonState(scene, ThemedButtonStyle::destructive(), deleteLabel, {}, Interaction::pressed); }
TICKWELL_SCREENSHOT(button_destructive, disabled) { return buttonState(scene, ThemedButtonStyle::destructive(), deleteLabel, {}, Interaction::disabled); }
TICKWELL_SCREENSHOT(button_destructive, focused) { return buttonState(scene, ThemedButtonStyle::destructive(), deleteLabel, {}, Interaction::focused); }

// The empty text selects the tooltip branch in buttonState, leaving the symbol as the only
// content.
TICKWELL_SCREENSHOT(button_destructive_icon, normal) { return buttonState(scene, ThemedButtonStyle::destructiveIcon(22), {}, QStringLiteral("trash"), Interaction::normal); }
TICKWELL_SCREENSHOT(button_destructive_icon, hover) { return buttonState(scene, ThemedButtonStyle::destructiveIcon(22), {}, QStringLiteral("trash"), Interaction::hover); }
TICKWELL_SCREENSHOT(button_destructive_icon, pressed) { return buttonState(scene, ThemedButtonStyle::destructiveIcon(22), {}, QStringLiteral("trash"), Interaction::pressed); }
TICKWELL_SCREENSHOT(button_destructive_icon, disabled) { return buttonState(scene, ThemedButtonStyle::destructiveIcon(22), {}, QStringLiteral("trash"), Interaction::disabled); }
TICKWELL_SCREENSHOT(button_destructive_icon, focused) { return buttonState(scene, ThemedButtonStyle::destructiveIcon(22), {}, QStringLiteral("trash"), Interaction::focused); }

// The only style here that shows a symbol beside its text in all five states.
TICKWELL_SCREENSHOT(button_plain, normal) { return buttonState(scene, ThemedButtonStyle::plain(6), row, QStringLiteral("star"), Interaction::normal); }
TICKWELL_SCREENSHOT(button_plain, hover) { return buttonState(scene, ThemedButtonStyle::plain(6), row, QStringLiteral("star"), Interaction::hover); }
TICKWELL_SCREENSHOT(button_plain, pressed) { return buttonState(scene, ThemedButtonStyle::plain(6), row, QStringLiteral("star"), Interaction::pressed); }
TICKWELL_SCREENSHOT(button_plain, disabled) { return buttonState(scene, ThemedButtonStyle::plain(6), row, QStringLiteral("star"), Interaction::disabled); }
TICKWELL_SCREENSHOT(button_plain, focused) { return buttonState(scene, ThemedButtonStyle::plain(6), row, QStringLiteral("star"), Interaction::focused); }
// clang-format on
