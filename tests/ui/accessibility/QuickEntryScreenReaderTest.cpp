/*
 * Drives a real quick-entry overlay with key presses and compares what reaches accessibility
 * clients with what the widgets show. Each test builds its own ShownOverlay, starts a recorder
 * just before the input of interest, and then checks both the recorded events and the state read
 * back through QAccessible. The two can differ: a text may be right when queried yet never
 * announced, or announced twice. The accessibility bridge has to be on before any of this, which
 * initTestCase sees to.
 */
#include "AccessibleEventRecorder.h"
#include "AccessibleTextsSnapshot.h"
#include "FakeAccessibilityBus.h"
#include "QuickEntryScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "ui/quickentry/QuickEntryOverlay.h"
#include "ui/quickentry/QuickEntryRowButton.h"
#include "ui/quickentry/QuickEntrySuggestionList.h"
#include "ui/quickentry/QuickEntryTextField.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// The overlay shown over the quick-entry scene with the project Acme and its task Design, and
// the project Acme Mobile.
struct ShownOverlay : QuickEntryScene {
    // Members initialise in declaration order, so acme has to stay above design, whose initialiser
    // passes it on.
    std::shared_ptr<StoredProject> acme = project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> design = task(QStringLiteral("Design"), acme);
    std::shared_ptr<StoredProject> mobile = project(QStringLiteral("Acme Mobile"));
    // Destroyed before the QuickEntryScene base, whose model and host the overlay was built with.
    std::unique_ptr<QuickEntryOverlay> overlay;

    // A window that fails to activate only logs a warning here, so look for that line first when a
    // later focus check fails.
    ShownOverlay()
    {
        commit();
        overlay = std::make_unique<QuickEntryOverlay>(f.model, host);
        overlay->show();
        overlay->activateWindow();
        if (!QTest::qWaitForWindowActive(overlay.get()))
            qWarning("the overlay did not become active");
    }
    QuickEntryTextField *field() const { return &overlay->field(); }
    QString description() const
    {
        return QAccessible::queryAccessibleInterface(field())->text(QAccessible::Description);
    }
};

// Keeps every description change in the order recorded, repeats included, so a caller can count
// them and catch a text said twice.
QList<AccessibleEventRecorder::Event> descriptionsOf(const AccessibleEventRecorder &recorder, const QObject *object)
{
    QList<AccessibleEventRecorder::Event> told;
    for (const auto &event : recorder.eventsFor(object)) {
        if (event.type == QAccessible::DescriptionChanged)
            told << event;
    }
    return told;
}

} // namespace

// What quick entry tells screen readers while the user types in its one field.
class QuickEntryScreenReaderTest : public QObject
{
    Q_OBJECT

    FakeAccessibilityBus m_bus;

private slots:
    // Qt Test runs this once before the tests and skips them all if the check fails. QApplication
    // takes ownership of the style.
    void initTestCase()
    {
        QVERIFY(m_bus.switchesTheBridgeOn());
        QApplication::setStyle(new ThemeStyle);
    }

    // Return on another day without a range refuses: the refusal is said on the field, which keeps
    // the focus, twice in a row; it goes from the field with the footer's warning.
    void aRefusalIsSaidOnTheField()
    {
        ShownOverlay s;
        s.selectYesterday();
        s.overlay->model().setHistoricalTimeErrorDelay(100ms);
        s.overlay->model().lockProject(s.acme);
        s.overlay->model().setText(QStringLiteral("design"));
        const QString refusal = localizedText(QStringLiteral("quick_entry.time.range_required.footer"));
        for (int round = 0; round < 2; ++round) {
            // A new recorder per round keeps the count of one below from including the previous
            // round's events.
            AccessibleEventRecorder recorder;
            QTest::keyClick(s.field(), Qt::Key_Return);
            QVERIFY(s.saved().empty());
            QVERIFY(s.field()->hasFocus());
            const auto told = descriptionsOf(recorder, s.field());
            QCOMPARE(told.size(), 1);
            QCOMPARE(told[0].description, refusal);
            QCOMPARE(s.description(), refusal);
            // The warning goes later, so this has to wait. The description must be empty again
            // before the next round, or the same refusal would be no change to announce.
            QTRY_VERIFY(!s.overlay->model().showsHistoricalTimeError());
            QCOMPARE(s.description(), QString());
        }
    }

    // A key press tells of the names and descriptions it changed, nothing said again unchanged.
    void keysTellOfChangedTextsOnly()
    {
        ShownOverlay s;
        // The keys spell "a", "ac", "a" and "am", so the texts are checked while the query grows,
        // shrinks and takes another turn.
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_C, Qt::Key_Backspace, Qt::Key_M}) {
            // Taken before the key press, as it is the baseline the recorded changes are judged
            // against.
            const AccessibleTextsSnapshot earlier({s.overlay.get()});
            AccessibleEventRecorder recorder;
            QTest::keyClick(s.field(), key);
            // Lets updates posted by the key press arrive before the recorder is read.
            QApplication::processEvents();
            const QStringList needless = earlier.needlessChanges(recorder);
            QVERIFY2(needless.isEmpty(), qPrintable(needless.join(QLatin1Char('\n'))));
        }
    }

    // The field keeps the keyboard while typing, Down and Up move the highlight: each new
    // highlight is said as the named suggestion list's active descendant and the focus, selected
    // and focused alone of its rows.
    void movingInTheSuggestionsSaysTheHighlightedRow()
    {
        ShownOverlay s;
        auto *list = s.overlay->findChild<QuickEntrySuggestionList *>(QStringLiteral("quickEntry.lists"));
        QVERIFY(list);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(face->role(), QAccessible::List);
        QCOMPARE(face->text(QAccessible::Name), localizedText(QStringLiteral("quick_entry.suggestions")));
        // Hidden rows are passed over even if still marked highlighted; null means no visible row
        // is highlighted.
        const auto highlighted = [&]() -> QuickEntryRowButton * {
            for (auto *row : list->findChildren<QuickEntryRowButton *>()) {
                if (row->isVisible() && row->row().highlighted)
                    return row;
            }
            return nullptr;
        };
        AccessibleEventRecorder recorder;
        // A failing check macro returns from this lambda only: the test is marked failed, but the
        // caller carries on with its next step.
        const auto check = [&](const QString &step, const QString &title) {
            QuickEntryRowButton *row = highlighted();
            QVERIFY2(row, qPrintable(step));
            QCOMPARE(row->row().title, title);
            QAccessibleInterface *rowFace = QAccessible::queryAccessibleInterface(row);
            QCOMPARE(rowFace->role(), QAccessible::ListItem);
            QCOMPARE(rowFace->parent(), face);
            // Typing several letters can announce several rows, so only the last event has to
            // match the row highlighted now.
            const auto descendant = recorder.events(QAccessible::ActiveDescendantChanged);
            QVERIFY2(!descendant.isEmpty(), qPrintable(step + QStringLiteral(": no active descendant")));
            QCOMPARE(descendant.last().object, list);
            QCOMPARE(descendant.last().name, title);
            QCOMPARE(face->child(face->indexOfChild(rowFace)), rowFace);
            const auto focus = recorder.events(QAccessible::Focus);
            QVERIFY2(!focus.isEmpty() && focus.last().object == row,
                     qPrintable(step + QStringLiteral(": the row is not the focus")));
            QCOMPARE(focus.last().name, title);
            QVERIFY(!recorder.events(QAccessible::Selection).isEmpty());
            QCOMPARE(recorder.events(QAccessible::Selection).last().object, row);
            QCOMPARE(face->focusChild(), rowFace);
            // Goes through every child, so a previous row that kept its selected or focused state
            // fails as surely as a new row that lacks it.
            for (int index = 0; index < face->childCount(); ++index) {
                QAccessibleInterface *child = face->child(index);
                const bool isIt = child == rowFace;
                QVERIFY2(child->state().selected == isIt && child->state().focused == isIt,
                         qPrintable(QStringLiteral("%1: %2").arg(step, child->text(QAccessible::Name))));
            }
            // The row is the focus for accessibility only; the widget focus has to stay in the
            // field or further typing would go astray.
            QVERIFY(s.field()->hasFocus());
        };
        // Both projects contain "acme"; the highlight is expected to start on Acme, with Acme
        // Mobile one Down away.
        QTest::keyClicks(s.field(), QStringLiteral("acme"));
        check(QStringLiteral("typing"), QStringLiteral("Acme"));
        for (const auto &[key, title] :
             {std::pair{Qt::Key_Down, "Acme Mobile"}, {Qt::Key_Up, "Acme"}, {Qt::Key_Down, "Acme Mobile"}}) {
            // Without this, events from the previous step could satisfy the checks, and the count
            // of one below would be wrong.
            recorder.clear();
            QTest::keyClick(s.field(), key);
            const QString step = key == Qt::Key_Up ? QStringLiteral("Up") : QStringLiteral("Down");
            check(step, QString::fromLatin1(title));
            QCOMPARE(recorder.events(QAccessible::ActiveDescendantChanged).size(), 1);
        }
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in this source file
// rather than in a header.
TICKWELL_TEST(QuickEntryScreenReaderTest)
#include "QuickEntryScreenReaderTest.moc"
