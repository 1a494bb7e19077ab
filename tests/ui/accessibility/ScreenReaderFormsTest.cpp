#include "AccessibleEventRecorder.h"
#include "AppModelFixture.h"
#include "EditorScene.h"
#include "FakeAccessibilityBus.h"
#include "FakeHarvestTokenCheck.h"
#include "FixedClock.h"
#include "MenuTesting.h"
#include "RecordingEntryEditorHost.h"
#include "TestRegistry.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingSession.h"
#include "platform/LocalizedText.h"
#include "shell/AppWindowSpec.h"
#include "sync/SyncModel.h"
#include "ui/editor/EntryEditView.h"
#include "ui/editor/SmartTimeField.h"
#include "ui/onboarding/ChoiceCard.h"
#include "ui/onboarding/StorageStepView.h"
#include "ui/settings/ScheduleWindowEditor.h"
#include "ui/shell/HostedWindow.h"
#include "ui/theme/SettingsTimePicker.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"
#include "ui/theme/ThemedPicker.h"
#include "ui/theme/ThemedPickerFace.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// `content` in a shown, active, themed window.
struct ActiveWindow {
    explicit ActiveWindow(QWidget *content)
    {
        window.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        (new QVBoxLayout(&window))->addWidget(content);
        applyThemeRoot(&window, Theme::defaultTheme());
        // Room above for a menu that opens with its current row over the control.
        window.move(200, 200);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
};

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

} // namespace

// What screen readers get of the forms: the editor's validation errors, choice cards, time
// fields, a picker's choice and the windows themselves.
class ScreenReaderFormsTest : public QObject
{
    Q_OBJECT

    FakeAccessibilityBus m_bus;

private slots:
    void initTestCase()
    {
        QVERIFY(m_bus.isRegistered());
        QApplication::setStyle(new ThemeStyle);
        // The bridge switches on once it has found the stand-in bus.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    }

    // An error that appears while the user types is said on the field that has the focus, and
    // the field says what it said before once the error is gone: first the refusal line, then a
    // time the field cannot read.
    void editorErrorsAreSaidOnTheFocusedField()
    {
        EditorScene scene;
        RecordingEntryEditorHost host;
        auto *view = new EntryEditView(scene.model(), host, EditTarget::newEntry(), EntryEditView::Presentation::sheet);
        ActiveWindow shown(view);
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

        recorder.clear();
        end->selectAll();
        QTest::keyClicks(end, QStringLiteral("10:00"));
        QCOMPARE(lastDescriptionOf(recorder, end), std::optional(own));
        QCOMPARE(accessible(end)->text(QAccessible::Description), own);
        QVERIFY(!lastDescriptionOf(recorder, start));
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
        ActiveWindow shown(page);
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
            const auto said = recorder.eventsFor(card);
            QVERIFY(std::any_of(said.begin(), said.end(), [](const auto &event) { return event.changedStates.checked; }));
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
        ActiveWindow shown(form);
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

    // After a choice the picker has the focus back with its new choice only: nothing said of it
    // carries the old one. By keyboard twice in a row, then by pointer.
    void aPickerGetsTheFocusBackWithItsNewChoice()
    {
        auto *picker = new ThemedPicker(QStringLiteral("Text size"));
        picker->setOptions(ThemedPickerOptions({{QStringLiteral("s"), QStringLiteral("Small")},
                                                {QStringLiteral("m"), QStringLiteral("Medium")},
                                                {QStringLiteral("l"), QStringLiteral("Large")}}));
        picker->setSelection(QStringLiteral("s"));
        ActiveWindow shown(picker);
        auto *face = qobject_cast<ThemedPickerFace *>(picker->control());
        face->setFocus(Qt::TabFocusReason);
        AccessibleEventRecorder recorder;
        const auto chosenBy = [&](const QString &expected, const std::function<void()> &open,
                                  const std::function<void(QMenu *)> &choose) {
            recorder.clear();
            open();
            QTRY_VERIFY(MenuTesting::openMenu());
            choose(MenuTesting::openMenu());
            QTRY_COMPARE(picker->selectedLabel(), expected);
            QTRY_COMPARE(QApplication::focusWidget(), face);
            const auto said = recorder.eventsFor(face);
            QVERIFY(!said.isEmpty());
            for (const auto &event : said)
                QCOMPARE(event.name, expected);
        };
        const auto byKeyboard = [face] { QTest::keyClick(face, Qt::Key_Space); };
        const auto nextRow = [](QMenu *menu) {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        };
        chosenBy(QStringLiteral("Medium"), byKeyboard, nextRow);
        chosenBy(QStringLiteral("Large"), byKeyboard, nextRow);
        // A click opens the menu with the current row over the face; a click on the first row,
        // two rows up, chooses it.
        chosenBy(
            QStringLiteral("Small"), [face] { QTest::mouseClick(face, Qt::LeftButton); },
            [](QMenu *menu) {
                const QPoint row = menu->actionGeometry(menu->actions().first()).center();
                QTest::mouseMove(menu, row);
                QTest::mouseClick(menu, Qt::LeftButton, {}, row);
            });
    }

    // The main, settings, statistics, projects and help windows are windows named by their title.
    void theWindowsAreWindowsNamedByTheirTitle()
    {
        for (const AppWindow kind : {AppWindow::main, AppWindow::settings, AppWindow::stats, AppWindow::projects,
                                     AppWindow::help}) {
            HostedWindow window(kind, {});
            window.resize(400, 300);
            AccessibleEventRecorder recorder;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QAccessibleInterface *face = accessible(&window);
            QCOMPARE(face->role(), QAccessible::Window);
            QCOMPARE(face->text(QAccessible::Name), appWindowTitle(kind));
            QVERIFY(!appWindowTitle(kind).isEmpty());
            const auto shownEvents = recorder.events(QAccessible::ObjectShow);
            QVERIFY(std::any_of(shownEvents.begin(), shownEvents.end(), [&window](const auto &event) {
                return event.object == &window && event.name == window.windowTitle();
            }));
        }
    }
};

TICKWELL_TEST(ScreenReaderFormsTest)
#include "ScreenReaderFormsTest.moc"
