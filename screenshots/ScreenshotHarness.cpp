// Renders every registered state in a custom light and a themedDark theme, offscreen, at a fixed
// clock with the demo data, so the look can be reviewed without running the application.
// Usage: tickwell_screenshots [--out FOLDER] [--verify | --audit-accessibility | --audit-focus-rings]
//        [name filter]
// --verify writes into a temporary folder and fails when a state is missing or one flat colour.
// --audit-accessibility shoots nothing and fails when a state has a control that a screen reader
// would miss: nameless, or with a value it never hears.
// --audit-focus-rings shoots nothing and fails when a control that takes the focus shows no
// visible change when focused, when a stretch of its ring stands out from what it is drawn on by
// less than 3:1 at 1×, or when text (4.5:1) or symbols (3:1) do not read on the accent
// (FocusRingWalk; TICKWELL_RING_WALK=all walks every accent in every state, not a turning share).

#include "AccessibilityAudit.h"
#include "FocusRingWalk.h"
#include "ScreenshotRegistry.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "platform/MemoryDefaults.h"
#include "platform/SettableColorSchemeSource.h"
#include "prefs/AppDefaults.h"
#include "prefs/Preferences.h"
#include "sampledata/SampleData.h"
#include "theme/KeyboardFocusVisibility.h"
#include "time/AppClock.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <cstdio>
#include <cstdlib>

std::vector<ScreenshotRegistry::State> &ScreenshotRegistry::states()
{
    static std::vector<State> list;
    return list;
}

bool ScreenshotRegistry::add(const char *view, const char *state,
                             std::function<std::unique_ptr<QWidget>(ScreenshotScene &)> build)
{
    auto dashed = [](const char *name) {
        return QString::fromLatin1(name).replace(QLatin1Char('_'), QLatin1Char('-'));
    };
    states().push_back({dashed(view), dashed(state), std::move(build)});
    return true;
}

void shootAsFirstShown(ScreenshotScene &scene)
{
    scene.model.setSystemReducesMotion(false);
    scene.asFirstShown = true;
}

void useAccentOnSystemDark(ScreenshotScene &scene, ThemeAccent accent)
{
    scene.theme.accent = color(accent);
    if (scene.variant == ScreenshotScene::Variant::dark)
        scene.theme.appearance = AppAppearance::dark;
}

namespace {

// Longer than any animation a window starts as it opens.
constexpr int openingSettles = 400;

QtMessageHandler defaultMessageHandler = nullptr;

Theme customLight()
{
    Theme theme = Theme::defaultTheme();
    theme.accent = color(ThemeAccent::navy);
    theme.appearance = AppAppearance::light;
    return theme;
}

bool isOneFlatColour(const QImage &image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

// Wrapped texts given less height than their lines need: they show only their first lines.
QStringList clippedTexts(const QWidget &root)
{
    QStringList clipped;
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        if (label->isVisible() && label->wordWrap() && !label->text().isEmpty()
            && label->height() < label->heightForWidth(label->width()))
            clipped << label->text();
    }
    return clipped;
}

// The state's widget, shown under its root and interacted with, as it is shot.
std::unique_ptr<QWidget> present(const ScreenshotRegistry::State &state, ScreenshotScene &scene)
{
    KeyboardFocusVisibility::shared().setVisible(false);
    std::unique_ptr<QWidget> widget = state.build(scene);
    applyThemeRoot(widget.get(), scene.theme);
    widget->show();
    widget->activateWindow();
    if (!QTest::qWaitForWindowActive(widget.get()))
        std::fprintf(stderr, "%s: window did not become active\n", qPrintable(state.name()));
    if (scene.interact)
        scene.interact();
    QApplication::processEvents();
    if (scene.asFirstShown)
        QTest::qWait(openingSettles);
    return widget;
}

// A state shot as first shown turned motion on: the next ones are shot settled again.
void settleAgain(ScreenshotScene &scene)
{
    if (scene.asFirstShown)
        scene.model.setSystemReducesMotion(true);
}

QImage shoot(const ScreenshotRegistry::State &state, ScreenshotScene &scene, QStringList &clipped)
{
    const std::unique_ptr<QWidget> widget = present(state, scene);
    clipped = clippedTexts(*widget);
    const QImage shot =
        scene.asFirstShown ? widget->screen()->grabWindow(widget->winId()).toImage() : widget->grab().toImage();
    settleAgain(scene);
    return shot;
}

// What a screen reader would miss in each state (tests/support/AccessibilityAudit), in the light
// variant: the controls are the same in both.
int auditAccessibility(const QString &filter, AppModel &model, Preferences &prefs)
{
    int audited = 0;
    int problems = 0;
    for (const auto &state : ScreenshotRegistry::states()) {
        if (!filter.isEmpty() && !state.name().contains(filter))
            continue;
        ScreenshotScene scene{model, prefs, ScreenshotScene::Variant::light, customLight(), {}};
        const std::unique_ptr<QWidget> widget = present(state, scene);
        ++audited;
        for (const QString &finding : AccessibilityAudit::findings(widget.get())) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(state.name()), qPrintable(finding));
            ++problems;
        }
        settleAgain(scene);
    }
    std::printf("%d states audited for screen readers, %d problem(s)\n", audited, problems);
    return audited > 0 && problems == 0 ? 0 : 1;
}

// Every focus ring of each state, shown once and walked in each theme of the walk, with the desktop
// in the theme's light or dark.
int auditFocusRings(const QString &filter, const QSet<QString> &known, AppModel &model, Preferences &prefs,
                    SettableColorSchemeSource &desktop)
{
    const int seed = FocusRingWalk::seed();
    std::printf("ring walk seed %d (TICKWELL_RING_WALK_SEED=%d walks the same again)\n", seed, seed);
    int walked = 0;
    FocusRingWalk::Tally tally;
    for (const auto &state : ScreenshotRegistry::states()) {
        if (!filter.isEmpty() && !state.name().contains(filter))
            continue;
        const QList<FocusRingWalk::NamedTheme> themes = FocusRingWalk::themes(walked++, seed);
        ScreenshotScene scene{model, prefs, ScreenshotScene::Variant::light, customLight(), {}};
        const std::unique_ptr<QWidget> widget = present(state, scene);
        const FocusRingWalk::Tally found =
            FocusRingWalk::walkState(state.name(), *widget->window(), themes, known, [&](const Theme &worn) {
            Theme theme = worn;
            theme.accentHeader = prefs.accentHeader();
            desktop.setScheme(theme.appearance == AppAppearance::light ? ColorSchemeSource::Scheme::light
                                                                       : ColorSchemeSource::Scheme::dark);
            applyThemeRoot(widget.get(), theme);
        });
        tally.problems += found.problems;
        tally.known += found.known;
        settleAgain(scene);
    }
    std::printf("%d states walked for focus and what reads on the accent, %d problem(s), %d of them known\n", walked,
                tally.problems, tally.known);
    return walked > 0 && tally.problems == tally.known ? 0 : 1;
}

// The keys of faults known and not yet mended, one per line; '#' starts a comment.
QSet<QString> knownFaults(const QString &path)
{
    QSet<QString> keys;
    if (path.isEmpty())
        return keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read the known faults in %s\n", qPrintable(path));
        std::exit(2);
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            keys.insert(line);
    }
    return keys;
}

} // namespace

// The offscreen platform reports each window it cannot size by hints; nothing to act on here.
void quietOffscreenNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    defaultMessageHandler(type, context, message);
}

int main(int argc, char **argv)
{
    defaultMessageHandler = qInstallMessageHandler(quietOffscreenNotes);
    qputenv("TZ", "Europe/Berlin");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication::setStyle(new ThemeStyle);

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder of the PNGs."), QStringLiteral("folder"),
                      QStringLiteral("screenshots")});
    parser.addOption({QStringLiteral("verify"), QStringLiteral("Shoot into a temporary folder and check the PNGs.")});
    parser.addOption({QStringLiteral("audit-accessibility"),
                      QStringLiteral("Check every state for controls a screen reader would miss.")});
    parser.addOption({QStringLiteral("audit-focus-rings"),
                      QStringLiteral("Check that every control shows its focus at 3:1 on what it is drawn on "
                                     "and that what is drawn on the accent reads.")});
    parser.addOption({QStringLiteral("known-faults"),
                      QStringLiteral("With --audit-focus-rings: a file of fault keys that are counted, not failed."),
                      QStringLiteral("file")});
    parser.addPositionalArgument(QStringLiteral("filter"), QStringLiteral("Only states whose name contains it."));
    parser.process(app);
    const QString filter = parser.positionalArguments().value(0);
    QTemporaryDir temporary;
    const QString folder =
        parser.isSet(QStringLiteral("verify")) ? temporary.path() : parser.value(QStringLiteral("out"));

    MemoryDefaults appDefaults;
    MemoryDefaults standardDefaults;
    setDefaultsOverride(&appDefaults, &standardDefaults);
    const QDateTime now(QDate(2025, 3, 12), QTime(14, 30), QTimeZone("Europe/Berlin"));
    AppClock::setFixedNow(now.toUTC());
    Preferences prefs{LaunchEnvironment{}};
    AppModel model(std::make_unique<StoreCoordinator>(StoreCoordinator::Options{true, std::nullopt}), prefs,
                   AppModel::Options{LaunchEnvironment{}});
    SampleData::seed(model.store().context(), now.toUTC());
    model.reloadFromStore();
    SettableColorSchemeSource desktop(ColorSchemeSource::Scheme::light);
    model.setColorSchemeSource(&desktop);
    // Screenshots show settled states, never the middle of an animation: controls ask the
    // manager whether to animate.
    model.setSystemReducesMotion(true);
    ThemeManager themes(prefs, model, true);
    ThemeFonts::registerFamily(FontFamily::recursive);
    ThemeFonts::registerFamily(FontFamily::atkinson);

    if (parser.isSet(QStringLiteral("audit-accessibility")))
        return auditAccessibility(filter, model, prefs);
    if (parser.isSet(QStringLiteral("audit-focus-rings")))
        return auditFocusRings(filter, knownFaults(parser.value(QStringLiteral("known-faults"))), model, prefs,
                               desktop);

    QDir().mkpath(folder);
    int written = 0;
    int problems = 0;
    for (const auto &state : ScreenshotRegistry::states()) {
        if (!filter.isEmpty() && !state.name().contains(filter))
            continue;
        for (const auto variant : {ScreenshotScene::Variant::light, ScreenshotScene::Variant::dark}) {
            const bool light = variant == ScreenshotScene::Variant::light;
            desktop.setScheme(light ? ColorSchemeSource::Scheme::light : ColorSchemeSource::Scheme::dark);
            ScreenshotScene scene{model, prefs, variant, light ? customLight() : Theme::defaultTheme(), {}};
            QStringList clipped;
            const QImage image = shoot(state, scene, clipped);
            const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, state.name(), light ? "light" : "dark");
            if (image.isNull() || !image.save(file)) {
                std::fprintf(stderr, "%s: not written\n", qPrintable(file));
                ++problems;
                continue;
            }
            ++written;
            if (isOneFlatColour(image)) {
                std::fprintf(stderr, "%s: one flat colour\n", qPrintable(file));
                ++problems;
            }
            for (const QString &text : clipped) {
                std::fprintf(stderr, "%s: text cut short: %s\n", qPrintable(file), qPrintable(text.left(80)));
                ++problems;
            }
        }
    }
    std::printf("%d screenshots written to %s, %d problem(s)\n", written, qPrintable(folder), problems);
    if (written == 0)
        return 1;
    return problems == 0 ? 0 : 1;
}
