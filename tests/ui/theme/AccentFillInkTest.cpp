#include "AccentThemeRows.h"
#include "InkPixels.h"
#include "TestRegistry.h"
#include "quickentry/QuickEntryRow.h"
#include "settings/GoalSettingsModel.h"
#include "stats/StatsView.h"
#include "theme/KeyboardFocusVisibility.h"
#include "theme/ThemedButtonStyle.h"
#include "ui/day/AddEntryButton.h"
#include "ui/editor/RowIconButton.h"
#include "ui/onboarding/WeekdayPill.h"
#include "ui/quickentry/QuickEntryRowButton.h"
#include "ui/settings/WeekdayChip.h"
#include "ui/stats/StatsSidebarRow.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/week/WeekStripDayButton.h"
#include "week/WeekStripColors.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <limits>

namespace {

// Marks are judged three times as large, where their strokes cover whole pixels.
constexpr int scale = 3;
// The accent's surfaces are at least this many pixels across at 1×.
constexpr int surfaceSide = 4;

// The controls, stacked in a window under a themed root and shown.
void showUnder(QWidget &window, const QList<QWidget *> &controls, const Theme &theme)
{
    auto *layout = new QVBoxLayout(&window);
    for (QWidget *control : controls)
        layout->addWidget(control);
    applyThemeRoot(&window, theme);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// Each mark the window draws on a surface filled with the accent that is under `minimum` against
// it. Fails the test when it finds fewer than `expected` marks there, which would make the check
// empty.
QStringList unreadableMarks(QWidget &window, const Theme &theme, double minimum, int expected)
{
    KeyboardFocusVisibility::shared().setVisible(false);
    QImage image(window.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    window.render(&image);
    // Every mark, each then held to the minimum.
    const QList<InkPixels::Finding> marks =
        InkPixels::unreadable(image, image.rect(), theme.accent, surfaceSide * scale,
                              [](const QRect &) { return std::numeric_limits<double>::infinity(); });
    if (marks.size() < expected)
        return {QStringLiteral("only %1 mark(s) found on the accent, %2 expected").arg(marks.size()).arg(expected)};
    QStringList problems;
    for (InkPixels::Finding mark : marks) {
        mark.minimum = minimum;
        if (mark.contrast < minimum)
            problems << QStringLiteral("at %1,%2: %3")
                            .arg(mark.where.left() / scale)
                            .arg(mark.where.top() / scale)
                            .arg(mark.describe());
    }
    return problems;
}

#define VERIFY_READS(window, theme, minimum, expected) \
    do { \
        const QStringList problems = unreadableMarks(window, theme, minimum, expected); \
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; ")))); \
    } while (false)

} // namespace

// Text and symbols drawn on a surface filled with the accent (a prominent button, a selected or
// highlighted row, a chip that is on, selected text) read there in every accent and appearance:
// text at 4.5:1 and symbols at 3:1, measured on the pixels drawn.
class AccentFillInkTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { KeyboardFocusVisibility::shared().setVisible(false); }

    void prominentButtonLabel_data() { AccentThemeRows::add(); }
    void prominentButtonLabel()
    {
        const Theme theme = AccentThemeRows::theme();
        QWidget window;
        showUnder(window, {new ThemedButton(QStringLiteral("Save"), ThemedButtonStyle::prominent())}, theme);
        VERIFY_READS(window, theme, InkPixels::textContrast, 4);
    }

    // The stop button of the running row, and the main window's add button with its bolt.
    void symbolsOnAccentGlass_data() { AccentThemeRows::add(); }
    void symbolsOnAccentGlass()
    {
        const Theme theme = AccentThemeRows::theme();
        auto *stop = new RowIconButton(QStringLiteral("Stop"), QStringLiteral("stop.fill"));
        stop->setLook({true, {28, 28}});
        auto *add = new AddEntryButton;
        add->setShowsQuickEntryIndicator(true);
        QWidget window;
        showUnder(window, {stop, add}, theme);
        VERIFY_READS(window, theme, InkPixels::symbolContrast, 2);
    }

    // The highlighted suggestion of quick entry with its detail, reason and key hint, and the selected
    // row of the statistics' sidebar with its hours.
    void highlightedRows_data() { AccentThemeRows::add(); }
    void highlightedRows()
    {
        const Theme theme = AccentThemeRows::theme();
        QuickEntryRow suggestion;
        suggestion.kind = QuickEntryRow::Kind::project;
        suggestion.symbol = QStringLiteral("folder");
        suggestion.title = QStringLiteral("Website");
        suggestion.detail = QStringLiteral("Acme Corporation");
        suggestion.number = 1;
        suggestion.reason = QuickEntryRecommendations::Reason::recentlyUsed;
        suggestion.reasonLabel = QuickEntryRecommendations::label(*suggestion.reason);
        suggestion.highlighted = true;
        auto *stats = new StatsSidebarRow;
        stats->setRow(
            {std::nullopt, QStringLiteral("Week"), QStringLiteral("12:30"), QStringLiteral("calendar"), true});
        QWidget window;
        window.resize(360, 120);
        showUnder(window, {new QuickEntryRowButton(suggestion), stats}, theme);
        VERIFY_READS(window, theme, InkPixels::textContrast, 8);
    }

    // A goal day that counts (settings) and a work day picked (onboarding).
    void chipsThatAreOn_data() { AccentThemeRows::add(); }
    void chipsThatAreOn()
    {
        const Theme theme = AccentThemeRows::theme();
        auto *chip = new WeekdayChip;
        chip->setChip({2, QStringLiteral("M"), true, QStringLiteral("Hide Monday")});
        auto *pill = new WeekdayPill(3, QStringLiteral("Tu"), QStringLiteral("Tuesday"));
        pill->setChecked(true);
        QWidget window;
        showUnder(window, {chip, pill}, theme);
        VERIFY_READS(window, theme, InkPixels::textContrast, 3);
    }

    void selectedText_data() { AccentThemeRows::add(); }
    void selectedText()
    {
        const Theme theme = AccentThemeRows::theme();
        auto *field = new QLineEdit(QStringLiteral("Home"));
        QWidget window;
        showUnder(window, {field}, theme);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        // The selection is filled with the accent, shaded where the accent would not stand out
        // from the field: the text is held to what it is drawn on.
        Theme selection = theme;
        selection.accent = field->palette().color(QPalette::Highlight);
        VERIFY_READS(window, selection, InkPixels::textContrast, 4);
    }

    // A day short of its goal on the strip filled with the accent: its red dot stands out as its
    // texts do.
    void deficitDotOnAccentStrip_data() { AccentThemeRows::add(); }
    void deficitDotOnAccentStrip()
    {
        const Theme theme = AccentThemeRows::theme();
        WeekStripDay day;
        day.isDeficit = true;
        day.weekdayText = QStringLiteral("MON");
        day.dayNumberText = QStringLiteral("2");
        day.totalText = QStringLiteral("1:15");
        auto *button = new WeekStripDayButton;
        button->setDay(day, WeekStripColors::of(true, false, false));
        QWidget window;
        showUnder(window, {button}, theme);
        QPalette strip = window.palette();
        strip.setColor(QPalette::Window, theme.accent);
        window.setPalette(strip);
        window.setAutoFillBackground(true);
        VERIFY_READS(window, theme, InkPixels::textContrast, 4);
    }
};

TICKWELL_TEST(AccentFillInkTest)
#include "AccentFillInkTest.moc"
