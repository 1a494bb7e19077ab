// The quick-entry panel in each stage, over a plain desktop-like backdrop so its rounded body and
// edge show; and the help page.

#include "ScreenshotRegistry.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoredEntry.h"
#include "prefs/Preferences.h"
#include "quickentry/QuickEntryHost.h"
#include "time/AppClock.h"
#include "ui/quickentry/QuickEntryHelpView.h"
#include "ui/quickentry/QuickEntryOverlay.h"
#include "ui/quickentry/QuickEntryTextField.h"

#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Counted on both sides in fit() and used as the layout's margins: the two must agree, or the
// overlay no longer fills the space left for it.
constexpr int backdropMargin = 24;

// The panel's shell: a screenshot opens and closes nothing.
class StillHost final : public QuickEntryHost
{
public:
    // Stays false after openWindow(), which does nothing, so a state sees the same answer however
    // often it asks.
    bool isWindowVisible(QuickCommandWindow) const override { return false; }
    void openWindow(QuickCommandWindow) override {}
    void closeWindow(QuickCommandWindow) override {}
    void openHelp() override {}
    // Reports success without switching, so the shared model keeps its active profile for the next
    // state.
    Outcome switchProfile(const QUuid &) override { return Outcome::done(); }
    void quitApp() override {}
    void closePanel() override {}
};

// Hosts the overlay as the panel would, grows with it, and undoes what the state changed in the
// shared model when it goes.
class QuickEntryBackdrop : public QWidget
{
public:
    explicit QuickEntryBackdrop(AppModel &model)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(backdropMargin, backdropMargin, backdropMargin, backdropMargin);
        overlay = new QuickEntryOverlay(model, host, {}, std::nullopt, this);
        layout->addWidget(overlay, 0, Qt::AlignTop);
        // Later changes of height arrive here; the call below sizes the backdrop for the content
        // the overlay starts with.
        connect(overlay, &QuickEntryOverlay::heightChanged, this, [this](int height) { fit(height); });
        fit(overlay->contentHeight());
    }
    ~QuickEntryBackdrop() override
    {
        // Deleted by hand, since ~QWidget would delete it only after the members, `host` among
        // them, are gone. It also has to go before the cleanup, which changes the model or
        // preferences it was built over.
        delete overlay;
        if (cleanup)
            cleanup();
    }

    void fit(int height)
    {
        // Both sizes are fixed, so the window follows the content: a content height of 200 gives a
        // backdrop 248 high.
        overlay->setFixedHeight(height);
        setFixedSize(QuickEntryOverlay::panelWidth + 2 * backdropMargin, height + 2 * backdropMargin);
    }
    // Sent to the field key by key, as real typing, so the panel goes through its stages by
    // itself.
    void type(const QString &text) { QTest::keyClicks(&overlay->field(), text); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&overlay->field(), key, modifiers);
    }

    StillHost host;
    QuickEntryOverlay *overlay;
    std::function<void()> cleanup;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const bool dark = themeOfBackdrop();
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, dark ? QColor(38, 44, 58) : QColor(196, 208, 224));
        gradient.setColorAt(1, dark ? QColor(22, 26, 34) : QColor(226, 230, 238));
        QPainter(this).fillRect(rect(), gradient);
    }

private:
    // Goes by the palette the widget wears when painted, not by the scene's variant.
    bool themeOfBackdrop() const { return palette().color(QPalette::Window).lightnessF() < 0.5; }
};

using Steps = std::function<void(QuickEntryBackdrop &)>;

// The cleanup runs when the widget is destroyed, after the shot. The harness builds a state anew
// for light and for dark, so whatever a state changes before calling this is changed and undone
// twice.
std::unique_ptr<QWidget> panel(ScreenshotScene &scene, Steps steps, std::function<void()> cleanup = {})
{
    auto backdrop = std::make_unique<QuickEntryBackdrop>(scene.model);
    backdrop->cleanup = std::move(cleanup);
    QuickEntryBackdrop *shown = backdrop.get();
    // Runs once the window is shown; the harness still owns the widget then, so the bare pointer
    // holds.
    scene.interact = [shown, steps = std::move(steps)] {
        if (steps)
            steps(*shown);
    };
    return backdrop;
}

// Locks the first project whose name matches `query`.
void lock(QuickEntryBackdrop &backdrop, const QString &query)
{
    backdrop.type(query);
    backdrop.press(Qt::Key_Return);
}

std::function<void()> separateTaskStep(ScreenshotScene &scene)
{
    Preferences &prefs = scene.prefs;
    // Takes effect at the call, not when the steps run; the returned function turns it off again.
    prefs.setQuickEntrySeparateTaskStep(true);
    return [&prefs] { prefs.setQuickEntrySeparateTaskStep(false); };
}

} // namespace

TICKWELL_SCREENSHOT(quickentry, recommendations)
{
    return panel(scene, {});
}

TICKWELL_SCREENSHOT(quickentry, timer_landing)
{
    AppModel &model = scene.model;
    const auto projects = model.caches().projects();
    // The harness fixes the clock at 14:30 in Berlin, so 75 minutes earlier is 13:15.
    const QDateTime now = AppClock::now();
    (void)model.addEntry(projects.empty() ? nullptr : projects.front(), nullptr, std::nullopt, now,
                         now.addSecs(-75 * 60), std::nullopt, false);
    // The entry is added before the panel is built and looked up again at teardown; left in place,
    // it would show up in every later state.
    return panel(scene, {}, [&model] {
        if (const auto running = model.caches().runningEntry())
            (void)model.deleteEntry(running);
    });
}

TICKWELL_SCREENSHOT(quickentry, projects_typed)
{
    // "a" starts a word of two projects: Mobile App and, by its client, Website Redesign.
    return panel(scene, [](QuickEntryBackdrop &b) { b.type(QStringLiteral("a")); });
}

TICKWELL_SCREENSHOT(quickentry, task_stage)
{
    return panel(scene, [](QuickEntryBackdrop &b) {
        lock(b, QStringLiteral("web"));
        b.type(QStringLiteral("9-10:30 // kickoff"));
    });
}

// The project chosen and nothing typed yet: the hint keeps to one line beside the pill.
TICKWELL_SCREENSHOT(quickentry, task_stage_hint)
{
    return panel(scene, [](QuickEntryBackdrop &b) { lock(b, QStringLiteral("web")); });
}

TICKWELL_SCREENSHOT(quickentry, details_summary)
{
    // The last argument is evaluated before panel() builds the overlay, so the preference is
    // already on by then.
    return panel(
        scene,
        [](QuickEntryBackdrop &b) {
            lock(b, QStringLiteral("web"));
            // A second Return with nothing typed, for the task step that this preference adds.
            b.press(Qt::Key_Return);
            b.type(QStringLiteral("13:15+45 // design review with the client"));
        },
        separateTaskStep(scene));
}

TICKWELL_SCREENSHOT(quickentry, palette)
{
    return panel(scene, [](QuickEntryBackdrop &b) { b.type(QStringLiteral("/")); });
}

TICKWELL_SCREENSHOT(quickentry, palette_switch_profile)
{
    return panel(scene, [](QuickEntryBackdrop &b) { b.type(QStringLiteral("/switch ")); });
}

TICKWELL_SCREENSHOT(quickentry, no_project)
{
    return panel(scene, [](QuickEntryBackdrop &b) { b.type(QStringLiteral("zzqx")); });
}

TICKWELL_SCREENSHOT(quickentry, no_command)
{
    return panel(scene, [](QuickEntryBackdrop &b) { b.type(QStringLiteral("/xyzzy")); });
}

TICKWELL_SCREENSHOT(quickentry, error_footer)
{
    return panel(scene, [](QuickEntryBackdrop &b) {
        lock(b, QStringLiteral("mobile"));
        // The range ends where it starts, and the plain Return after it tries to submit it.
        b.type(QStringLiteral("9-9"));
        b.press(Qt::Key_Return);
    });
}

TICKWELL_SCREENSHOT(quickentry, long_range_warning)
{
    return panel(scene, [](QuickEntryBackdrop &b) {
        lock(b, QStringLiteral("internal"));
        // From 5 to 23 is 18 hours.
        b.type(QStringLiteral("5-23 // release night"));
    });
}

TICKWELL_SCREENSHOT(quickentry, three_lines)
{
    return panel(scene, [](QuickEntryBackdrop &b) {
        lock(b, QStringLiteral("web"));
        b.type(QStringLiteral("design 9-11 // checkout flow"));
        // With Shift, Return starts a new line; plain Return would act on the input as in lock().
        b.press(Qt::Key_Return, Qt::ShiftModifier);
        b.type(QStringLiteral("- payment step mock-ups"));
        b.press(Qt::Key_Return, Qt::ShiftModifier);
        b.type(QStringLiteral("- review with the team"));
    });
}

TICKWELL_SCREENSHOT(quickentry, help)
{
    // Needs no backdrop or cleanup: it is a window of its own and the state changes nothing
    // shared.
    auto view = std::make_unique<QuickEntryHelpView>(scene.prefs);
    view->resize(QuickEntryHelpView::windowSize);
    return view;
}
