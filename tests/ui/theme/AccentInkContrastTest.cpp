/*
 * Checks that accent-coloured text and symbols stay legible under each theme that
 * AccentThemeRows::add enters as a data row. Most tests build a real widget, show it under a
 * themed root and hand it to sampleOf, which renders the window and picks out an ink and a ground
 * colour. contrastProblem then matches the ink to a theme colour through drawnFrom and compares
 * luminances. Two tests paint nothing and put a resolved colour against the window background.
 * Scenes and fixtures are declared before the widgets that use them, so the widgets are destroyed
 * first.
 */
#include "AccentThemeRows.h"
#include "AppModelFixture.h"
#include "DayScene.h"
#include "FixedClock.h"
#include "SyncSettingsScene.h"
#include "TestRegistry.h"
#include "prefs/ThemeAccent.h"
#include "settings/SettingsTabList.h"
#include "sync/SyncInitialImport.h"
#include "text/ColorHelpers.h"
#include "theme/SemanticColors.h"
#include "ui/day/ContentColors.h"
#include "ui/day/DayListView.h"
#include "ui/editor/EntryRowView.h"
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
#include "ui/theme/GlassTabBar.h"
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

namespace {

// An ink and the surface it is drawn on.
struct Sample {
    QColor ink;
    QColor ground;
};

// The ink and its surface within `area` of the widget (all of it when empty), as its window shows
// them: the surface is the area's most common pixel; the ink, of the pixels farthest from it, the
// most common. Drawn three times as large, so that strokes have pixels they cover fully.
Sample sampleOf(QWidget *widget, const QRectF &area = {})
{
    // The image has three times the window's pixels and a matching device pixel ratio, so render
    // still works in logical coordinates while each logical unit covers 3 by 3 pixels.
    constexpr int scale = 3;
    QWidget *window = widget->window();
    QImage image(window->size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    window->render(&image);
    const QRectF local = area.isEmpty() ? QRectF(widget->rect()) : area;
    // The area is in the widget's own coordinates, so it moves to the window's before scaling. An
    // area of (0, 0, 33, 40) in a widget at (10, 20) becomes the pixels from (30, 60), 99 wide and
    // 120 high. toAlignedRect rounds fractions outwards, and the intersection keeps image.pixel
    // inside the image.
    const QRectF source(QPointF(widget->mapTo(window, QPoint())) + local.topLeft(), local.size());
    const QRect pixels =
        QRectF(source.topLeft() * scale, source.size() * scale).toAlignedRect().intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb ground = 0;
    // Starting below zero lets the first count win; on a tie the colour the hash yields first
    // stays.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    // Squared distance in RGB, at most 3 * 255 * 255 = 195075, so an int holds it and no root is
    // needed to rank pixels.
    const auto distance = [ground](QRgb pixel) {
        const int channels[] = {qRed(pixel) - qRed(ground), qGreen(pixel) - qGreen(ground),
                                qBlue(pixel) - qBlue(ground)};
        int sum = 0;
        for (const int channel : channels)
            sum += channel * channel;
        return sum;
    };
    // In an area of one colour this stays 0 and the ink comes out equal to the ground, so a symbol
    // that was not painted fails the contrast check instead of slipping through.
    int farthest = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        farthest = std::max(farthest, distance(it.key()));
    // Of the pixels about that far, the most common: scaled icons may stray a step from their tint.
    QRgb ink = ground;
    int inkCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The factor applies to squared distances. For black on white the farthest is 195075 and
        // the limit 156060: a (20, 20, 20) pixel, at 165675, still competes, while an antialiased
        // (40, 40, 40), at 138675, does not.
        if (distance(it.key()) >= farthest * 0.8 && it.value() > inkCount) {
            ink = it.key();
            inkCount = it.value();
        }
    }
    return {QColor::fromRgb(ink), QColor::fromRgb(ground)};
}

// The theme's colour that a drawn ink is, up to the few steps a tinted, scaled symbol strays from
// its tint; else the ink.
QColor drawnFrom(const QColor &ink, const Theme &theme)
{
    // The tolerance holds for each channel separately: a red that is off by 8 matches, one off by
    // 9 does not, however close the other two are.
    constexpr int steps = 8;
    // The accent comes first, so it wins when both colours are within reach of the ink.
    const QColor candidates[] = {theme.accent, SemanticColors::of(theme.scheme()).primary};
    for (const QColor &candidate : candidates) {
        const QColor rounded = candidate.toRgb();
        if (std::abs(rounded.red() - ink.red()) <= steps && std::abs(rounded.green() - ink.green()) <= steps
            && std::abs(rounded.blue() - ink.blue()) <= steps)
            return candidate;
    }
    return ink;
}

double luminance(const QColor &color)
{
    return relativeLuminance(*colorRGBComponents(color));
}

// Why the ink does not read on its surface (a contrast below 3); empty when it reads.
QString contrastProblem(const Sample &sample, const Theme &theme, const char *what)
{
    // The ratio uses the matched theme colour, so rendering noise cannot tip a borderline accent
    // either way. The message below names the sampled ink instead, which may differ from it by a
    // few steps.
    const double ratio = contrastRatio(luminance(drawnFrom(sample.ink, theme)), luminance(sample.ground));
    if (ratio >= 3.0)
        return {};
    return QStringLiteral("%1 in %2 on %3: contrast %4")
        .arg(QLatin1String(what), sample.ink.name(), sample.ground.name())
        .arg(ratio);
}

// A macro rather than a function because QVERIFY2 returns from the function it stands in: here
// that is the test slot itself, so a failure ends the current data row, even from within a loop.
#define VERIFY_READABLE(sample, theme, what) \
    do { \
        const QString problem = contrastProblem(sample, theme, what); \
        QVERIFY2(problem.isEmpty(), qPrintable(problem)); \
    } while (false)

// `content` under a themed root, laid out and shown.
void showUnder(QWidget &root, QWidget *content, const Theme &theme)
{
    // Null content means the root is itself the widget under test, as with the dialog and the
    // sheet. Otherwise the layout makes the content a child of the root, which then deletes it.
    if (content)
        (new QVBoxLayout(&root))->addWidget(content);
    applyThemeRoot(&root, theme);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
}

// The entry's row in the day's list, shown under a themed root.
EntryRowView *shownRow(QWidget &root, DayScene &scene, const QUuid &entry, const Theme &theme)
{
    // The returned row belongs to the list, and the list to the root, so it is valid only as long
    // as the root lives. Callers check it for null before use.
    root.resize(380, 300);
    auto *list = new DayListView(scene.model(), DayListView::Presentation::mainWindow);
    showUnder(root, list, theme);
    return list->entryRow(entry);
}

} // namespace

// Wherever the accent is text or a symbol, it reads: its contrast with the surface it is drawn on
// (the window, a card, the glass, the running row) is at least 3 for every accent and appearance.
class AccentInkContrastTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first, then runs its partner once per row;
    // AccentThemeRows::theme() gives the theme inside that run. The other tests are paired the
    // same way.
    void runningDuration_data() { AccentThemeRows::add(); }
    void runningDuration()
    {
        const Theme theme = AccentThemeRows::theme();
        DayScene scene;
        const auto running = scene.running(DayScene::at(9));
        QWidget root;
        EntryRowView *row = shownRow(root, scene, running->id(), theme);
        QVERIFY(row);
        auto *duration = row->findChild<LiveDurationText *>();
        QVERIFY(duration);
        VERIFY_READABLE(sampleOf(duration), theme, "running duration");
    }

    void restartSymbol_data() { AccentThemeRows::add(); }
    void restartSymbol()
    {
        const Theme theme = AccentThemeRows::theme();
        DayScene scene;
        // Set before the list is built, so that the row has its restart button when it is looked
        // up.
        scene.prefs().setShowRelogButton(true);
        const auto entry = scene.entry(DayScene::at(9), 3600);
        QWidget root;
        EntryRowView *row = shownRow(root, scene, entry->id(), theme);
        QVERIFY(row);
        auto *restart = row->findChild<QWidget *>(QStringLiteral("entry.relog"));
        QVERIFY(restart);
        VERIFY_READABLE(sampleOf(restart), theme, "restart symbol");
    }

    void selectedSettingsTab_data() { AccentThemeRows::add(); }
    void selectedSettingsTab()
    {
        const Theme theme = AccentThemeRows::theme();
        QWidget root;
        root.resize(480, 120);
        auto *bar = new GlassTabBar;
        QList<GlassTabBarItem> tabs;
        for (const SettingsTab tab : {SettingsTab::general, SettingsTab::appearance, SettingsTab::data})
            tabs.append({SettingsTabList::title(tab), SettingsTabList::title(tab), SettingsTabList::symbol(tab)});
        bar->setTabs(tabs);
        // The middle tab is selected, so it has an unselected neighbour on both sides.
        bar->setSelection(tabs.at(1).id);
        showUnder(root, bar, theme);
        // Only the indicator's rectangle is sampled, since the labels of unselected tabs could
        // otherwise supply the ink. It is read after showing, when the bar has its laid-out size.
        VERIFY_READABLE(sampleOf(bar, bar->indicatorRect()), theme, "selected tab");
    }

    void awayQuestionSymbols_data() { AccentThemeRows::add(); }
    void awayQuestionSymbols()
    {
        const Theme theme = AccentThemeRows::theme();
        DayScene scene;
        scene.running(DayScene::at(9));
        // The event has to be presented first: the dialog is built from the pending idle entry,
        // which is dereferenced on the next line.
        scene.model().presentIdleEvent(DayScene::at(12), DayScene::at(13), IdleEvent::Reason::idle);
        IdleQuestionDialog dialog(scene.model(), *scene.model().pending().idle);
        showUnder(dialog, nullptr, theme);
        for (const char *name : {"idle.stillWorking", "idle.break", "idle.untracked"}) {
            auto *choice = dialog.findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY(choice);
            // The symbol's column at the choice's leading edge: 10 of inset and 22 of symbol.
            VERIFY_READABLE(sampleOf(choice, QRectF(0, 0, 33, choice->height())), theme, name);
        }
    }

    void addRowPlus_data() { AccentThemeRows::add(); }
    void addRowPlus()
    {
        const Theme theme = AccentThemeRows::theme();
        QWidget root;
        auto *row = new AddFieldRow(QStringLiteral("New profile"));
        showUnder(root, row, theme);
        // The add button is enabled only while the field holds more than blanks, so the plus is
        // measured in its usable state. sampleOf renders the window anew and needs no wait for a
        // repaint.
        row->setText(QStringLiteral("Side"));
        VERIFY_READABLE(sampleOf(row->findChild<SymbolView *>()), theme, "add row plus");
    }

    void syncingSymbol_data() { AccentThemeRows::add(); }
    void syncingSymbol()
    {
        const Theme theme = AccentThemeRows::theme();
        QWidget root;
        applyThemeRoot(&root, theme);
        // Nothing is painted here, so the root is never shown. The extra parentheses keep the
        // preprocessor from splitting the braced Sample at its comma.
        VERIFY_READABLE((Sample{ContentColors::syncSymbol(&root, SyncSymbolStyle::accent), theme.windowBackground()}),
                        theme, "syncing symbol");
    }

    void initialImportSymbol_data() { AccentThemeRows::add(); }
    void initialImportSymbol()
    {
        const Theme theme = AccentThemeRows::theme();
        SyncSettingsScene scene(SyncProviderKind::harvest, true);
        // The import is given its progress, step 1 of 2, and reported before the sheet is created,
        // so the sheet opens on a running phase.
        scene.harvest->initialImportValue =
            SyncInitialImport{QUuid::createUuid(), SyncInitialImport::Progress{1, 2, QStringLiteral("Reading")}};
        scene.harvest->report();
        InitialImportSheet sheet(*scene.sync);
        showUnder(sheet, nullptr, theme);
        VERIFY_READABLE(sampleOf(sheet.findChild<SymbolView *>()), theme, "import phase symbol");
    }

    void profileMarkAndSwitch_data() { AccentThemeRows::add(); }
    void profileMarkAndSwitch()
    {
        const Theme theme = AccentThemeRows::theme();
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC)};
        AppModelFixture app;
        // The added profile provides the second row: the mark is measured on row 0 and the switch
        // button on row 1.
        app.model.addSyncProfile(QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local);
        QWidget root;
        auto *tab = new ProfileSettings(app.model);
        showUnder(root, tab, theme);
        VERIFY_READABLE(sampleOf(tab->rowViews().at(0)->findChild<SymbolView *>()), theme, "active profile mark");
        VERIFY_READABLE(sampleOf(tab->rowViews().at(1)->switchButton()), theme, "switch button");
    }

    void harvestTokenLink_data() { AccentThemeRows::add(); }
    void harvestTokenLink()
    {
        const Theme theme = AccentThemeRows::theme();
        SyncSettingsScene scene;
        QWidget root;
        auto *view =
            new HarvestSyncSettingsView(scene.model(), *scene.sync, {[] { return QString(); }, [](const QString &) {}});
        showUnder(root, view, theme);
        auto *link = view->findChild<ThemedButton *>(QStringLiteral("harvest.createToken"));
        QVERIFY(link);
        // Shrinks or grows the link to its own preferred size, so the sampled rectangle does not
        // depend on the space the layout gave it.
        link->resize(link->sizeHint());
        VERIFY_READABLE(sampleOf(link), theme, "create token link");
    }

    void quickEntryHelpSymbols_data() { AccentThemeRows::add(); }
    void quickEntryHelpSymbols()
    {
        const Theme theme = AccentThemeRows::theme();
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC)};
        AppModelFixture app;
        QWidget root;
        auto *help = new QuickEntryHelpView(app.prefs);
        showUnder(root, help, theme);
        int measured = 0;
        for (QWidget *symbol : help->findChildren<QWidget *>(QStringLiteral("quickEntryHelp.symbol"))) {
            // The ones the page shows whole; the others are scrolled out of it.
            if (symbol->visibleRegion() != QRegion(symbol->rect()))
                continue;
            VERIFY_READABLE(sampleOf(symbol), theme, "help symbol");
            ++measured;
        }
        // Guards against an empty pass: with no symbol found, or each one skipped as clipped, the
        // loop would verify nothing.
        QVERIFY(measured > 0);
    }

    void onboardingQuickEntryPreview_data() { AccentThemeRows::add(); }
    void onboardingQuickEntryPreview()
    {
        const Theme theme = AccentThemeRows::theme();
        QWidget root;
        auto *preview = new QuickEntryPreview;
        preview->setFixedSize(320, 284);
        showUnder(root, preview, theme);
        const QRectF panel = preview->panelRect(preview->size());
        // The search line, 39 high, starts with the symbol 12 in; the list, 9 in, with its heading.
        const double symbol = QFontMetricsF(OnboardingPainting::fontOfSize(theme, 11, FontWeight::medium)).height();
        const double heading = QFontMetricsF(OnboardingPainting::fontOfSize(theme, 8, FontWeight::bold)).height();
        // The strip runs from 1 to 39 below the panel's top, and is as wide as the size 11 font is
        // high, which leaves out the text after the symbol.
        VERIFY_READABLE(sampleOf(preview, QRectF(panel.left() + 12, panel.top() + 1, symbol, 38)), theme,
                        "search symbol");
        // Starts 49 below the panel's top, past the search line, and drops 9 at either side: a
        // panel 300 wide gives a strip of 282. One line's height keeps the entries below out of
        // the sample.
        VERIFY_READABLE(sampleOf(preview, QRectF(panel.left() + 9, panel.top() + 49, panel.width() - 18, heading)),
                        theme, "suggestions heading");
    }

    void weekStripSelectedTotal_data() { AccentThemeRows::add(); }
    void weekStripSelectedTotal()
    {
        const Theme theme = AccentThemeRows::theme();
        // Only the second flag is set, which is the case measured here as the selected day. The
        // colour is resolved against the theme before it is compared, without building a week
        // strip.
        const QColor total =
            WeekStripColors::resolve(WeekStripColors::of(false, true, false).total, theme, theme.scheme());
        VERIFY_READABLE((Sample{total, theme.windowBackground()}), theme, "selected day's total");
    }
};

TICKWELL_TEST(AccentInkContrastTest)
#include "AccentInkContrastTest.moc"
