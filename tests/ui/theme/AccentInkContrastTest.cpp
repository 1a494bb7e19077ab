#include "AppModelFixture.h"
#include "DayScene.h"
#include "FixedClock.h"
#include "SyncSettingsScene.h"
#include "TestRegistry.h"
#include "prefs/ThemeAccent.h"
#include "sync/SyncInitialImport.h"
#include "text/ColorHelpers.h"
#include "theme/SemanticColors.h"
#include "ui/day/ContentColors.h"
#include "ui/editor/IdleQuestionDialog.h"
#include "ui/editor/LiveDurationText.h"
#include "ui/onboarding/OnboardingPainting.h"
#include "ui/onboarding/QuickEntryPreview.h"
#include "ui/quickentry/QuickEntryHelpView.h"
#include "ui/settings/HarvestSyncSettingsView.h"
#include "ui/settings/InitialImportSheet.h"
#include "ui/settings/ProfileRowView.h"
#include "ui/settings/ProfileSettings.h"
#include "ui/theme/AddFieldRow.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "week/WeekStripColors.h"

#include <QHash>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

Q_DECLARE_METATYPE(AppAppearance)
Q_DECLARE_METATYPE(ThemeAccent)

namespace {

// Every named accent in the light, the dark and the themed dark appearance.
void addThemeRows()
{
    QTest::addColumn<AppAppearance>("appearance");
    QTest::addColumn<ThemeAccent>("accent");
    for (const auto &[appearance, appearanceName] : RawValues<AppAppearance>::cases) {
        for (const auto &[accent, accentName] : RawValues<ThemeAccent>::cases)
            QTest::addRow("%s %s", appearanceName, accentName) << appearance << accent;
    }
}

Theme rowTheme()
{
    QFETCH(AppAppearance, appearance);
    QFETCH(ThemeAccent, accent);
    Theme theme = Theme::defaultTheme();
    theme.appearance = appearance;
    theme.accent = color(accent);
    return theme;
}

// The contrast of an ink with the scheme's background, as the readable accent measures it.
double contrastOnScheme(const QColor &ink, ColorScheme scheme)
{
    const auto components = colorRGBComponents(ink);
    return contrastRatio(relativeLuminance(*components), scheme == ColorScheme::dark ? 0.025 : 1.0);
}

// The colour a text or symbol is drawn in within `area` of the widget (all of it when empty): of
// the pixels farthest from the area's most common one (its background), the most common. Drawn
// three times as large, so that strokes have pixels they cover fully.
QColor inkOf(QWidget *widget, const QRectF &area = {})
{
    constexpr int scale = 3;
    QImage image(widget->size() * scale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRectF source = area.isEmpty() ? QRectF(widget->rect()) : area;
    const QRect pixels =
        QRectF(source.topLeft() * scale, source.size() * scale).toAlignedRect().intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // Compared as painted over one another: a transparent pixel's colour counts for nothing.
    const auto distance = [ground = qPremultiply(background)](QRgb pixel) {
        const QRgb painted = qPremultiply(pixel);
        const int channels[] = {qRed(painted) - qRed(ground), qGreen(painted) - qGreen(ground),
                                qBlue(painted) - qBlue(ground), qAlpha(painted) - qAlpha(ground)};
        int sum = 0;
        for (const int channel : channels)
            sum += channel * channel;
        return sum;
    };
    int farthest = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        farthest = std::max(farthest, distance(it.key()));
    // Of the pixels about that far, the most common: scaled icons may stray a step from their tint.
    QRgb ink = background;
    int inkCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (distance(it.key()) >= farthest * 0.8 && it.value() > inkCount) {
            ink = it.key();
            inkCount = it.value();
        }
    }
    return QColor::fromRgba(ink);
}

// The theme's colour that a drawn ink is, up to the rounding of its channels to 8 bits; else the ink.
QColor drawnFrom(const QColor &ink, const Theme &theme)
{
    const QColor candidates[] = {theme.accent, SemanticColors::of(theme.scheme()).primary};
    for (const QColor &candidate : candidates) {
        const QColor rounded = candidate.toRgb();
        if (std::abs(rounded.red() - ink.red()) <= 1 && std::abs(rounded.green() - ink.green()) <= 1
            && std::abs(rounded.blue() - ink.blue()) <= 1)
            return candidate;
    }
    return ink;
}

// Why the ink does not read on the theme's scheme (a contrast below 3); empty when it reads.
QString contrastProblem(const QColor &ink, const Theme &theme, const char *what)
{
    const double ratio = contrastOnScheme(drawnFrom(ink, theme), theme.scheme());
    if (ratio >= 3.0)
        return {};
    return QStringLiteral("%1 in %2: contrast %3").arg(QLatin1String(what), ink.name()).arg(ratio);
}

#define VERIFY_READABLE(ink, theme, what) \
    do { \
        const QString problem = contrastProblem(ink, theme, what); \
        QVERIFY2(problem.isEmpty(), qPrintable(problem)); \
    } while (false)

// `content` under a themed root, laid out and shown.
void showUnder(QWidget &root, QWidget *content, const Theme &theme)
{
    if (content)
        (new QVBoxLayout(&root))->addWidget(content);
    applyThemeRoot(&root, theme);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
}

} // namespace

// Wherever the accent is text or a symbol on a window, row or field, it reads: its contrast with
// the scheme's background is at least 3 for every accent and appearance.
class AccentInkContrastTest : public QObject
{
    Q_OBJECT

private slots:
    void runningDuration_data() { addThemeRows(); }
    void runningDuration()
    {
        const Theme theme = rowTheme();
        DayScene scene;
        const auto running = scene.running(DayScene::at(9));
        QWidget root;
        auto *duration = new LiveDurationText(scene.model(), running, false);
        showUnder(root, duration, theme);
        VERIFY_READABLE(inkOf(duration), theme, "running duration");
    }

    void awayQuestionSymbols_data() { addThemeRows(); }
    void awayQuestionSymbols()
    {
        const Theme theme = rowTheme();
        DayScene scene;
        scene.running(DayScene::at(9));
        scene.model().presentIdleEvent(DayScene::at(12), DayScene::at(13), IdleEvent::Reason::idle);
        IdleQuestionDialog dialog(scene.model(), *scene.model().pending().idle);
        showUnder(dialog, nullptr, theme);
        for (const char *name : {"idle.stillWorking", "idle.break", "idle.untracked"}) {
            auto *choice = dialog.findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY(choice);
            // The symbol's column at the choice's leading edge: 10 of inset and 22 of symbol.
            VERIFY_READABLE(inkOf(choice, QRectF(0, 0, 33, choice->height())), theme, name);
        }
    }

    void addRowPlus_data() { addThemeRows(); }
    void addRowPlus()
    {
        const Theme theme = rowTheme();
        QWidget root;
        auto *row = new AddFieldRow(QStringLiteral("New profile"));
        showUnder(root, row, theme);
        row->setText(QStringLiteral("Side"));
        VERIFY_READABLE(inkOf(row->findChild<SymbolView *>()), theme, "add row plus");
    }

    void syncingSymbol_data() { addThemeRows(); }
    void syncingSymbol()
    {
        const Theme theme = rowTheme();
        QWidget root;
        applyThemeRoot(&root, theme);
        VERIFY_READABLE(ContentColors::syncSymbol(&root, SyncSymbolStyle::accent), theme, "syncing symbol");
    }

    void initialImportSymbol_data() { addThemeRows(); }
    void initialImportSymbol()
    {
        const Theme theme = rowTheme();
        SyncSettingsScene scene(SyncProviderKind::harvest, true);
        scene.harvest->initialImportValue =
            SyncInitialImport{QUuid::createUuid(), SyncInitialImport::Progress{1, 2, QStringLiteral("Reading")}};
        scene.harvest->report();
        InitialImportSheet sheet(*scene.sync);
        showUnder(sheet, nullptr, theme);
        VERIFY_READABLE(inkOf(sheet.findChild<SymbolView *>()), theme, "import phase symbol");
    }

    void profileMarkAndSwitch_data() { addThemeRows(); }
    void profileMarkAndSwitch()
    {
        const Theme theme = rowTheme();
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC)};
        AppModelFixture app;
        app.model.addSyncProfile(QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local);
        QWidget root;
        auto *tab = new ProfileSettings(app.model);
        showUnder(root, tab, theme);
        VERIFY_READABLE(inkOf(tab->rowViews().at(0)->findChild<SymbolView *>()), theme, "active profile mark");
        VERIFY_READABLE(inkOf(tab->rowViews().at(1)->switchButton()), theme, "switch button");
    }

    void harvestTokenLink_data() { addThemeRows(); }
    void harvestTokenLink()
    {
        const Theme theme = rowTheme();
        SyncSettingsScene scene;
        QWidget root;
        auto *view =
            new HarvestSyncSettingsView(scene.model(), *scene.sync, {[] { return QString(); }, [](const QString &) {}});
        showUnder(root, view, theme);
        auto *link = view->findChild<ThemedButton *>(QStringLiteral("harvest.createToken"));
        QVERIFY(link);
        link->resize(link->sizeHint());
        VERIFY_READABLE(inkOf(link), theme, "create token link");
    }

    void quickEntryHelpSymbols_data() { addThemeRows(); }
    void quickEntryHelpSymbols()
    {
        const Theme theme = rowTheme();
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC)};
        AppModelFixture app;
        QWidget root;
        auto *help = new QuickEntryHelpView(app.prefs);
        showUnder(root, help, theme);
        const auto symbols = help->findChildren<QWidget *>(QStringLiteral("quickEntryHelp.symbol"));
        QVERIFY(!symbols.isEmpty());
        for (QWidget *symbol : symbols)
            VERIFY_READABLE(inkOf(symbol), theme, "help symbol");
    }

    void onboardingQuickEntryPreview_data() { addThemeRows(); }
    void onboardingQuickEntryPreview()
    {
        const Theme theme = rowTheme();
        QWidget root;
        auto *preview = new QuickEntryPreview;
        preview->setFixedSize(320, 284);
        showUnder(root, preview, theme);
        const QRectF panel = preview->panelRect(preview->size());
        // The search line, 39 high, starts with the symbol 12 in; the list, 9 in, with its heading.
        const double symbol = QFontMetricsF(OnboardingPainting::fontOfSize(theme, 11, FontWeight::medium)).height();
        const double heading = QFontMetricsF(OnboardingPainting::fontOfSize(theme, 8, FontWeight::bold)).height();
        VERIFY_READABLE(inkOf(preview, QRectF(panel.left() + 12, panel.top() + 1, symbol, 38)), theme, "search symbol");
        VERIFY_READABLE(inkOf(preview, QRectF(panel.left() + 9, panel.top() + 49, panel.width() - 18, heading)), theme,
                        "suggestions heading");
    }

    void weekStripSelectedTotal_data() { addThemeRows(); }
    void weekStripSelectedTotal()
    {
        const Theme theme = rowTheme();
        const QColor total =
            WeekStripColors::resolve(WeekStripColors::of(false, true, false).total, theme, theme.scheme());
        VERIFY_READABLE(total, theme, "selected day's total");
    }
};

TICKWELL_TEST(AccentInkContrastTest)
#include "AccentInkContrastTest.moc"
