/*
 * Drives the quick-entry overlay with real key and mouse events and checks the outcome in three
 * places: the widgets on screen, the entries the scene reports as saved, and the calls its host
 * recorded. Most tests follow the same path: typing filters the projects, Return locks one and
 * empties the field, and the next text gives the task, time and notes, which a second Return or a
 * click on a task row saves. Records must be committed before the overlay is built, which
 * OverlayScene::show() takes care of.
 */
#include "QuickEntryScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "text/UuidText.h"
#include "ui/quickentry/QuickEntryFooterMessage.h"
#include "ui/quickentry/QuickEntryOverlay.h"
#include "ui/quickentry/QuickEntryProjectPillView.h"
#include "ui/quickentry/QuickEntryRowButton.h"
#include "ui/quickentry/QuickEntryTextField.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The quick-entry scene with three "Project" matches, Acme with two tasks, and the overlay shown.
struct OverlayScene : QuickEntryScene {
    // Members are initialized in the order of declaration, so the project has to stand above the
    // two tasks that take it.
    std::shared_ptr<StoredProject> acme = project(QStringLiteral("Acme Website"), QStringLiteral("AW"));
    std::shared_ptr<StoredTask> design = task(QStringLiteral("Design"), acme);
    std::shared_ptr<StoredTask> review = task(QStringLiteral("Review"), acme);
    std::shared_ptr<StoredProject> alpha = project(QStringLiteral("Project Alpha"));
    std::shared_ptr<StoredProject> beta = project(QStringLiteral("Project Beta"));
    std::shared_ptr<StoredProject> gamma = project(QStringLiteral("Project Gamma"));
    // Declared last and so destroyed first, while the records above and the base scene's model and
    // host still exist.
    std::unique_ptr<QuickEntryOverlay> overlay;

    // Has to run before the helpers below, since they all reach through the overlay pointer.
    // Fields of the scene, such as preferences, can be set before the call to affect the first
    // layout.
    QuickEntryOverlay &show()
    {
        commit();
        overlay = std::make_unique<QuickEntryOverlay>(f.model, host);
        overlay->show();
        overlay->activateWindow();
        // QVERIFY returns void from the function it stands in, so it can't be used here; a missing
        // activation is only logged, and the focus checks of a test would then show it.
        if (!QTest::qWaitForWindowActive(overlay.get()))
            qWarning("overlay did not become active");
        return *overlay;
    }
    QuickEntryTextField &field() { return overlay->field(); }
    QList<QuickEntryRowButton *> rows() const
    {
        QList<QuickEntryRowButton *> visible;
        // Rows that exist but are hidden are skipped, so the size of the list is the number of
        // rows the user sees.
        for (auto *row : overlay->findChildren<QuickEntryRowButton *>()) {
            if (row->isVisible())
                visible.append(row);
        }
        // Sorted from top to bottom, so index 0 is the row of Ctrl+1 and index 1 that of Ctrl+2.
        std::sort(visible.begin(), visible.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        return visible;
    }
    // Row object names are a prefix and the record's UUID in upper case. The result is null when
    // there is no such row, and the row may be hidden, so callers check both.
    QuickEntryRowButton *row(const QString &prefix, const std::shared_ptr<StoredProject> &record) const
    {
        return overlay->findChild<QuickEntryRowButton *>(prefix + uuidUpper(record->id()));
    }
    QuickEntryProjectPillView *pill() const { return overlay->findChild<QuickEntryProjectPillView *>(); }
    const QuickEntryFooter &footer() const { return overlay->findChild<QuickEntryFooterMessage *>()->footer(); }
    // Sends one key event per character, so the list is filtered again on the way as it is for a
    // user.
    void type(const QString &text) { QTest::keyClicks(&field(), text); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&field(), key, modifiers);
    }
};

} // namespace

class QuickEntryOverlayTest : public QObject
{
    Q_OBJECT

private slots:
    void typingListsMatchesAndReturnLocksTheProject()
    {
        OverlayScene s;
        s.show();
        QVERIFY(s.field().hasFocus());
        s.type(QStringLiteral("acme"));
        QuickEntryRowButton *acme = s.row(QStringLiteral("quickEntry.project."), s.acme);
        QVERIFY(acme && acme->isVisible());
        // The match is highlighted without any arrow key, which is why Return alone can lock it.
        QVERIFY(acme->row().highlighted);
        QVERIFY(!s.pill()->isVisible());
        s.press(Qt::Key_Return);
        QVERIFY(s.pill()->isVisible());
        QCOMPARE(s.pill()->accessibleName(), localizedText(textKey("quick_entry.locked_project"), {"Acme Website"}));
        // The query is used up by the lock; text left behind would be read as part of the entry.
        QCOMPARE(s.field().toPlainText(), QString());
        QVERIFY(s.field().hasFocus());
        // The task stage lists the project's tasks.
        QVERIFY(s.overlay->findChild<QuickEntryRowButton *>(QStringLiteral("quickEntry.task.")
                                                            + uuidUpper(s.design->id())));
    }

    void rangeWithNotesSavesAndClosesOnce()
    {
        OverlayScene s;
        s.show();
        s.type(QStringLiteral("acme"));
        s.press(Qt::Key_Return);
        // The part before "//" gives the time and the part after it the notes: 9-10 is saved as
        // 9:00 to 10:00 on day 10, with "standup" as notes.
        s.type(QStringLiteral("9-10 // standup"));
        s.press(Qt::Key_Return);
        const auto saved = s.saved();
        QCOMPARE(saved.size(), size_t(1));
        QCOMPARE(saved.front()->notes(), std::optional<QString>(QStringLiteral("standup")));
        QCOMPARE(saved.front()->project()->id(), s.acme->id());
        QCOMPARE(saved.front()->startedAt(), std::optional(berlin(10, 9)));
        QCOMPARE(saved.front()->endedAt(), std::optional(berlin(10, 10)));
        // Closing is counted because the save and the Return key could each ask for it; the host
        // must hear it once.
        QCOMPARE(s.host.count(QStringLiteral("closePanel")), 1);
    }

    void ctrlDigitPicksThatRow()
    {
        OverlayScene s;
        s.show();
        s.type(QStringLiteral("project"));
        const auto rows = s.rows();
        QCOMPARE(rows.size(), 3);
        // The name is taken before the key press, as locking a project replaces the list.
        const QString second = rows.at(1)->objectName();
        // The digits count from 1, so Ctrl+2 means index 1.
        s.press(Qt::Key_2, Qt::ControlModifier);
        QVERIFY(s.overlay->model().lockedSelection());
        QCOMPARE(QStringLiteral("quickEntry.project.") + uuidUpper(s.overlay->model().lockedSelection()->projectID),
                 second);
        QVERIFY(s.pill()->isVisible());
    }

    void escapeAsksToClose()
    {
        OverlayScene s;
        s.show();
        s.type(QStringLiteral("acme"));
        s.press(Qt::Key_Escape);
        // The whole list is compared, so any further call to the host would fail here too.
        QCOMPARE(s.host.calls, QStringList{"closePanel"});
        QVERIFY(s.saved().empty());
    }

    void hoveringARowHighlightsIt()
    {
        OverlayScene s;
        s.show();
        s.type(QStringLiteral("project"));
        const auto before = s.rows();
        QCOMPARE(before.size(), 3);
        QVERIFY(before.at(0)->row().highlighted);
        // Index 0 is highlighted at first, so the pointer goes to the last row to make the change
        // visible.
        QTest::mouseMove(before.at(2), before.at(2)->rect().center());
        // The hover arrives through the event loop, hence the retry; the checks after it can then
        // be immediate.
        QTRY_VERIFY(before.at(2)->row().highlighted);
        QVERIFY(!before.at(0)->row().highlighted);
        // The selection in the model counts from 0 and has to move along with the highlight, since
        // the keyboard continues from there.
        QCOMPARE(s.overlay->model().selection(), 2);
        // The rows were kept, not rebuilt.
        QCOMPARE(s.rows(), before);
    }

    void clickingATaskRowSavesWithIt()
    {
        OverlayScene s;
        s.show();
        s.type(QStringLiteral("acme"));
        s.press(Qt::Key_Return);
        // The text holds only the time; the task comes from the row that is clicked.
        s.type(QStringLiteral("9-10"));
        auto *review =
            s.overlay->findChild<QuickEntryRowButton *>(QStringLiteral("quickEntry.task.") + uuidUpper(s.review->id()));
        // Typing a time must not filter the task rows away, or there would be nothing to click.
        QVERIFY(review && review->isVisible());
        QTest::mouseClick(review, Qt::LeftButton, {}, review->rect().center());
        const auto saved = s.saved();
        QCOMPARE(saved.size(), size_t(1));
        QCOMPARE(saved.front()->task()->id(), s.review->id());
        QVERIFY(s.host.closed());
    }

    void reportsItsHeightOnShowAndWhenRowsChange()
    {
        OverlayScene s;
        s.commit();
        // Built by hand and not by the scene's show(), so that the spy can be connected before the
        // first report.
        QuickEntryOverlay overlay(s.f.model, s.host);
        QSignalSpy heights(&overlay, &QuickEntryOverlay::heightChanged);
        overlay.show();
        QCOMPARE(heights.size(), 1);
        const int first = heights.last().at(0).toInt();
        QCOMPARE(first, overlay.height());
        // Three suggested projects under their header, then the one no-match row.
        QTest::keyClicks(&overlay.field(), QStringLiteral("zzq"));
        // Three letters were typed but only one report was added: the height is sent when it
        // changes, not on each edit.
        QCOMPARE(heights.size(), 2);
        QVERIFY(heights.last().at(0).toInt() < first);
        QCOMPARE(heights.last().at(0).toInt(), overlay.contentHeight());
        // A second line in the field makes it taller still.
        const int rows = heights.last().at(0).toInt();
        // Shift+Return breaks the line where plain Return would submit.
        QTest::keyClick(&overlay.field(), Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(heights.last().at(0).toInt() > rows);
        QCOMPARE(heights.last().at(0).toInt(), overlay.contentHeight());
    }

    void workFromHomeToggleFollowsTracking()
    {
        OverlayScene s;
        // Set before the overlay is built, so the toggle starts out hidden.
        s.f.prefs.setWfhTrackingEnabled(false);
        s.show();
        auto *toggle = s.overlay->findChild<QAbstractButton *>(QStringLiteral("quickEntry.workFromHome"));
        QVERIFY(toggle);
        QVERIFY(!toggle->isVisible());
        // Changed while the overlay is open: the toggle has to appear without a new overlay.
        s.f.prefs.setWfhTrackingEnabled(true);
        QTRY_VERIFY(toggle->isVisible());
        // The accessible name tells the current state, so it reads "office" here and "home" after
        // the click.
        QCOMPARE(toggle->accessibleName(), localizedText(textKey("quick_entry.worked_from_office")));
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        QVERIFY(s.overlay->model().workFromHome());
        QCOMPARE(toggle->accessibleName(), localizedText(textKey("entry.field.worked_from_home")));
    }

    void refusedSaveKeepsTheTextAndShowsWhy()
    {
        OverlayScene s;
        s.show();
        s.type(QStringLiteral("project alpha"));
        s.press(Qt::Key_Return);
        // Start and end are equal, so the range is empty and the save is refused. The text, the
        // lock and the open panel stay, which lets the user correct the entry.
        s.type(QStringLiteral("9-9"));
        s.press(Qt::Key_Return);
        QVERIFY(s.saved().empty());
        QVERIFY(!s.host.closed());
        QCOMPARE(s.field().toPlainText(), QStringLiteral("9-9"));
        QCOMPARE(s.footer(), (QuickEntryFooter{localizedText(textKey("quick_entry.time.empty_range")), true}));
        QVERIFY(s.pill()->isVisible());
    }

    void helpButtonClosesThenOpensHelp()
    {
        OverlayScene s;
        s.show();
        auto *help = s.overlay->findChild<QAbstractButton *>(QStringLiteral("quickEntry.help"));
        QVERIFY(help);
        QCOMPARE(help->accessibleName(), localizedText(textKey("quick_entry.help_button")));
        QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
        // The order matters as well as the calls: the panel is asked to close before help opens.
        QCOMPARE(s.host.calls, (QStringList{"closePanel", "openHelp"}));
    }
};

TICKWELL_TEST(QuickEntryOverlayTest)
#include "QuickEntryOverlayTest.moc"
