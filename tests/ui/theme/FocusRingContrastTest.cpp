#include "AppModelFixture.h"
#include "DayScene.h"
#include "FixedClock.h"
#include "FocusRingPixels.h"
#include "TestRegistry.h"
#include "prefs/ThemeAccent.h"
#include "text/ColorHelpers.h"
#include "theme/FocusRingColor.h"
#include "theme/KeyboardFocusVisibility.h"
#include "ui/day/DayListView.h"
#include "ui/editor/EntryRowView.h"
#include "ui/settings/ColorWell.h"
#include "ui/settings/SettingsStepper.h"
#include "ui/settings/WeekdayChip.h"
#include "ui/theme/CalendarDayGrid.h"
#include "ui/theme/SettingToggle.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedCalendarPicker.h"
#include "ui/theme/ThemedTextFieldStyle.h"
#include "ui/week/WeekStripView.h"
#include "ui/week/WeekTimelinePainter.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <functional>
#include <memory>

Q_DECLARE_METATYPE(AppAppearance)
Q_DECLARE_METATYPE(ThemeAccent)

namespace {

// Two pictures of the same place: without the focus and with it, its ring shown.
struct Pictures {
    QImage plain;
    QImage ringed;
};

// A themed window holding one control with keyboard focus, with what the control needs to live.
struct ControlWindow {
    std::unique_ptr<DayScene> day;
    QWidget window;
    QWidget *focused = nullptr;

    // The window drawn at `scale`: at 1× as the screen shows it, three times as large where a 1 px
    // ring covers some pixels whole.
    QImage picture(int scale)
    {
        QImage image(window.size() * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        window.render(&image);
        return image.copy(QRect(focused->mapTo(&window, QPoint()) * scale, focused->size() * scale));
    }
};

using Build = std::function<void(ControlWindow &, const Theme &)>;

void show(ControlWindow &w, QWidget *content, QWidget *focused, const Theme &theme, QSize size = {})
{
    auto *layout = new QVBoxLayout(&w.window);
    layout->addWidget(content);
    layout->addStretch();
    applyThemeRoot(&w.window, theme);
    if (size.isValid())
        w.window.resize(size);
    w.window.show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.focused = focused;
    focused->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(focused->hasFocus());
}

Build button(ThemedButtonStyle style)
{
    return [style](ControlWindow &w, const Theme &theme) {
        auto *control = new ThemedButton(QStringLiteral("Save"), style);
        show(w, control, control, theme);
    };
}

// The week strip of Tuesday 10 March 2026, plain or on the accent, with a day or a week button
// focused.
Build weekStrip(bool accentStrip, bool dayButton)
{
    return [accentStrip, dayButton](ControlWindow &w, const Theme &theme) {
        w.day = std::make_unique<DayScene>();
        w.day->prefs().setAccentHeader(accentStrip);
        auto *strip = new WeekStripView(w.day->model());
        QWidget *control = dayButton ? strip->findChild<QWidget *>(QStringLiteral("week.day.2026-03-09"))
                                     : strip->findChild<QWidget *>(QStringLiteral("week.previousWeek"));
        QVERIFY(control);
        show(w, strip, control, theme, QSize(520, 100));
    };
}

Build settingsCheckBox()
{
    return [](ControlWindow &w, const Theme &theme) {
        auto *toggle = new SettingToggle(QStringLiteral("Show seconds"), QStringLiteral("In the running row."),
                                         QStringLiteral("settings.showSeconds"));
        show(w, toggle, toggle->findChild<QCheckBox *>(), theme);
    };
}

// A working-day chip as the goal settings show it: on the accent while its day shows.
Build weekdayChip(bool dayShown)
{
    return [dayShown](ControlWindow &w, const Theme &theme) {
        auto *chip = new WeekdayChip;
        chip->setChip({2, QStringLiteral("Mon"), dayShown, QStringLiteral("Hide Monday")});
        show(w, chip, chip, theme);
    };
}

Build entryRow(bool running)
{
    return [running](ControlWindow &w, const Theme &theme) {
        w.day = std::make_unique<DayScene>();
        const auto entry = running ? w.day->running(DayScene::at(9)) : w.day->entry(DayScene::at(9), 3600);
        auto *list = new DayListView(w.day->model(), DayListView::Presentation::mainWindow);
        show(w, list, list, theme, QSize(380, 300));
        EntryRowView *row = list->entryRow(entry->id());
        QVERIFY(row);
        w.focused = row;
        row->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(row->hasFocus());
    };
}

// The date picker's grid has the focus; its ring is on the selected day, filled with the accent.
Build calendarDay()
{
    return [](ControlWindow &w, const Theme &theme) {
        auto *picker = new ThemedCalendarPicker(DayScene::at(9));
        auto *grid = picker->findChild<CalendarDayGrid *>(QStringLiteral("calendar.grid"));
        QVERIFY(grid);
        show(w, picker, grid, theme);
    };
}

template <typename Control>
Build plainControl(QSize size = {60, 24})
{
    return [size](ControlWindow &w, const Theme &theme) {
        auto *control = new Control;
        control->setFixedSize(size);
        show(w, control, control, theme);
    };
}

// How a field shows its text: glyphs wider than the selection's fill around them (a token's dots,
// a name at title size) show the selection by their ink alone.
enum class FieldText { plain, password, title };

// A field, in the themed well or in the desktop's own frame; one with text selects it all as Tab
// enters it.
Build lineEdit(bool themedWell, const QString &text = {}, FieldText shown = FieldText::plain)
{
    return [themedWell, text, shown](ControlWindow &w, const Theme &theme) {
        auto *field = new QLineEdit(text);
        field->setFixedWidth(160);
        if (themedWell)
            ThemedTextFieldStyle::apply(field);
        if (shown == FieldText::password)
            field->setEchoMode(QLineEdit::Password);
        show(w, field, field, theme);
        if (shown == FieldText::title)
            field->setFont(themeFont(field, TextStyle::title3, FontWeight::semibold));
    };
}

// A time in a framed spin box at its own size, as the schedule settings show it: the ring runs over
// the field and over the face of its arrows.
Build timeField()
{
    return [](ControlWindow &w, const Theme &theme) {
        auto *field = new QTimeEdit(QTime(9, 30));
        field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        show(w, field, field, theme);
    };
}

// A button of an alert or dialog: the focus makes it the one Return presses, and it is drawn so.
Build alertButton()
{
    return [](ControlWindow &w, const Theme &theme) {
        auto *control = new QPushButton(QStringLiteral("Erase All"));
        control->setAutoDefault(true);
        show(w, control, control, theme);
    };
}

Build slider()
{
    return [](ControlWindow &w, const Theme &theme) {
        auto *control = new QSlider(Qt::Horizontal);
        control->setFixedWidth(160);
        show(w, control, control, theme);
    };
}

// The control as it looks with the focus elsewhere and with it, its ring shown as after Tab: all
// that changes must stand out.
Pictures widgetPictures(const Build &build, const Theme &theme, int scale)
{
    ControlWindow w;
    build(w, theme);
    if (!w.focused)
        return {};
    KeyboardFocusVisibility::shared().setVisible(true);
    w.focused->clearFocus();
    QApplication::processEvents();
    const QImage plain = w.picture(scale);
    w.focused->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage ringed = w.picture(scale);
    KeyboardFocusVisibility::shared().setVisible(false);
    if (!w.focused->hasFocus())
        return {};
    return {plain, ringed};
}

// A week block painted on the window's background as the week paints it (a running one, one on
// its project's tint, a break or a reserved range), without and with its ring.
// Week blocks are drawn three times as large, where a 1 px ring covers some pixels whole.
constexpr int blockScale = 3;

Pictures blockPictures(WeekTimelineBlockModel::Kind kind, const std::optional<QColor> &tint, bool placeholder,
                       const Theme &theme)
{
    const QRectF rect(4, 4, 160, 60);
    const QColor backdrop = theme.windowBackground();
    const auto paint = [&](bool focused) {
        QImage image(QSize(168, 68) * blockScale, QImage::Format_RGB32);
        image.setDevicePixelRatio(blockScale);
        image.fill(backdrop);
        QPainter painter(&image);
        if (placeholder) {
            WeekTimelinePainter::paintPlaceholder(painter, rect, QStringLiteral("09:00 – 10:00"), theme, backdrop,
                                                  focused);
        } else {
            WeekTimelineBlockModel block;
            block.kind = kind;
            block.title = QStringLiteral("Website");
            block.durationText = QStringLiteral("1:00");
            block.projectColor = tint;
            WeekTimelinePainter::paintBlock(painter, rect, block, theme, backdrop, focused);
        }
        return image;
    };
    return {paint(false), paint(true)};
}

// Why the ring does not stand out; empty when it does.
QString ringProblem(const Pictures &pictures)
{
    if (pictures.plain.isNull())
        return QStringLiteral("no control");
    return FocusRingPixels::ringProblem(pictures.plain, pictures.ringed);
}

enum class Control {
    weekStripDay,
    weekStripWeekButton,
    accentWeekStripDay,
    accentWeekStripWeekButton,
    runningWeekBlock,
    weekBlockOnItsTint,
    weekBlockInTheAccent,
    weekBreak,
    weekPlaceholder,
    settingsCheckBox,
    prominentButton,
    borderedButton,
    destructiveButton,
    entryRow,
    runningEntryRow,
    calendarDay,
    settingsStepper,
    colorWell,
    shownWeekdayChip,
    hiddenWeekdayChip,
    themedField,
    desktopField,
    filledThemedField,
    filledDesktopField,
    filledTokenField,
    filledTitleField,
    timeField,
    alertButton,
    slider,
};

struct ControlCase {
    Control control;
    const char *name;
};

const ControlCase controls[] = {
    {Control::weekStripDay, "week strip day"},
    {Control::weekStripWeekButton, "week strip week button"},
    {Control::accentWeekStripDay, "accent week strip day"},
    {Control::accentWeekStripWeekButton, "accent week strip week button"},
    {Control::runningWeekBlock, "running week block"},
    {Control::weekBlockOnItsTint, "week block on its project's tint"},
    {Control::weekBlockInTheAccent, "week block in the accent"},
    {Control::weekBreak, "week break"},
    {Control::weekPlaceholder, "week placeholder"},
    {Control::settingsCheckBox, "settings check box"},
    {Control::prominentButton, "prominent button"},
    {Control::borderedButton, "bordered button"},
    {Control::destructiveButton, "destructive button"},
    {Control::entryRow, "entry row"},
    {Control::runningEntryRow, "running entry row"},
    {Control::calendarDay, "calendar day"},
    {Control::settingsStepper, "settings stepper"},
    {Control::colorWell, "colour well"},
    {Control::shownWeekdayChip, "weekday chip of a shown day"},
    {Control::hiddenWeekdayChip, "weekday chip of a hidden day"},
    {Control::themedField, "field in the themed well"},
    {Control::desktopField, "field in the desktop's frame"},
    {Control::filledThemedField, "filled field in the themed well"},
    {Control::filledDesktopField, "filled field in the desktop's frame"},
    {Control::filledTokenField, "filled token field"},
    {Control::filledTitleField, "filled field at title size"},
    {Control::timeField, "time field"},
    {Control::alertButton, "alert button"},
    {Control::slider, "slider"},
};

// Every way the control can look with its ring; a block on a tint, once per project colour.
QList<QPair<QString, Pictures>> picturesOf(Control control, const Theme &theme)
{
    using Kind = WeekTimelineBlockModel::Kind;
    const auto one = [](Pictures pictures) { return QList<QPair<QString, Pictures>>{{QString(), pictures}}; };
    // A control is judged as the screen shows it and magnified.
    const auto widget = [&theme](const Build &build) {
        return QList<QPair<QString, Pictures>>{{QStringLiteral(" at 1x"), widgetPictures(build, theme, 1)},
                                               {QStringLiteral(" at 3x"), widgetPictures(build, theme, 3)}};
    };
    switch (control) {
    case Control::weekStripDay:
        return widget(weekStrip(false, true));
    case Control::weekStripWeekButton:
        return widget(weekStrip(false, false));
    case Control::accentWeekStripDay:
        return widget(weekStrip(true, true));
    case Control::accentWeekStripWeekButton:
        return widget(weekStrip(true, false));
    case Control::runningWeekBlock:
        return one(blockPictures(Kind::runningEntry, std::nullopt, false, theme));
    case Control::weekBlockOnItsTint: {
        QList<QPair<QString, Pictures>> all;
        for (const QString &hex : projectColorPalette())
            all.append(
                {QStringLiteral(" on #") + hex, blockPictures(Kind::stoppedEntry, *colorFromHex(hex), false, theme)});
        return all;
    }
    case Control::weekBlockInTheAccent:
        return one(blockPictures(Kind::stoppedEntry, std::nullopt, false, theme));
    case Control::weekBreak:
        return one(blockPictures(Kind::breakInterval, std::nullopt, false, theme));
    case Control::weekPlaceholder:
        return one(blockPictures(Kind::stoppedEntry, std::nullopt, true, theme));
    case Control::settingsCheckBox:
        return widget(settingsCheckBox());
    case Control::prominentButton:
        return widget(button(ThemedButtonStyle::prominent()));
    case Control::borderedButton:
        return widget(button(ThemedButtonStyle::bordered()));
    case Control::destructiveButton:
        return widget(button(ThemedButtonStyle::destructive()));
    case Control::entryRow:
        return widget(entryRow(false));
    case Control::runningEntryRow:
        return widget(entryRow(true));
    case Control::calendarDay:
        return widget(calendarDay());
    case Control::settingsStepper:
        return widget(plainControl<SettingsStepper>());
    case Control::colorWell:
        return widget(plainControl<ColorWell>());
    case Control::shownWeekdayChip:
        return widget(weekdayChip(true));
    case Control::hiddenWeekdayChip:
        return widget(weekdayChip(false));
    case Control::themedField:
        return widget(lineEdit(true));
    case Control::desktopField:
        return widget(lineEdit(false));
    case Control::filledThemedField:
        return widget(lineEdit(true, QStringLiteral("Website redesign")));
    case Control::filledDesktopField:
        return widget(lineEdit(false, QStringLiteral("Website redesign")));
    case Control::filledTokenField:
        return widget(lineEdit(true, QStringLiteral("pat-4711"), FieldText::password));
    case Control::filledTitleField:
        return widget(lineEdit(true, QStringLiteral("Website redesign"), FieldText::title));
    case Control::timeField:
        return widget(timeField());
    case Control::alertButton:
        return widget(alertButton());
    case Control::slider:
        return widget(slider());
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Control)

// Wherever the keyboard is, all that its focus changes stands out from what it is drawn on by 3:1,
// measured on the pixels as drawn at 1× and magnified: for every accent the theming settings offer,
// in every appearance, on every control that draws a ring.
class FocusRingContrastTest : public QObject
{
    Q_OBJECT

private slots:
    // The application's style, which draws the rings of the standard controls.
    void initTestCase() { QApplication::setStyle(new ThemeStyle); }

    void ringStandsOut_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<AppAppearance>("appearance");
        QTest::addColumn<ThemeAccent>("accent");
        for (const auto &[control, controlName] : controls) {
            for (const auto &[appearance, appearanceName] : RawValues<AppAppearance>::cases) {
                for (const auto &[accent, accentName] : RawValues<ThemeAccent>::cases)
                    QTest::addRow("%s, %s %s", controlName, appearanceName, accentName)
                        << control << appearance << accent;
            }
        }
    }
    void ringStandsOut()
    {
        QFETCH(Control, control);
        QFETCH(AppAppearance, appearance);
        QFETCH(ThemeAccent, accent);
        Theme theme = Theme::defaultTheme();
        theme.appearance = appearance;
        theme.accent = color(accent);
        QStringList problems;
        for (const auto &[variant, pictures] : picturesOf(control, theme)) {
            if (const QString problem = ringProblem(pictures); !problem.isEmpty())
                problems.append(problem + variant);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }
};

TICKWELL_TEST(FocusRingContrastTest)
#include "FocusRingContrastTest.moc"
