#include "AccessibleEventRecorder.h"
#include "AccessibleTree.h"
#include "AppModelFixture.h"
#include "EditorScene.h"
#include "FakeAccessibilityBus.h"
#include "FakeHarvestTokenCheck.h"
#include "FixedClock.h"
#include "RecordingEntryEditorHost.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingSession.h"
#include "platform/LocalizedText.h"
#include "projects/CatalogueAccess.h"
#include "shell/AppWindowSpec.h"
#include "sync/SyncModel.h"
#include "theme/CalendarPickerModel.h"
#include "time/DateFormatter.h"
#include "time/LocalCalendar.h"
#include "ui/day/ContentBottomBar.h"
#include "ui/day/GapActionButton.h"
#include "ui/day/SummaryCardView.h"
#include "ui/day/SummaryDetailsPopup.h"
#include "ui/editor/EntryEditView.h"
#include "ui/editor/SmartTimeField.h"
#include "ui/editor/ThemedDateField.h"
#include "ui/onboarding/ChoiceCard.h"
#include "ui/onboarding/StorageStepView.h"
#include "ui/projects/AddProjectPopover.h"
#include "ui/projects/ProjectsTasksFormView.h"
#include "ui/settings/ScheduleWindowEditor.h"
#include "ui/shell/HostedWindow.h"
#include "ui/theme/CalendarDayCell.h"
#include "ui/theme/CalendarDayGrid.h"
#include "ui/theme/SettingsTimePicker.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"
#include "ui/theme/ThemedCalendarPicker.h"
#include "ui/theme/ThemedMenu.h"
#include "ui/theme/ThemedMenuButton.h"
#include "ui/theme/ThemedPicker.h"
#include "ui/theme/ThemedPickerFace.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A shown, active, themed window holding `content`.
struct Window {
    explicit Window(QWidget *content)
    {
        window.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(content);
        applyThemeRoot(&window, Theme::defaultTheme());
        // Room above for a menu that opens with its current row over the control.
        window.move(200, 200);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
};

QMenu *openMenu()
{
    QMenu *menu = nullptr;
    const bool open = QTest::qWaitFor([&menu] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    });
    return open ? menu : nullptr;
}

QDateTime day(int year, int month, int dayOfMonth)
{
    return LocalCalendar::dateAt(QDate(year, month, dayOfMonth), QTime(0, 0));
}

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The description a screen reader heard last for `field`; none when it heard no change.
std::optional<QString> lastDescriptionOf(const AccessibleEventRecorder &recorder, const QObject *field)
{
    std::optional<QString> last;
    for (const auto &event : recorder.eventsFor(field)) {
        if (event.type == QAccessible::DescriptionChanged)
            last = event.description;
    }
    return last;
}

bool anyOf(const QList<AccessibleEventRecorder::Event> &events,
           const std::function<bool(const AccessibleEventRecorder::Event &)> &matches)
{
    return std::any_of(events.begin(), events.end(), matches);
}

} // namespace

class ScreenReaderEventsTest : public QObject
{
    Q_OBJECT

    TimeZoneGuard m_zone{"Europe/Berlin"};
    FixedClock m_clock{QDateTime(QDate(2025, 3, 12), QTime(13, 30), Qt::UTC)};
    FakeAccessibilityBus m_bus;

private slots:
    void initTestCase()
    {
        QVERIFY(m_bus.switchesTheBridgeOn());
        QApplication::setStyle(new ThemeStyle);
    }

    // The themed picker is named by what it chooses and says its choice as its text, which the
    // bridge passes on. The menu closes and hands the focus back before the choice's handler runs:
    // even then the picker is said with its new choice only. Chosen twice in a row by keyboard,
    // then by pointer.
    void aPickerSaysItsNewChoice()
    {
        auto *picker = new ThemedPicker(QStringLiteral("Text size"));
        picker->setOptions(ThemedPickerOptions({{QStringLiteral("s"), QStringLiteral("Small")},
                                                {QStringLiteral("m"), QStringLiteral("Medium")},
                                                {QStringLiteral("l"), QStringLiteral("Large")}}));
        picker->setSelection(QStringLiteral("s"));
        Window w(picker);
        auto *face = qobject_cast<ThemedPickerFace *>(picker->control());
        QVERIFY(face);
        face->setFocus(Qt::TabFocusReason);
        AccessibleEventRecorder recorder;
        for (const QString &expected : {QStringLiteral("Medium"), QStringLiteral("Large")}) {
            recorder.clear();
            QTest::keyClick(face, Qt::Key_Space);
            QTest::keyClick(openMenu(), Qt::Key_Down);
            QTest::keyClick(openMenu(), Qt::Key_Return);
            QTRY_VERIFY(!recorder.events(QAccessible::ValueChanged).isEmpty());
            const auto changes = recorder.events(QAccessible::ValueChanged);
            QCOMPARE(changes.size(), 1);
            QCOMPARE(changes[0].object, face);
            QCOMPARE(changes[0].text, expected);
            QCOMPARE(changes[0].value, expected);
            QTRY_COMPARE(picker->selectedLabel(), expected);
            QTRY_COMPARE(QApplication::focusWidget(), face);
            for (const auto &said : recorder.eventsFor(face)) {
                QCOMPARE(said.name, QStringLiteral("Text size"));
                QCOMPARE(said.value, expected);
            }
        }
        // A click opens the menu with the current row over the face; a click two rows up chooses.
        recorder.clear();
        QTest::mouseClick(face, Qt::LeftButton);
        QMenu *menu = openMenu();
        QVERIFY(menu);
        const QPoint first = menu->actionGeometry(menu->actions().first()).center();
        QTest::mouseMove(menu, first);
        QTest::mouseClick(menu, Qt::LeftButton, {}, first);
        QTRY_COMPARE(picker->selectedLabel(), QStringLiteral("Small"));
        QTRY_COMPARE(QApplication::focusWidget(), face);
        for (const auto &said : recorder.eventsFor(face))
            QCOMPARE(said.value, QStringLiteral("Small"));
    }

    // An error that appears while the user types is said on the field that has the focus, and
    // the field says what it said before once the error is gone: first the refusal line, then a
    // time the field cannot read.
    void editorErrorsAreSaidOnTheFocusedField()
    {
        EditorScene scene;
        RecordingEntryEditorHost host;
        auto *view = new EntryEditView(scene.model(), host, EditTarget::newEntry(), EntryEditView::Presentation::sheet);
        Window shown(view);
        view->model().setProjectId(scene.project->id());
        view->model().setTaskId(scene.task->id());
        auto *start = view->findChild<QLineEdit *>(QStringLiteral("editor.start"));
        auto *end = view->findChild<QLineEdit *>(QStringLiteral("editor.end"));
        auto *endField = view->findChild<SmartTimeField *>(QStringLiteral("editor.endField"));
        start->setFocus();
        QTest::keyClicks(start, QStringLiteral("9:00"));
        end->setFocus();
        // What the field says of itself (its placeholder) while no error is shown.
        const QString own = accessible(end)->text(QAccessible::Description);
        AccessibleEventRecorder recorder;

        QTest::keyClicks(end, QStringLiteral("9:00"));
        const QString same = localizedText(QStringLiteral("entry.error.same_start_and_end"));
        QVERIFY(view->findChild<QWidget *>(QStringLiteral("editor.refusal"))->isVisible());
        QCOMPARE(lastDescriptionOf(recorder, end), std::optional(same));
        QCOMPARE(accessible(end)->text(QAccessible::Description), same);

        recorder.clear();
        end->selectAll();
        QTest::keyClicks(end, QStringLiteral("zz"));
        QVERIFY(!endField->isEchoRecognized());
        QCOMPARE(lastDescriptionOf(recorder, end), std::optional(endField->echoText()));
        QCOMPARE(accessible(end)->text(QAccessible::Description), endField->echoText());

        // Read, the time leaves the field with nothing to add: its placeholder went with the empty text.
        recorder.clear();
        end->selectAll();
        QTest::keyClicks(end, QStringLiteral("10:00"));
        QCOMPARE(lastDescriptionOf(recorder, end), std::optional(QString()));
        QCOMPARE(accessible(end)->text(QAccessible::Description), QString());
        QVERIFY(!lastDescriptionOf(recorder, start));
        end->clear();
        QCOMPARE(accessible(end)->text(QAccessible::Description), own);
    }

    // A day after today chosen in the date picker needs both times: said at once on the day that has
    // the focus in the picker, then on the Date field the focus comes back to, until the times are
    // typed; the Date field then says its day alone again.
    void anErrorFromTheDatePickerIsSaidWhereTheFocusIs()
    {
        EditorScene scene;
        RecordingEntryEditorHost host;
        auto *view = new EntryEditView(scene.model(), host, EditTarget::newEntry(), EntryEditView::Presentation::sheet);
        Window shown(view);
        ThemedDateField *date = view->dateField();
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClick(date, Qt::Key_Space);
        CalendarDayGrid *grid = nullptr;
        QTRY_VERIFY((grid = date->findChild<CalendarDayGrid *>(QStringLiteral("calendar.grid"))) && grid->hasFocus());
        const QString needs = localizedText(QStringLiteral("entry.time.future_requires_range"));
        AccessibleEventRecorder recorder;

        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(view->model().day(), EditorScene::date(11));
        CalendarDayCell *cell = grid->cursorCell();
        QVERIFY(accessible(cell)->text(QAccessible::Description).startsWith(needs));
        QCOMPARE(lastDescriptionOf(recorder, cell).value_or(QString()).section(QLatin1Char('\n'), 0, 0), needs);

        recorder.clear();
        QTest::mouseClick(date->findChild<QWidget *>(QStringLiteral("calendar.done")), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), date);
        const QString day = fullDateFormatter().format(EditorScene::local(11, 12));
        QCOMPARE(accessible(date)->text(QAccessible::Description), needs + QLatin1Char('\n') + day);
        QCOMPARE(lastDescriptionOf(recorder, date), std::optional(needs + QLatin1Char('\n') + day));

        recorder.clear();
        for (const auto &[field, time] : {std::pair("editor.start", "9:00"), std::pair("editor.end", "10:00")}) {
            auto *edit = view->findChild<QLineEdit *>(QLatin1String(field));
            edit->setFocus();
            QTest::keyClicks(edit, QLatin1String(time));
        }
        QCOMPARE(accessible(date)->text(QAccessible::Description), day);
        QCOMPARE(lastDescriptionOf(recorder, date), std::optional(day));
    }

    // The toggle action of a storage card chooses it, as Space does, twice in a row: the model
    // takes the choice and the card says it is checked.
    void aChoiceCardsToggleActionChoosesIt()
    {
        FixedClock clock{QDateTime(QDate(2026, 3, 12), QTime(13, 30), Qt::UTC)};
        AppModelFixture fixture(AppModel::Options{
            LaunchEnvironment{{QStringLiteral("tickwell"), QStringLiteral("--force-onboarding")}, {}}});
        FakeHarvestTokenCheck tokenCheck;
        SyncModel sync(fixture.model, {}, &tokenCheck);
        OnboardingSession session(fixture.model, sync);
        OnboardingModel *model = session.model();
        QVERIFY(model);
        auto *page = new StorageStepView(*model);
        Window shown(page);
        AccessibleEventRecorder recorder;
        const QList<std::pair<QString, OnboardingSource>> choices{
            {QStringLiteral("onboarding.harvest"), OnboardingSource::harvest},
            {QStringLiteral("onboarding.local"), OnboardingSource::local},
        };
        for (const auto &[identifier, source] : choices) {
            recorder.clear();
            auto *card = page->findChild<ChoiceCard *>(identifier);
            QAccessibleInterface *face = accessible(card);
            QCOMPARE(face->role(), QAccessible::RadioButton);
            QVERIFY(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
            face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            QCOMPARE(model->source(), std::optional(source));
            QVERIFY(card->isChecked());
            QVERIFY(face->state().checked);
            QVERIFY(anyOf(recorder.eventsFor(card), [](const auto &event) { return event.changedStates.checked; }));
        }
    }

    // A time field reads as its text, "09:00", and offers no number beside it.
    void aTimeFieldOffersItsTextAndNoNumber()
    {
        auto *form = new QWidget;
        auto *layout = new QVBoxLayout(form);
        auto *picker = new SettingsTimePicker(QStringLiteral("Work starts at"), QStringLiteral("settings.workStart"));
        picker->setSelection(QDateTime(QDate(2025, 3, 12), QTime(9, 0)));
        layout->addWidget(picker);
        auto *schedule = new ScheduleWindowEditor(QStringLiteral("settings.nudges.window"));
        layout->addWidget(schedule);
        Window shown(form);
        const QList<QTimeEdit *> fields{picker->findChild<QTimeEdit *>(QStringLiteral("settings.workStart")),
                                        schedule->fromField(), schedule->toField()};
        for (QTimeEdit *field : fields) {
            QAccessibleInterface *face = accessible(field);
            QCOMPARE(face->role(), QAccessible::SpinBox);
            QVERIFY(!face->valueInterface());
            QCOMPARE(face->text(QAccessible::Name), field->accessibleName());
            QCOMPARE(face->text(QAccessible::Value), field->text());
            QAccessibleTextInterface *text = face->textInterface();
            QVERIFY(text);
            QCOMPARE(text->text(0, text->characterCount()), field->text());
        }
        QCOMPARE(fields.first()->text(), QStringLiteral("09:00"));
    }

    // The main, settings, statistics, projects and help windows are windows named by their title.
    void theWindowsAreWindowsNamedByTheirTitle()
    {
        for (const AppWindow kind :
             {AppWindow::main, AppWindow::settings, AppWindow::stats, AppWindow::projects, AppWindow::help}) {
            HostedWindow window(kind, {});
            window.resize(400, 300);
            AccessibleEventRecorder recorder;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QAccessibleInterface *face = accessible(&window);
            QCOMPARE(face->role(), QAccessible::Window);
            QCOMPARE(face->text(QAccessible::Name), appWindowTitle(kind));
            QVERIFY(!appWindowTitle(kind).isEmpty());
            QVERIFY(anyOf(recorder.events(QAccessible::ObjectShow), [&window](const auto &event) {
                return event.object == &window && event.name == window.windowTitle();
            }));
        }
    }

    // Opening the picker, and paging to a month whose cells are new, tells nothing of names set on
    // cells not shown yet (days, months, weekdays, the grid): a reader reads a cell's name when it shows.
    void openingThePickerNamesNoUnshownCell()
    {
        AccessibleEventRecorder recorder;
        auto *picker = new ThemedCalendarPicker(day(2025, 3, 20));
        Window w(picker);
        auto *grid = picker->findChild<CalendarDayGrid *>(QStringLiteral("calendar.grid"));
        QTRY_VERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_PageDown);
        QApplication::processEvents();
        QStringList unshown;
        for (const auto &event : recorder.events(QAccessible::NameChanged)) {
            const bool cell = !event.object || event.object->inherits("CalendarDayCell")
                              || event.object->inherits("CalendarMonthCell")
                              || event.object->inherits("CalendarDayGrid") || event.object->inherits("QLabel");
            if (cell && !event.showing)
                unshown << QStringLiteral("%1 '%2'").arg(
                    event.object ? QString::fromLatin1(event.object->metaObject()->className())
                                 : QStringLiteral("gone"),
                    event.name);
        }
        QVERIFY2(unshown.isEmpty(), qPrintable(QStringLiteral("%1 names from unshown nodes: %2")
                                                   .arg(unshown.size())
                                                   .arg(unshown.join(QStringLiteral(", ")))));
    }

    // Each cursor move makes the cursor's cell the accessible focus, named by its full date, and
    // says nothing again of the step buttons. Twice in a row, and into the next month, where the
    // cells are new.
    void theCalendarCursorIsTheFocus()
    {
        auto *picker = new ThemedCalendarPicker(day(2025, 3, 20));
        Window w(picker);
        auto *grid = picker->findChild<CalendarDayGrid *>(QStringLiteral("calendar.grid"));
        QTRY_VERIFY(grid->hasFocus());
        AccessibleEventRecorder recorder;
        const QList<std::pair<Qt::Key, QString>> moves{
            {Qt::Key_Up, QStringLiteral("Thursday, March 13, 2025")},
            {Qt::Key_Left, QStringLiteral("Wednesday, March 12, 2025")},
            {Qt::Key_PageDown, QStringLiteral("Saturday, April 12, 2025")},
        };
        for (const auto &[key, spoken] : moves) {
            recorder.clear();
            QTest::keyClick(grid, key);
            const auto focus = recorder.events(QAccessible::Focus);
            QCOMPARE(focus.size(), 1);
            QCOMPARE(focus[0].name, spoken);
            auto *cell = qobject_cast<CalendarDayCell *>(focus[0].object.data());
            QVERIFY(cell);
            QCOMPARE(cell->day(), picker->model().cursor());
            for (const char *button : {"calendar.previous", "calendar.next"})
                QVERIFY(recorder.eventsFor(picker->findChild<QWidget *>(QString::fromLatin1(button))).isEmpty());
        }
        // Today is said after the date.
        recorder.clear();
        QTest::keyClick(grid, Qt::Key_PageUp);
        QCOMPARE(recorder.events(QAccessible::Focus).value(0).description, QStringLiteral("Today"));
    }

    // Coming back to the grid, the cursor's cell takes the accessible focus after the grid's own.
    void focusOnTheGridLandsOnTheCursorCell()
    {
        auto *picker = new ThemedCalendarPicker(day(2025, 3, 20));
        Window w(picker);
        auto *grid = picker->findChild<CalendarDayGrid *>(QStringLiteral("calendar.grid"));
        QTRY_VERIFY(grid->hasFocus());
        auto *done = picker->findChild<QWidget *>(QStringLiteral("calendar.done"));
        AccessibleEventRecorder recorder;
        for (int round = 0; round < 2; ++round) {
            done->setFocus(Qt::TabFocusReason);
            recorder.clear();
            QTest::keyClick(done, Qt::Key_Backtab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), grid);
            QTRY_VERIFY(!recorder.events(QAccessible::Focus).isEmpty()
                        && recorder.events(QAccessible::Focus).last().object == grid->cell(picker->model().cursor()));
            QCOMPARE(recorder.events(QAccessible::Focus).last().name, QStringLiteral("Thursday, March 20, 2025"));
            QCOMPARE(recorder.events(QAccessible::Focus).last().description, QStringLiteral("Selected"));
        }
    }

    // Return on the cursor's day selects it: its cell says so, the old one no longer does.
    void selectingByKeyIsSaid()
    {
        auto *picker = new ThemedCalendarPicker(day(2025, 3, 20));
        Window w(picker);
        auto *grid = picker->findChild<CalendarDayGrid *>(QStringLiteral("calendar.grid"));
        QTRY_VERIFY(grid->hasFocus());
        AccessibleEventRecorder recorder;
        for (const int chosenDay : {21, 22}) {
            QTest::keyClick(grid, Qt::Key_Right);
            recorder.clear();
            QTest::keyClick(grid, Qt::Key_Return);
            for (const int dayOfMonth : {chosenDay, chosenDay - 1}) {
                CalendarDayCell *cell = grid->cell(day(2025, 3, dayOfMonth));
                QVERIFY(cell);
                QVERIFY(anyOf(recorder.events(QAccessible::StateChanged), [cell](const auto &event) {
                    return event.object == cell && event.changedStates.selected;
                }));
                QVERIFY(anyOf(recorder.events(QAccessible::DescriptionChanged),
                              [cell](const auto &event) { return event.object == cell; }));
            }
            QVERIFY(anyOf(recorder.events(QAccessible::DescriptionChanged),
                          [](const auto &event) { return event.description == QStringLiteral("Selected"); }));
        }
    }

    // A "…" button opens its menu on a screen reader's press action, as from the keyboard (its
    // first row current), twice in a row: the day's More and a break's actions.
    void aMenuButtonsPressActionOpensItsMenu_data()
    {
        QTest::addColumn<bool>("onARow");
        QTest::newRow("the day's More") << false;
        QTest::newRow("a break's actions") << true;
    }
    void aMenuButtonsPressActionOpensItsMenu()
    {
        QFETCH(bool, onARow);
        QStringList ran;
        const auto items = [&ran] {
            return QList<ThemedMenuItem>{
                ThemedMenuItem::action(QStringLiteral("Edit"), [&ran] { ran << QStringLiteral("Edit"); }),
                ThemedMenuItem::action(QStringLiteral("Remove"), [&ran] { ran << QStringLiteral("Remove"); })};
        };
        QWidget *content = nullptr;
        ThemedMenuButton *button = nullptr;
        if (onARow) {
            button = new GapActionButton(localizedText(QStringLiteral("break.action.edit")), QStringLiteral("ellipsis"),
                                         items, {});
            content = button;
        } else {
            auto *bar = new ContentBottomBar([] { return SyncIndicatorInputs{}; });
            bar->setMoreMenu(items);
            button = bar->findChild<ThemedMenuButton *>(QStringLiteral("toolbar.menu"));
            content = bar;
        }
        QVERIFY(button);
        Window shown(content);
        QAccessibleActionInterface *actions = accessible(button)->actionInterface();
        QVERIFY(actions);
        for (int time = 1; time <= 2; ++time) {
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
            actions->doAction(QAccessibleActionInterface::pressAction());
            QMenu *menu = openMenu();
            QVERIFY2(menu, qPrintable(QStringLiteral("time %1").arg(time)));
            QCOMPARE(button->openMenu(), menu);
            QTRY_COMPARE(menu->activeAction(), menu->actions().first());
            QTest::keyClick(menu, Qt::Key_Return);
            QTRY_COMPARE(ran.size(), time);
            QCOMPARE(ran.last(), QStringLiteral("Edit"));
            QTRY_VERIFY(!button->openMenu());
        }
    }

    // The summary card is a button only while a click cycles what it shows; otherwise (no goal, or
    // a month's total) it is text that offers nothing to press.
    void theSummaryCardIsAButtonOnlyWhileItCycles_data()
    {
        QTest::addColumn<bool>("canCycle");
        QTest::newRow("cycles") << true;
        QTest::newRow("does not cycle") << false;
    }
    void theSummaryCardIsAButtonOnlyWhileItCycles()
    {
        QFETCH(bool, canCycle);
        auto *card = new SummaryCardView;
        SummaryCardValues values;
        values.caption = QStringLiteral("Total today");
        values.value = QStringLiteral("7:30");
        values.canCycle = canCycle;
        card->setValues(values, {});
        Window shown(card);
        QAccessibleInterface *face = accessible(card);
        QCOMPARE(face->role(), canCycle ? QAccessible::Button : QAccessible::StaticText);
        QCOMPARE(face->text(QAccessible::Name), values.caption);
        QCOMPARE(face->text(QAccessible::Description), values.value);
        QCOMPARE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()), canCycle);
    }

    // The summary popover takes the keyboard when it opens, and a screen reader hears its title with
    // the four totals; Escape closes it and gives the keyboard back.
    void theSummaryPopoverIsSaidWhenItOpens()
    {
        auto *button = new ThemedButton(QStringLiteral("Summary"), ThemedButtonStyle::bordered());
        Window shown(button);
        button->setFocus(Qt::TabFocusReason);
        SummaryDetailsPopup popup(button);
        popup.setDetails({27000, 3600, 90000, 360000});
        const QString said = QStringLiteral("%1 7:30, %2 1:00, %3 25:00, %4 100:00")
                                 .arg(localizedText(QStringLiteral("summary.hours_today")),
                                      localizedText(QStringLiteral("summary.hours_yesterday")),
                                      localizedText(QStringLiteral("summary.hours_week")),
                                      localizedText(QStringLiteral("summary.hours_month")));
        for (int time = 1; time <= 2; ++time) {
            AccessibleEventRecorder recorder;
            popup.showBelow(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
            QTRY_COMPARE(QApplication::focusWidget(), &popup);
            const auto focus = recorder.events(QAccessible::Focus);
            QVERIFY(!focus.isEmpty());
            QCOMPARE(focus.last().object, &popup);
            QCOMPARE(focus.last().name, localizedText(QStringLiteral("summary.title")));
            QCOMPARE(focus.last().description, said);
            QTest::keyClick(&popup, Qt::Key_Escape);
            QTRY_VERIFY(!popup.isVisible());
            QTRY_COMPARE(QApplication::focusWidget(), button);
        }
    }

    // A popover of ours is in the tree while it shows: a dialog under the view that opened it, met
    // walking down from that view's window, and gone from it once closed. The New Project popover,
    // then the summary popover, each opened twice.
    void aPopoverIsInTheTreeWhileItShows()
    {
        AppModelFixture fixture;
        CatalogueAccess access(fixture.model, nullptr);
        auto *form = new ProjectsTasksFormView(fixture.model, access);
        auto *info = new ThemedButton(QStringLiteral("Summary"), ThemedButtonStyle::bordered());
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(form);
        layout->addWidget(info);
        auto *summary = new SummaryDetailsPopup(content);
        Window shown(content);
        const auto open = [&](QWidget *popup) {
            if (popup == summary)
                summary->showBelow(QRect(info->mapToGlobal(QPoint(0, 0)), info->size()));
            else
                QTest::mouseClick(form->addButton(), Qt::LeftButton);
        };
        const QList<std::pair<QWidget *, QString>> popovers{
            {form->addPopover(), localizedText(QStringLiteral("projects.add.title"))},
            {summary, localizedText(QStringLiteral("summary.title"))}};
        for (const auto &[popup, name] : popovers) {
            QAccessibleInterface *owner = accessible(popup->parentWidget());
            for (int time = 1; time <= 2; ++time) {
                open(popup);
                QTRY_VERIFY(popup->isVisible());
                QAccessibleInterface *face = accessible(popup);
                QCOMPARE(face->role(), QAccessible::Dialog);
                QCOMPARE(face->text(QAccessible::Name), name);
                QCOMPARE(face->parent(), owner);
                const int index = owner->indexOfChild(face);
                QVERIFY2(index >= 0, qPrintable(name));
                QCOMPARE(owner->child(index), face);
                QVERIFY(reachesInTheTree(accessible(&shown.window), face));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QTRY_VERIFY(!popup->isVisible());
                QCOMPARE(owner->indexOfChild(face), -1);
                QVERIFY(!reachesInTheTree(accessible(&shown.window), face));
            }
        }
    }

    // Each step of the settings time picker's stepper is sent as a change of its text, the new
    // time as the field shows it.
    void aTimeStepSaysTheNewTime()
    {
        auto *picker = new SettingsTimePicker(QStringLiteral("Work starts at"), QStringLiteral("settings.workStart"));
        picker->setSelection(QDateTime(QDate(2025, 3, 12), QTime(8, 30)));
        Window w(picker);
        auto *field = picker->findChild<QTimeEdit *>(QStringLiteral("settings.workStart"));
        QWidget *stepper = picker->findChild<QWidget *>(QStringLiteral("settings.workStart.stepper"));
        AccessibleEventRecorder recorder;
        for (const QTime shown : {QTime(8, 31), QTime(8, 32)}) {
            recorder.clear();
            QTest::mouseClick(stepper, Qt::LeftButton, {}, QPoint(stepper->width() / 2, stepper->height() / 4));
            // The field says its own text too; the stepper says it once.
            const auto updates = recorder.eventsFor(stepper);
            QCOMPARE(updates.size(), 1);
            QCOMPARE(updates[0].type, QAccessible::TextUpdated);
            QCOMPARE(updates[0].text, field->text());
            QCOMPARE(updates[0].text, QLocale().toString(shown, field->displayFormat()));
        }
        // A time set by the caller is no step.
        recorder.clear();
        picker->setSelection(QDateTime(QDate(2025, 3, 12), QTime(17, 0)));
        QVERIFY(recorder.eventsFor(stepper).isEmpty());
    }
};

TICKWELL_TEST(ScreenReaderEventsTest)
#include "ScreenReaderEventsTest.moc"
