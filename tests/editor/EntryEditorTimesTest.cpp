/*
 * Drives the entry editor's model directly: a row sets the day, both texts, the project and the
 * task, and the checks read back what the model derived from them. The scene's clock stands at
 * 14:00 on the 10th, so an empty start turns up as 14:00 in a range and a later start counts as
 * the future. Expected ranges carry the day of the month, which makes a roll past midnight
 * visible. Expected labels are kept as text keys and looked up when compared, so the checks do not
 * depend on their wording.
 */
#include "EditorScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"

#include <QTest>

namespace {

// "10 22:00–11 06:00": local day of the month and clock time of both ends; empty without a range.
QString rangeText(const std::optional<EntryTimeRange> &range)
{
    if (!range)
        return {};
    // The instant is converted to local time before day and clock are read, so the result does not
    // depend on the zone the instant carries. The day has no leading zero: 14:00 on the 9th gives
    // "9 14:00".
    const auto side = [](const QDateTime &instant) {
        const QDateTime local = instant.toLocalTime();
        return QStringLiteral("%1 %2").arg(local.date().day()).arg(local.toString(QStringLiteral("HH:mm")));
    };
    // Without an end the text stops after the dash, so an open range cannot be mistaken for one
    // that ends where it starts.
    return side(range->startedAt) + QStringLiteral("–") + (range->endedAt ? side(*range->endedAt) : QString());
}

} // namespace

// What the form derives from its state at every keystroke: whether it may be saved, the primary
// title, the range, the duration, the warning and the reasons shown.
class EntryEditorTimesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with derivedValues by the _data suffix, so the two must be renamed
    // together. Row values are streamed in the order the columns are added; a new column needs a
    // value at the same position in each row.
    void derivedValues_data()
    {
        // new, closed (today 09:00–10:00), running (since yesterday 09:00), abroad (yesterday's,
        // recorded in New York at 22:35–23:45: 03:35–04:45 today in Berlin)
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("dayOffset");  // against today, the 10th
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("condition"); // none, no task, locked, project refused
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("refusal");   // the key of saveRefusalText, empty for none
        QTest::addColumn<QString>("startEcho"); // the key of an echo that replaces the parser's
        QTest::addColumn<QString>("endEcho");

        const QString create = QStringLiteral("entry.action.create");
        const QString timer = QStringLiteral("entry.action.start_timer");
        const QString save = QStringLiteral("common.save");
        // Means two things: as a refusal it demands that no text is shown, as an echo it only
        // skips the comparison.
        const QString none;
        const QString pastRange = QStringLiteral("entry.time.past_requires_range");
        const QString futureRange = QStringLiteral("entry.time.future_requires_range");

        // The end is earlier on the clock than the start, so it moves to the next day: 22:00 on
        // the 10th to 06:00 on the 11th is 8 hours.
        QTest::newRow("overnight 22:00–06:00") << "new" << 0 << "22:00"
                                               << "06:00"
                                               << "none" << true << create << "10 22:00–11 06:00"
                                               << "8:00" << false << none << none << none;
        // This row and the next fence in the limit of the warning: 17:00 warns, exactly 16:00 does
        // not. The warning does not block anything; both can be saved.
        QTest::newRow("17 hours warns") << "new" << 0 << "06:00"
                                        << "23:00"
                                        << "none" << true << create << "10 06:00–10 23:00"
                                        << "17:00" << true << none << none << none;
        QTest::newRow("16 hours exactly does not") << "new" << 0 << "06:00"
                                                   << "22:00"
                                                   << "none" << true << create << "10 06:00–10 22:00"
                                                   << "16:00" << false << none << none << none;
        // Equal times are not read as a full day. The end stays on the 10th, the duration is 0:00
        // and saving is refused with a reason.
        QTest::newRow("same minute") << "new" << 0 << "9:00"
                                     << "9:00"
                                     << "none" << false << create << "10 09:00–10 09:00"
                                     << "0:00" << false << "entry.error.same_start_and_end" << none << none;
        // An unreadable start still gives a range, with now, 14:00, in its place. Having a range
        // is therefore no sign that the form can be saved.
        QTest::newRow("unrecognised start") << "new" << 0 << "lunchish"
                                            << "15:00"
                                            << "none" << false << create << "10 14:00–10 15:00"
                                            << "1:00" << false << none << none << none;
        // Unlike the start, an unreadable end has no substitute, so range and duration are both
        // absent. The title already speaks of creating an entry because the end field holds some
        // text, understood or not.
        QTest::newRow("unrecognised end") << "new" << 0 << "9:00"
                                          << "soonish"
                                          << "none" << false << create << ""
                                          << "" << false << none << none << none;
        // Spaces and tabs count as an empty start, which means now; with the end empty as well,
        // the form offers a timer.
        QTest::newRow("blank start is now") << "new" << 0 << " \t "
                                            << ""
                                            << "none" << true << timer << ""
                                            << "" << false << none << none << none;
        // A line break is not skipped the way a space or tab is: the start counts as unreadable
        // and saving is off. Trimming all white space would make this row behave like the one
        // above.
        QTest::newRow("line break start is unreadable") << "new" << 0 << "\n"
                                                        << ""
                                                        << "none" << false << timer << ""
                                                        << "" << false << none << none << none;
        // A new entry cannot be left running on another day, so the end field asks for a range.
        // The title still names the timer, as it follows the empty end and not the day.
        QTest::newRow("past day without end") << "new" << -1 << "09:00"
                                              << ""
                                              << "none" << false << timer << ""
                                              << "" << false << none << none << pastRange;
        // The current clock time is put on the chosen day, giving 14:00 on the 9th. The end,
        // 10:00, is earlier and rolls to the 10th, hence 20:00 and the warning. The range is only
        // a preview here, as the missing start blocks saving.
        QTest::newRow("past day without start") << "new" << -1 << ""
                                                << "10:00"
                                                << "none" << false << create << "9 14:00–10 10:00"
                                                << "20:00" << true << none << pastRange << none;
        QTest::newRow("future day without end") << "new" << 1 << "09:00"
                                                << ""
                                                << "none" << false << timer << ""
                                                << "" << false << none << none << futureRange;
        QTest::newRow("past day with a range") << "new" << -1 << "09:00"
                                               << "10:30"
                                               << "none" << true << create << "9 09:00–9 10:30"
                                               << "1:30" << false << none << none << none;
        // The demand for a range on a past day applies to new entries. This one is already
        // running, so an empty end is accepted and the title is the one for saving.
        QTest::newRow("yesterday's running entry keeps running") << "running" << -1 << "09:30"
                                                                 << ""
                                                                 << "none" << true << save << ""
                                                                 << "" << false << none << none << none;
        // This row and the next two move the end around now while the start is empty. 13:00 lies
        // before 14:00 and rolls to the 11th, which makes 23 hours; the form asks for a start
        // instead of letting such an entry be saved by accident.
        QTest::newRow("empty start, end before now") << "new" << 0 << ""
                                                     << "13:00"
                                                     << "none" << false << create << "10 14:00–11 13:00"
                                                     << "23:00" << true << none << none << "entry.time.end_needs_start";
        // The range is as empty as in the same-minute row, but the message differs: no start was
        // typed, so the end field asks for one and there is no refusal text.
        QTest::newRow("empty start, end at now") << "new" << 0 << ""
                                                 << "14:00"
                                                 << "none" << false << create << "10 14:00–10 14:00"
                                                 << "0:00" << false << none << none << "entry.time.end_needs_start";
        QTest::newRow("empty start, end after now") << "new" << 0 << ""
                                                    << "15:00"
                                                    << "none" << true << create << "10 14:00–10 15:00"
                                                    << "1:00" << false << none << none << none;
        // A timer may be started back in time but not ahead of now: 15:00 is refused here, 13:59
        // is accepted in the next row.
        QTest::newRow("timer from the future") << "new" << 0 << "15:00"
                                               << ""
                                               << "none" << false << timer << ""
                                               << "" << false << none << "entry.time.start_in_future" << none;
        QTest::newRow("timer from a minute ago") << "new" << 0 << "13:59"
                                                 << ""
                                                 << "none" << true << timer << ""
                                                 << "" << false << none << none << none;
        QTest::newRow("no task, the project has one") << "new" << 0 << "09:00"
                                                      << "10:00"
                                                      << "no task" << false << create << "10 09:00–10 10:00"
                                                      << "1:00" << false << "entry.refusal.choose_task" << none
                                                      << none;
        // The provider's refusal blocks a new entry, but in the next row not an existing one that
        // already has the project. Otherwise the times of that entry could no longer be changed.
        QTest::newRow("provider refuses the project")
            << "new" << 0 << "09:00"
            << "10:00"
            << "project refused" << false << create << "10 09:00–10 10:00"
            << "1:00" << false << "entry.refusal.project_not_usable" << none << none;
        QTest::newRow("entry keeps a project the provider refuses")
            << "closed" << 0 << "09:00"
            << "11:00"
            << "project refused" << true << save << "10 09:00–10 11:00"
            << "2:00" << false << none << none << none;
        // The day set is the 9th, while the start falls on the 10th in local time. Changing the
        // end must leave the start where it is: 03:35 to 05:00 on the 10th is 1:25. Combining the
        // chosen day with the start text would move the entry a day back.
        QTest::newRow("recorded abroad, end changed") << "abroad" << -1 << "03:35"
                                                      << "05:00"
                                                      << "none" << true << save << "10 03:35–10 05:00"
                                                      << "1:25" << false << none << none << none;
        // The lock stops saving, not the derivation: range and duration still follow the new end
        // of 11:00.
        QTest::newRow("locked entry") << "closed" << 0 << "09:00"
                                      << "11:00"
                                      << "locked" << false << save << "10 09:00–10 11:00"
                                      << "2:00" << false << "entry.refusal.locked" << none << none;
    }
    void derivedValues()
    {
        QFETCH(QString, target);
        QFETCH(int, dayOffset);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, condition);
        QFETCH(bool, canSave);
        QFETCH(QString, title);
        QFETCH(QString, range);
        QFETCH(QString, duration);
        QFETCH(bool, warning);
        QFETCH(QString, refusal);
        QFETCH(QString, startEcho);
        QFETCH(QString, endEcho);

        EditorScene s;
        std::shared_ptr<StoredEntry> entry;
        // 3600 seconds from 09:00 end at 10:00, so the 11:00 in the rows for this entry is a real
        // change.
        if (target == u"closed")
            entry = s.f.entry(EditorScene::local(10, 9), 3600, s.project, s.task);
        else if (target == u"abroad") {
            // 4200 seconds are 70 minutes, 03:35 to 04:45 local time. The spent date is then set
            // to the 9th, so that it disagrees with the local date of the start.
            entry = s.f.entry(EditorScene::local(10, 3, 35), 4200, s.project, s.task);
            entry->setSpentDate(QStringLiteral("2026-03-09"));
        } else if (target == u"running") {
            entry = s.f.running(EditorScene::local(9, 9));
            entry->setProject(s.project);
            entry->setTask(s.task);
        }
        s.save();
        // The provider's answers are in place before the editor is made, so no row depends on the
        // editor noticing a later change.
        if (condition == u"locked")
            s.provider().notEditable = {s.referenceOf(*entry)};
        else if (condition == u"project refused")
            s.provider().notUsable = {s.referenceOf(*s.project)};

        auto editor = entry ? s.editor(EditTarget::existing(entry)) : s.editor(EditTarget::newEntry());
        editor->setDay(EditorScene::date(10 + dayOffset));
        editor->setProjectId(s.project->id());
        // Set after the project, so the row's choice of task, or of none, has the last word
        // whatever choosing a project does to the task.
        editor->setTaskId(condition == u"no task" ? std::nullopt : std::optional(s.task->id()));
        editor->setStartText(start);
        editor->setEndText(end);

        QCOMPARE(editor->canSave(), canSave);
        QCOMPARE(editor->primaryActionTitle(), localizedText(title));
        QCOMPARE(rangeText(editor->resolvedRange()), range);
        // A missing duration and an empty one compare equal here; rows without a range expect the
        // empty text.
        QCOMPARE(editor->durationText().value_or(QString()), duration);
        // QCOMPARE leaves the function on a mismatch, so the warning is dereferenced below only
        // when there is one.
        QCOMPARE(editor->longDurationWarning().has_value(), warning);
        if (warning)
            QCOMPARE(*editor->longDurationWarning(),
                     localizedText(QStringLiteral("entry.time.unusually_long"), {duration}));
        QCOMPARE(editor->saveRefusalText(), refusal.isEmpty() ? std::nullopt : std::optional(localizedText(refusal)));
        if (!startEcho.isEmpty())
            QCOMPARE(editor->startEcho().echo, localizedText(startEcho));
        if (!endEcho.isEmpty())
            QCOMPARE(editor->endEcho().echo, localizedText(endEcho));
        QCOMPARE(editor->isEditable(), condition != u"locked");
    }

    // Empty fields have a meaning of their own only today: start now, keep running. On the day
    // before or after, both fields are required, and their placeholder and echo say so.
    void fieldPromptsFollowCanRun_data()
    {
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<QString>("startPlaceholder");
        QTest::addColumn<QString>("startEmptyEcho");
        QTest::addColumn<QString>("endPlaceholder");
        QTest::addColumn<QString>("endEmptyEcho");
        QTest::newRow("today") << 0 << "entry.time.now"
                               << "entry.time.starts_now"
                               << "entry.time.running"
                               << "entry.time.still_running";
        QTest::newRow("yesterday") << -1 << "entry.time.required"
                                   << "entry.time.past_requires_range"
                                   << "entry.time.required"
                                   << "entry.time.past_requires_range";
        QTest::newRow("tomorrow") << 1 << "entry.time.required"
                                  << "entry.time.future_requires_range"
                                  << "entry.time.required"
                                  << "entry.time.future_requires_range";
    }
    void fieldPromptsFollowCanRun()
    {
        QFETCH(int, dayOffset);
        QFETCH(QString, startPlaceholder);
        QFETCH(QString, startEmptyEcho);
        QFETCH(QString, endPlaceholder);
        QFETCH(QString, endEmptyEcho);

        EditorScene s;
        auto editor = s.editor(EditTarget::newEntry());
        editor->setDay(EditorScene::date(10 + dayOffset));
        QCOMPARE(editor->startPlaceholder(), localizedText(startPlaceholder));
        QCOMPARE(editor->startEmptyEcho(), localizedText(startEmptyEcho));
        QCOMPARE(editor->endPlaceholder(), localizedText(endPlaceholder));
        QCOMPARE(editor->endEmptyEcho(), localizedText(endEmptyEcho));
        // The empty fields echo their empty texts as understood.
        QCOMPARE(editor->startEcho().echo, localizedText(startEmptyEcho));
        // Holds for yesterday and tomorrow too, where a start is required: an empty field is not a
        // reading error, so recognized alone does not tell whether the form can be saved.
        QVERIFY(editor->startEcho().recognized);
    }

    // Setting the same text again is silent: the three calls change a text twice and give two
    // signals. The spy is attached after the editor is made, so signals sent during setup are not
    // counted.
    void everyKeystrokeNotifiesOnce()
    {
        EditorScene s;
        auto editor = s.editor(EditTarget::newEntry());
        QSignalSpy changes(editor.get(), &EntryEditorModel::changed);
        editor->setStartText(QStringLiteral("9"));
        editor->setStartText(QStringLiteral("9"));
        editor->setEndText(QStringLiteral("10"));
        QCOMPARE(changes.count(), 2);
        QCOMPARE(editor->primaryActionTitle(), localizedText(QStringLiteral("entry.action.create")));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, hence the
// include at the very end.
TICKWELL_TEST(EntryEditorTimesTest)
#include "EntryEditorTimesTest.moc"
