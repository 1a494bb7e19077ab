#include "TestRegistry.h"
#include "WizardScene.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "theme/KeyboardFocusVisibility.h"
#include "theme/SymbolIcons.h"
#include "ui/onboarding/AccentSwatch.h"
#include "ui/onboarding/AppearanceStepView.h"
#include "ui/onboarding/ChoiceCard.h"
#include "ui/onboarding/ChoiceGroup.h"
#include "ui/onboarding/ErrorLine.h"
#include "ui/onboarding/GoalStepView.h"
#include "ui/onboarding/HarvestSetupStepView.h"
#include "ui/onboarding/HoursStepper.h"
#include "ui/onboarding/LinkButton.h"
#include "ui/onboarding/MenuBarStepView.h"
#include "ui/onboarding/OnboardingPicture.h"
#include "ui/onboarding/StorageStepView.h"
#include "ui/onboarding/TrayMock.h"
#include "ui/onboarding/WeekdayPill.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/HotKeyRecorder.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/ThemedPicker.h"

#include <QAbstractButton>
#include <QAction>
#include <QAccessible>
#include <QDesktopServices>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QCheckBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

QString text(const char *key)
{
    return localizedText(QString::fromLatin1(key));
}

// findChild searches descendants and leaves out the root itself, so the root is compared first.
// Returns null when nothing has the name.
QWidget *named(QWidget *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    return root->findChild<QWidget *>(name);
}

// The widget that holds the focus, by its object name.
QString focusName()
{
    // Null when no widget of the application has the focus. The placeholder then makes a failed
    // comparison readable.
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<none>");
}

// Records the addresses handed to the desktop's browser.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Qt calls the slot by its name, so "open" must match a slot known to the meta-object. The
    // handler is process-wide, and the destructor takes it back so that a later https link does
    // not reach a destroyed recorder.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    // The counter does not own the widget. Qt drops the filter by itself when the counter is
    // destroyed.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false passes the event on, so the widget still paints as usual.
        return false;
    }
    int count = 0;
};

// Whether an opaque pixel of the image has about the colour (its edges are blended with the card).
bool hasPixelNear(const QImage &image, const QColor &color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Adds up the differences of the three channels and accepts up to 6. Against (10, 20,
            // 30), the pixel (12, 18, 32) differs by 2 + 2 + 2 = 6 and matches, while (13, 18, 32)
            // differs by 7 and does not.
            if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green())
                    + std::abs(pixel.blue() - color.blue())
                <= 6)
                return true;
        }
    }
    return false;
}

// Gives an empty string when the widget has no accessible interface, so a comparison with a real
// text fails instead of crashing.
QString accessibleText(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QString();
}

} // namespace

// QTest runs the private slots as tests and feeds a slot the rows of the one with the same name
// plus _data. Scenes are not shared between tests, but process-wide settings such as the URL
// handler or an application event filter have to be undone by the test that makes them.
class OnboardingViewTest : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheStorageStepWithNothingChosen()
    {
        WizardScene s;
        OnboardingView &view = s.open();
        QVERIFY(qobject_cast<StorageStepView *>(view.currentPage()));
        QCOMPARE(view.progressBadge()->text(), text("onboarding.progress.start"));
        QCOMPARE(view.leftButton()->objectName(), QStringLiteral("onboarding.skip"));
        QCOMPARE(view.rightButton()->objectName(), QStringLiteral("onboarding.continue"));
        QVERIFY(!view.rightButton()->isEnabled());
        // The first card has the focus without being chosen, which is why Continue is still
        // disabled just above.
        QCOMPARE(focusName(), QStringLiteral("onboarding.local"));
        QVERIFY(view.windowModality() == Qt::WindowModal);
        QVERIFY(!(view.windowFlags() & Qt::WindowCloseButtonHint));

        // Space chooses the focused card. That enables Continue and lets the badge change from its
        // start text to a position, 1 of 8 for a local run.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(s.model().source(), std::optional(OnboardingSource::local));
        QVERIFY(view.rightButton()->isEnabled());
        QCOMPARE(view.progressBadge()->text(), localizedText(QStringLiteral("onboarding.progress"), {QStringLiteral("1"), QStringLiteral("8")}));
    }

    void returnAndEscapeFollowThePage_data()
    {
        // A row reads: open on step, move the focus, press key, then expect the step and focus
        // after it. An empty focus leaves the focus where the page put it, and an empty focusAfter
        // leaves the final focus unchecked.
        QTest::addColumn<OnboardingStep>("step");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<OnboardingStep>("after");
        QTest::addColumn<QString>("focusAfter");

        const QString continueButton = QStringLiteral("onboarding.continue");
        QTest::newRow("storage: Return continues from a card") << OnboardingStep::source << "onboarding.local"
                                                              << int(Qt::Key_Return) << OnboardingStep::entry
                                                              << "onboarding.entry.quick";
        QTest::newRow("entry: Enter continues from the classic card")
            << OnboardingStep::entry << "onboarding.entry.quick" << int(Qt::Key_Enter) << OnboardingStep::hotkey
            << continueButton;
        // Return acts on the focused button here. A wizard that treated Return as Continue
        // everywhere would move on to the hot key step instead.
        QTest::newRow("entry: Return on Back goes back") << OnboardingStep::entry << "onboarding.back"
                                                         << int(Qt::Key_Return) << OnboardingStep::source
                                                         << "onboarding.local";
        QTest::newRow("hot key: the page opens on Continue") << OnboardingStep::hotkey << "onboarding.continue"
                                                            << int(Qt::Key_Return) << OnboardingStep::goal
                                                            << "onboarding.weekday.2";
        QTest::newRow("project: Return in the name field continues")
            << OnboardingStep::project << "onboarding.project.name" << int(Qt::Key_Return) << OnboardingStep::done
            << "onboarding.finish";
        // Escape must leave the wizard on the same step, so step is given for both the start and
        // the result. The test body also checks that the view stays visible and no skip question
        // has come up.
        for (const OnboardingStep step : {OnboardingStep::source, OnboardingStep::entry, OnboardingStep::hotkey,
                                          OnboardingStep::goal, OnboardingStep::appearance, OnboardingStep::menuBar,
                                          OnboardingStep::project, OnboardingStep::done})
            QTest::addRow("Escape on %s", qPrintable(rawValue(step)))
                << step << QString() << int(Qt::Key_Escape) << step << QString();
    }

    void returnAndEscapeFollowThePage()
    {
        QFETCH(OnboardingStep, step);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(OnboardingStep, after);
        QFETCH(QString, focusAfter);
        WizardScene s;
        s.goTo(step);
        OnboardingView &view = s.open();
        QCOMPARE(s.model().step(), step);
        if (!focus.isEmpty()) {
            QWidget *target = named(&view, focus);
            QVERIFY2(target, qPrintable(focus));
            // The tab reason makes this look like keyboard navigation to the widget instead of a
            // plain focus change from code.
            target->setFocus(Qt::TabFocusReason);
        }
        // Asks again for the focus widget, since rows without a focus name rely on the one the
        // page chose when it opened.
        QWidget *receiver = QApplication::focusWidget();
        QVERIFY(receiver);
        QTest::keyClick(receiver, Qt::Key(key));
        QCOMPARE(s.model().step(), after);
        QVERIFY(view.isVisible());
        QCOMPARE(s.model().confirmingSkip(), false);
        if (!focusAfter.isEmpty())
            QCOMPARE(focusName(), focusAfter);
    }

    void returnDoesNothingWhileContinueIsDisabledOrInATokenField()
    {
        WizardScene s;
        OnboardingView &view = s.open();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(s.model().step(), OnboardingStep::source);
        QVERIFY(!s.model().source());

        // The view is already open, so choosing Harvest and moving the model makes it swap pages
        // in place. The page has to be fetched from the view after that.
        s.model().chooseSource(OnboardingSource::harvest);
        s.goTo(OnboardingStep::sync);
        auto *page = qobject_cast<HarvestSetupStepView *>(view.currentPage());
        QVERIFY(page);
        QCOMPARE(QApplication::focusWidget(), page->tokenField());
        QTest::keyClicks(page->tokenField(), QStringLiteral("good"));
        QVERIFY(view.rightButton()->isEnabled());
        QTest::keyClick(page->tokenField(), Qt::Key_Return);
        // Continue is enabled at this point, so an empty list shows that the token field itself
        // held Return back and no check was started.
        QVERIFY(s.tokenCheck.asked.isEmpty());
        // Continue (the check) still works from the button.
        view.rightButton()->click();
        // The accounts arrive after the click has returned, hence the wait. Once they are there,
        // the token is locked and the picker offers the accounts with the first label selected.
        QTRY_COMPARE(s.sync.harvestAccounts().size(), 2);
        QVERIFY(!page->tokenField()->isEnabled());
        QVERIFY(page->accountPicker()->isVisible());
        QCOMPARE(page->accountPicker()->selectedLabel(), QStringLiteral("Alpha"));
    }

    void theRecorderKeepsItsOwnKeys()
    {
        WizardScene s;
        s.goTo(OnboardingStep::hotkey);
        OnboardingView &view = s.open();
        auto *recorder = view.findChild<HotKeyRecorder *>();
        QVERIFY(recorder);
        // Shift+Tab from Continue reaches the recorder's field, the page's last stop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        // The first press went from Continue to Back, and this one enters the page from its end.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(recorder->isAncestorOf(QApplication::focusWidget()));
        // Return starts recording here instead of continuing. The grab has to be paused meanwhile,
        // and resumed when Escape ends the recording, so the calls must come as a pair in this
        // order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(recorder->isRecording());
        QCOMPARE(s.model().step(), OnboardingStep::hotkey);
        QCOMPARE(s.grab.calls, QStringList{QStringLiteral("pause")});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!recorder->isRecording());
        QCOMPARE(s.grab.calls, (QStringList{QStringLiteral("pause"), QStringLiteral("resume")}));
        QVERIFY(view.isVisible());
        QCOMPARE(s.model().step(), OnboardingStep::hotkey);
    }

    void groupsAreOneTabStopMovedByArrows()
    {
        WizardScene s;
        OnboardingView &view = s.open();
        // The storage cards: Down moves without choosing, and rings the card it moved to; Space chooses.
        QCOMPARE(focusName(), QStringLiteral("onboarding.local"));
        // Hides focus rings first, so the ring found after Down must have been brought up by the
        // arrow key itself.
        KeyboardFocusVisibility::shared().setVisible(false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("onboarding.harvest"));
        QVERIFY(FocusRing::isShown(*QApplication::focusWidget()));
        QVERIFY(!s.model().source());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(s.model().source(), std::optional(OnboardingSource::harvest));
        // The disabled own-server card is passed over.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("onboarding.harvest"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("onboarding.skip"));
        // Coming back into the group lands on the chosen Harvest card and not on the first one:
        // the group's tab stop has moved with the choice.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focusName(), QStringLiteral("onboarding.harvest"));

        s.model().chooseSource(OnboardingSource::local);
        s.goTo(OnboardingStep::goal);
        auto *goal = qobject_cast<GoalStepView *>(view.currentPage());
        QVERIFY(goal);
        QCOMPARE(focusName(), QStringLiteral("onboarding.weekday.2"));
        // The pills start at weekday 2, so five steps to the right lead to 7, the pill at index 5.
        // Switching it on leaves just weekday 1 hidden, which makes six work days.
        for (int press = 0; press < 5; ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(focusName(), QStringLiteral("onboarding.weekday.7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(s.prefs().hiddenWeekdays(), QSet<int>{1});
        QCOMPARE(s.prefs().workDaysPerWeek(), 6);
        QVERIFY(goal->pills().at(5)->isChecked());

        // The stepper belongs to the weekly goal, so the mode is set before it gets the focus. One
        // press of Up adds half an hour: 38 becomes 38.5, shown as 38:30.
        s.prefs().setGoalMode(GoalMode::weekly);
        goal->stepper()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(goal->stepper(), Qt::Key_Up);
        QCOMPARE(s.prefs().weeklyGoalHours(), 38.5);
        QCOMPARE(goal->stepper()->value().text, QStringLiteral("38:30"));

        s.goTo(OnboardingStep::appearance);
        auto *appearance = qobject_cast<AppearanceStepView *>(view.currentPage());
        QVERIFY(appearance);
        appearance->swatches().first()->setFocus(Qt::TabFocusReason);
        // Down goes from swatch 0 to swatch 11 and not to its neighbour at index 1, so the arrows
        // follow the layout of the swatches. As with the cards, the accent changes on Space and
        // not on the move.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), appearance->swatches().at(11));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(s.prefs().accentChoice(), appearance->swatches().at(11)->accent());
        QVERIFY(appearance->swatches().at(11)->isChecked());
        QCOMPARE(appearance->swatchGroup()->tabStop(), appearance->swatches().at(11));
    }

    // The weekly hours take typed hours as the settings' goal field does: on Return, twice in a
    // row; a refusal shows under the row with the text kept, and the next good value clears it.
    void theGoalHoursAreTyped()
    {
        WizardScene s;
        OnboardingView &view = s.open();
        s.prefs().setGoalMode(GoalMode::weekly);
        s.goTo(OnboardingStep::goal);
        auto *goal = qobject_cast<GoalStepView *>(view.currentPage());
        QVERIFY(goal);
        QLineEdit *field = goal->hoursField();
        QVERIFY(field->isVisible());
        QCOMPARE(field->text(), QStringLiteral("38:00"));
        QCOMPARE(field->accessibleName(), localizedText(QStringLiteral("settings.goal.hours_per_week")));

        // Selecting the old text first makes the typed text replace it. Return is sent to the
        // field, which has to take the value and leave the wizard on this page, as the later calls
        // use the same field.
        const auto type = [&](const QString &typed) {
            field->setFocus(Qt::TabFocusReason);
            field->selectAll();
            QTest::keyClicks(field, typed);
            QTest::keyClick(field, Qt::Key_Return);
        };
        // 32:30 means 32.5 hours. Spread over five work days that is 6.5 hours, shown as 6:30.
        type(QStringLiteral("32:30"));
        QCOMPARE(s.prefs().weeklyGoalHours(), 32.5);
        QCOMPARE(goal->perDayText()->text(), QStringLiteral("6:30"));
        // A bare number counts as hours, and an accepted value is rewritten in the field as hours
        // and minutes.
        type(QStringLiteral("40"));
        QCOMPARE(s.prefs().weeklyGoalHours(), 40.0);
        QCOMPARE(field->text(), QStringLiteral("40:00"));
        // isVisibleTo asks whether the line would show if the page were shown, so the answer
        // depends on the line's own state and not on that of the windows above it.
        QVERIFY(!goal->hoursRefusal()->isVisibleTo(goal));

        // 90 is refused: the stored goal stays at 40 and the typed text stays in the field for
        // correction. The decimal 37.5 is then accepted and takes the refusal away.
        type(QStringLiteral("90"));
        QCOMPARE(s.prefs().weeklyGoalHours(), 40.0);
        QVERIFY(goal->hoursRefusal()->isVisibleTo(goal));
        QCOMPARE(goal->hoursRefusal()->text(), localizedText(QStringLiteral("settings.goal.hours_invalid")));
        QCOMPARE(field->text(), QStringLiteral("90"));
        type(QStringLiteral("37.5"));
        QCOMPARE(s.prefs().weeklyGoalHours(), 37.5);
        QVERIFY(!goal->hoursRefusal()->isVisibleTo(goal));
    }

    void tabChainsRunDownThePageThenTheFooter_data()
    {
        QTest::addColumn<OnboardingStep>("step");
        QTest::addColumn<QStringList>("chain");
        // A group of cards adds one name to a chain, because Tab stops once per group and arrows
        // move inside it. The three task fields are separate stops.
        QTest::newRow("storage") << OnboardingStep::source
                                 << QStringList{"onboarding.local", "onboarding.skip", "onboarding.continue"};
        QTest::newRow("entry") << OnboardingStep::entry
                               << QStringList{"onboarding.entry.quick", "onboarding.back", "onboarding.continue"};
        QTest::newRow("project") << OnboardingStep::project
                                 << QStringList{"onboarding.project.name", "onboarding.project.task.1",
                                                "onboarding.project.task.2", "onboarding.project.task.3",
                                                "onboarding.back", "onboarding.continue"};
        // The summary opens on Finish, and Back comes after it, the reverse of the other pages'
        // footer order.
        QTest::newRow("summary") << OnboardingStep::done << QStringList{"onboarding.finish", "onboarding.back"};
    }

    void tabChainsRunDownThePageThenTheFooter()
    {
        QFETCH(OnboardingStep, step);
        QFETCH(QStringList, chain);
        WizardScene s;
        s.goTo(step);
        s.open();
        // The widget focused on opening is the first entry, so a chain of three names needs two
        // presses of Tab.
        QStringList visited{focusName()};
        for (int press = 1; press < chain.size(); ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focusName();
        }
        QCOMPARE(visited, chain);
    }

    void skipAsksFirstAndEscapeCancels()
    {
        WizardScene s;
        OnboardingView &view = s.open();
        view.leftButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(view.leftButton(), Qt::Key_Return);
        // The question appears through the event loop after the key press, so both its creation
        // and its visibility are waited for.
        QTRY_VERIFY(view.skipBox());
        QMessageBox *box = view.skipBox();
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->escapeButton()->objectName(), QStringLiteral("onboarding.skip.cancel"));
        QCOMPARE(box->defaultButton()->objectName(), QStringLiteral("onboarding.skip.confirm"));
        // Escape must reach the Cancel button: the box goes away, the model drops its pending
        // question and the wizard stays open.
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(!view.skipBox());
        QVERIFY(!s.model().confirmingSkip());
        QVERIFY(view.isVisible());

        view.leftButton()->click();
        QTRY_VERIFY(view.skipBox() && view.skipBox()->isVisible());
        // Return presses the default button, which confirms. The wizard is then destroyed, so the
        // checks after it go through the scene and no longer use the view reference.
        QTest::keyClick(view.skipBox(), Qt::Key_Return);
        QTRY_VERIFY(!s.view);
        QVERIFY(!s.session.model());
        QVERIFY(!s.fixture.model.shouldShowOnboarding());
    }

    void aShortPageDoesNotScroll()
    {
        WizardScene s;
        OnboardingView &view = s.open();
        QVERIFY(!view.pageArea()->verticalScrollBar()->isVisible());
    }

    // Every page a local run and a Harvest run show: each focusable control is named, cards and
    // swatches are radio buttons with their checked state, and no typed token appears anywhere.
    void everyControlIsNamedAndNoTokenShows()
    {
        WizardScene s;
        OnboardingView &view = s.open();
        const QString token = QStringLiteral("pat-secret-4711");
        // Checks the page currently shown. A failing QVERIFY returns from this lambda alone, so
        // the loop below asks currentTestFailed() before it moves on.
        const auto walk = [&] {
            OnboardingPage *page = view.currentPage();
            for (QWidget *widget : page->findChildren<QWidget *>()) {
                if (!widget->isVisible())
                    continue;
                QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
                QVERIFY(face);
                for (const auto kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
                    QVERIFY2(!face->text(kind).contains(token), qPrintable(widget->objectName()));
                // Pictures are decoration: they must be hidden from assistive technology, carry no
                // name and take no focus. The control checks further down do not apply to them.
                if (qobject_cast<OnboardingPicture *>(widget)) {
                    QVERIFY(face->state().invisible);
                    QVERIFY(face->text(QAccessible::Name).isEmpty());
                    QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
                    continue;
                }
                // Disabled widgets and those that cannot take the focus need no name here, but
                // their texts have already been searched for the token.
                if (widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled())
                    continue;
                QVERIFY2(!face->text(QAccessible::Name).isEmpty(),
                         qPrintable(QStringLiteral("%1 on %2").arg(widget->metaObject()->className(), page->title())));
                if (qobject_cast<ChoiceCard *>(widget) || qobject_cast<AccentSwatch *>(widget)) {
                    QCOMPARE(face->role(), QAccessible::RadioButton);
                    // The state flag is a bit field, and QCOMPARE wants both sides to have the
                    // same type, hence the cast to bool.
                    QCOMPARE(bool(face->state().checked), static_cast<QAbstractButton *>(widget)->isChecked());
                }
                if (qobject_cast<WeekdayPill *>(widget))
                    QCOMPARE(face->role(), QAccessible::CheckBox);
            }
        };
        s.model().chooseSource(OnboardingSource::local);
        s.model().setProjectName(QStringLiteral("Client work"));
        // Walks the local run page by page. The check for the last step sits after walk(), so the
        // summary is examined too.
        while (true) {
            walk();
            if (QTest::currentTestFailed())
                return;
            if (s.model().step() == OnboardingStep::done)
                break;
            s.model().goForward();
        }
        QCOMPARE(view.pageArea()->accessibleName(), view.currentPage()->title());

        // The source can be chosen again only from the first page's state, so the run is wound
        // back before it is switched to Harvest.
        while (s.model().step() != OnboardingStep::source)
            s.model().goBack();
        s.model().chooseSource(OnboardingSource::harvest);
        s.goTo(OnboardingStep::sync);
        auto *harvest = qobject_cast<HarvestSetupStepView *>(view.currentPage());
        QVERIFY(harvest);
        QTest::keyClicks(harvest->tokenField(), token);
        // Proves that the typed text reached the model. Without this, finding no trace of it on
        // the page would say nothing.
        QCOMPARE(s.model().harvestToken(), token);
        walk();
        QCOMPARE(accessibleText(harvest->tokenField(), QAccessible::Name), text("sync.harvest.token"));
    }

    void theDevelopersLinkOpensInTheBrowser()
    {
        // Built before the scene so that the handler is in place for the whole life of the wizard,
        // and a key press on the link opens no real browser.
        UrlRecorder recorder;
        WizardScene s;
        s.model().chooseSource(OnboardingSource::harvest);
        s.goTo(OnboardingStep::sync);
        OnboardingView &view = s.open();
        auto *link = view.findChild<LinkButton *>();
        QVERIFY(link);
        link->setFocus(Qt::TabFocusReason);
        QTest::keyClick(link, Qt::Key_Space);
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://id.getharvest.com/developers"))});
    }

    void theMockTicksOnlyWhileShownAndPulsing()
    {
        WizardScene s;
        s.fixture.model.setSystemReducesMotion(false);
        s.goTo(OnboardingStep::menuBar);
        OnboardingView &view = s.open();
        auto *page = qobject_cast<MenuBarStepView *>(view.currentPage());
        QVERIFY(page);
        QVERIFY(page->pulseTimer().isActive());
        QCOMPARE(page->pulseTimer().interval(), 100);

        PaintCounter mock(page->mock());
        // Watches the container around the colour switch. Its count has to stay at zero, which
        // shows that a tick repaints the mock and not the page around it.
        PaintCounter box(page->coloredSwitch()->parentWidget());
        // A quarter of the pulse later the dot is at its largest.
        s.clock.set(QDateTime(QDate(2026, 3, 12), QTime(13, 30, 0, 750), Qt::UTC));
        QTRY_VERIFY(mock.count > 0);
        QCOMPARE(box.count, 0);

        // Reduced motion overrides the pulse without changing the stored preference: the switch
        // shows off and is disabled, yet pulseWhenRunning() stays true, so the pulse returns when
        // motion is allowed again.
        s.fixture.model.setSystemReducesMotion(true);
        QVERIFY(!page->pulseTimer().isActive());
        QCOMPARE(page->mock()->look().dotDiameter, 5.0);
        QVERIFY(!page->pulseSwitch()->isEnabled());
        QVERIFY(!page->pulseSwitch()->isChecked());
        QVERIFY(page->reducedMotionNote()->isVisible());
        QVERIFY(s.prefs().pulseWhenRunning());

        s.fixture.model.setSystemReducesMotion(false);
        QVERIFY(page->pulseTimer().isActive());
        s.prefs().setPulseWhenRunning(false);
        QVERIFY(!page->pulseTimer().isActive());
        s.prefs().setPulseWhenRunning(true);
        // Leaving the page must stop the timer even though the preference and the motion setting
        // both still allow the pulse.
        s.model().goForward();
        QVERIFY(!page->pulseTimer().isActive());
    }

    void theQuitShortcutWorksOverTheWizard()
    {
        WizardScene s;
        QAction quit;
        quit.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        int triggered = 0;
        QObject::connect(&quit, &QAction::triggered, [&triggered] { ++triggered; });
        OnboardingViewServices services;
        // The action is added to no widget in this test, and a QAction's shortcut needs one to
        // fire. Handing it over in the services is what lets the wizard answer Ctrl+Q.
        services.actions = {&quit};
        s.open(std::move(services));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(triggered, 1);
    }

    void closingIsRefused()
    {
        // Stops the quit below from reaching the application; installed first, it runs after the
        // wizard's own filter has seen the event.
        struct QuitSwallower : QObject {
            bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Quit; }
        } swallower;
        qApp->installEventFilter(&swallower);
        WizardScene s;
        OnboardingView &view = s.open();
        // close() returns false when the window ignores the close event, so the wizard has to
        // refuse and stay visible.
        QVERIFY(!view.close());
        QVERIFY(view.isVisible());
        QTest::keyClick(&view, Qt::Key_Escape);
        QVERIFY(view.isVisible());

        // Quitting asks every window to close: the wizard agrees then.
        QEvent quit(QEvent::Quit);
        // Sent directly and not posted, so the wizard has seen the quit request before the next
        // line asks it to close.
        QCoreApplication::sendEvent(qApp, &quit);
        QVERIFY(s.view->close());
        // The close is accepted at once, but the view is deleted later, so its end is waited for.
        QTRY_VERIFY(!s.view);
        qApp->removeEventFilter(&swallower);
    }

    void aNewRunStartsOverWithFreshPages()
    {
        WizardScene s;
        s.goTo(OnboardingStep::goal);
        OnboardingView &view = s.open();
        // A QPointer turns null when its page is deleted, which is how the test later tells that
        // the old goal page was replaced and not reused.
        QPointer<OnboardingPage> goal = view.currentPage();
        QVERIFY(qobject_cast<GoalStepView *>(goal.data()));
        // Kept just for comparing addresses. The model behind it is gone after the profile switch
        // and must not be read through this pointer.
        const OnboardingModel *first = &s.model();

        StoreProfile other{QUuid::createUuid(), QStringLiteral("Other"), SyncProviderKind::local, {}, std::nullopt};
        QList<StoreProfile> profiles = s.fixture.model.profiles();
        profiles.append(other);
        // The new profile has to be in the list before the switch, since switchProfile is given
        // nothing but its id.
        s.fixture.model.setProfiles(profiles);
        s.fixture.model.switchProfile(other.id);
        QTRY_VERIFY(s.session.model() && s.session.model() != first);
        QTRY_VERIFY(!goal);
        // The same window carries on: it is back at the first page with no source chosen and
        // Continue disabled, as in a first run.
        QVERIFY(qobject_cast<StorageStepView *>(view.currentPage()));
        QVERIFY(!s.model().source());
        QVERIFY(!view.rightButton()->isEnabled());
        QVERIFY(view.isVisible());
    }

    void fitsTheScreen()
    {
        QCOMPARE(OnboardingView::fittedSize(QRect(0, 0, 1366, 768)), OnboardingView::preferredSize);
        // Width and height are limited separately. An area of 683 x 384 leaves the width at 680
        // and cuts the height to 384, while 1024 x 560 keeps 680 and cuts the height to 560.
        QCOMPARE(OnboardingView::fittedSize(QRect(0, 0, 683, 384)), QSize(680, 384));
        QCOMPARE(OnboardingView::fittedSize(QRect(0, 0, 1024, 560)), QSize(680, 560));

        WizardScene s;
        s.goTo(OnboardingStep::done);
        OnboardingView &view = s.open();
        const QRect available = view.screen()->availableGeometry();
        // Button positions are relative to their parent, so the corner is mapped to global
        // coordinates before it is compared with the screen's free area.
        const QRect finish(view.rightButton()->mapToGlobal(QPoint(0, 0)), view.rightButton()->size());
        QVERIFY2(available.contains(finish), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(finish.x()).arg(finish.y()).arg(finish.width()).arg(finish.height())));
    }

    void hotKeyAnswersShowUnderTheRecorder()
    {
        WizardScene s;
        s.goTo(OnboardingStep::hotkey);
        // Set before the wizard opens, but no message may show yet: the line appears after a
        // registration has actually been tried and answered.
        s.fixture.services.hotKey.answer = HotKeyRegistration::inUse;
        OnboardingView &view = s.open();
        auto *page = view.currentPage();
        auto *inUse = named(page, QStringLiteral("onboarding.hotkey.in_use"));
        auto *unsupported = named(page, QStringLiteral("onboarding.hotkey.registration"));
        QVERIFY(!inUse->isVisible());
        QVERIFY(!unsupported->isVisible());
        s.prefs().setQuickEntryHotKey(HotKeyCombo{28, 0x1000 | 0x800, QStringLiteral("Ctrl+Alt+T")});
        s.fixture.model.registerQuickEntryHotKey();
        QTRY_VERIFY(inUse->isVisible());
        QCOMPARE(inUse->accessibleName(), text("onboarding.hotkey.in_use"));

        s.grab.grabs = false;
        view.currentPage()->refresh();
        QVERIFY(unsupported->isVisible());
        QVERIFY(!inUse->isVisible());
        QCOMPARE(static_cast<QLabel *>(unsupported)->text(), text("onboarding.hotkey.unsupported"));
    }

    void hotKeySymbolFollowsTheWizardsTheme()
    {
        WizardScene s;
        // Fixes the starting appearance, so the first colour does not depend on the desktop's
        // setting.
        s.prefs().setAppearance(AppAppearance::light);
        s.goTo(OnboardingStep::hotkey);
        OnboardingView &view = s.open();
        auto *symbol =
            qobject_cast<SymbolView *>(named(view.currentPage(), QStringLiteral("onboarding.hotkey.symbol")));
        QVERIFY(symbol);
        // A keyboard, drawn from the keyboard icon: Linux keyboards have no command key.
        QCOMPARE(symbol->symbol(), QStringLiteral("keyboard"));
        QCOMPARE(SymbolIcons::lookup(symbol->symbol())->iconName, QStringLiteral("keyboard"));
        const QColor light = s.manager.theme().readableAccent(s.manager.theme().scheme());
        QVERIFY(hasPixelNear(symbol->grab().toImage(), light));

        s.prefs().setAppearance(AppAppearance::dark);
        // The preference reaches the theme through the event loop. The second accent is read after
        // that, or it could still be the light one.
        QTRY_COMPARE(s.manager.theme().appearance, AppAppearance::dark);
        const QColor dark = s.manager.theme().readableAccent(s.manager.theme().scheme());
        // Guards the checks below: with equal colours they could not tell a redrawn symbol from a
        // stale one.
        QVERIFY(dark != light);
        const QImage redrawn = symbol->grab().toImage();
        QVERIFY(hasPixelNear(redrawn, dark));
        QVERIFY(!hasPixelNear(redrawn, light));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc code has to be included at the
// end, after the full class definition.
TICKWELL_TEST(OnboardingViewTest)
#include "OnboardingViewTest.moc"
