/*
 * Builds idle questions from events with fixed instants and checks which answers are offered, what
 * the texts say, and what an answer does to the running entry and the pending question. A question
 * is made either from an event with an explicit editable flag and optional profile name, or from
 * the model, which then supplies both. DayScene provides the clock, store and model; the day of
 * asking is Tuesday 10 March 2026, so day 9 is a Monday and day 8 a Sunday. Each slot ending in
 * _data fills the rows for the slot of the same name, which runs once per row.
 */
#include "DayScene.h"
#include "TestRegistry.h"
#include "core/DayFiling.h"
#include "editor/IdleQuestion.h"
#include "platform/LocalizedText.h"
#include "time/DateFormatter.h"

#include <QTest>

// QTest keeps the cells of a data table as meta type values, so the reason needs a meta type
// before it can be a column and be fetched.
Q_DECLARE_METATYPE(IdleEvent::Reason)

namespace {

using Answer = IdleQuestion::Answer;

// Reduces the choices to their answers in the order offered, so a comparison with an expected list
// fails on a wrong order as well as on a missing or extra answer.
QList<Answer> answersOf(const IdleQuestion &question)
{
    QList<Answer> answers;
    for (const auto &choice : question.choices())
        answers << choice.answer;
    return answers;
}

} // namespace

// Which answers the idle question offers, and what each does to the store.
class IdleQuestionTest : public QObject
{
    Q_OBJECT

private slots:
    void choices_data()
    {
        // The instants are made in Berlin, where the test body judges their days.
        TimeZoneGuard zone("Europe/Berlin");
        QTest::addColumn<IdleEvent::Reason>("reason");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QList<Answer>>("expected");
        // The full offer, in the order the question lists it. The rows below leave out what the
        // reason, the length or a midnight rules out.
        const QList<Answer> all{Answer::keep, Answer::asBreak, Answer::discard};
        QTest::newRow("idle") << IdleEvent::Reason::idle << DayScene::at(12) << DayScene::at(13) << true << all;
        // 11:00 to 13:00 is exactly 7,200 s and still offers keep. The next row ends one second
        // later, at 13:00:01, and loses it: the limit itself counts as short enough.
        QTest::newRow("sleep of 7,200 s")
            << IdleEvent::Reason::sleep << DayScene::at(11) << DayScene::at(13) << true << all;
        QTest::newRow("sleep of 7,201 s") << IdleEvent::Reason::sleep << DayScene::at(11) << DayScene::at(13, 0, 1)
                                          << true << QList<Answer>{Answer::asBreak, Answer::discard};
        // The length is -3,600 s here. A negative length does not exceed the sleep limit, so
        // nothing is taken away.
        QTest::newRow("sleep ending before it starts")
            << IdleEvent::Reason::sleep << DayScene::at(13) << DayScene::at(12) << true << all;
        // Two rules meet: the overnight reason removes keep, and the midnight between Monday 23:00
        // and Tuesday 08:00 removes the break. Discard is what remains.
        QTest::newRow("overnight across days") << IdleEvent::Reason::overnight << DayScene::at(23, 0, 0, 9)
                                               << DayScene::at(8) << true << QList<Answer>{Answer::discard};
        // 01:00 to 08:00 lies within Tuesday, so the break comes back. Keep stays out, because the
        // overnight reason alone is enough to drop it.
        QTest::newRow("overnight within a day") << IdleEvent::Reason::overnight << DayScene::at(1) << DayScene::at(8)
                                                << true << QList<Answer>{Answer::asBreak, Answer::discard};
        // The counterpart to the overnight rows: 23:30 to 00:30 is only an hour and idle, so keep
        // stays, but the spell touches two days and cannot become a break.
        QTest::newRow("idle across midnight")
            << IdleEvent::Reason::idle << DayScene::at(23, 30, 0, 9) << DayScene::at(0, 30) << true
            << QList<Answer>{Answer::keep, Answer::discard};
        // An entry that may not be edited leaves keep as the sole answer, even for a night across
        // days, where an editable entry would offer discard and not keep.
        QTest::newRow("protected entry, overnight") << IdleEvent::Reason::overnight << DayScene::at(23, 0, 0, 9)
                                                    << DayScene::at(8) << false << QList<Answer>{Answer::keep};
        QTest::newRow("protected entry, idle")
            << IdleEvent::Reason::idle << DayScene::at(12) << DayScene::at(13) << false << QList<Answer>{Answer::keep};
    }

    void choices()
    {
        QFETCH(IdleEvent::Reason, reason);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(bool, editable);
        QFETCH(QList<Answer>, expected);
        DayScene scene;
        // The event carries no entry, so the expected answers follow from the reason, the two
        // instants and the editable flag alone.
        const IdleQuestion question(IdleEvent{QUuid::createUuid(), nullptr, start, end, reason}, editable);
        QCOMPARE(answersOf(question), expected);
    }

    // Checks the texts on two extremes: a night with a full entry behind it, and a spell that runs
    // backwards with no entry at all.
    void texts()
    {
        DayScene scene;
        const auto entry = scene.running(DayScene::at(8, 15, 0, 9));
        IdleQuestion overnight(IdleEvent{QUuid::createUuid(), entry, DayScene::at(23, 0, 0, 9), DayScene::at(8),
                                         IdleEvent::Reason::overnight},
                               true);
        // Monday 23:00 to Tuesday 08:00 is nine hours. The duration covers the time away, not the
        // run of the entry, which began at 08:15 on Monday.
        QCOMPARE(overnight.durationText(), QStringLiteral("9:00"));
        // The context line, by contrast, names the start of the entry (Monday 08:15) and not the
        // start of the time away (23:00).
        QCOMPARE(overnight.contextText(),
                 localizedText(QStringLiteral("idle.context.overnight"),
                               {weekdayShortFormatter().format(DayScene::at(8, 15, 0, 9)), QStringLiteral("08:15")}));
        QCOMPARE(overnight.projectAndTaskText(),
                 std::optional(localizedText(QStringLiteral("entry.project_and_task"),
                                             {QStringLiteral("Acme"), QStringLiteral("Build")})));
        // From 13:00 back to 12:00 would be minus one hour; the text stops at 0:00 instead of
        // showing a negative length. With a null entry there is no project to name, so that text
        // is absent rather than empty.
        IdleQuestion backwards(
            IdleEvent{QUuid::createUuid(), nullptr, DayScene::at(13), DayScene::at(12), IdleEvent::Reason::idle}, true);
        QCOMPARE(backwards.durationText(), QStringLiteral("0:00"));
        QCOMPARE(backwards.projectAndTaskText(), std::optional<QString>());
    }

    void endingAnswersSayWhereTheTimerGoesOn_data()
    {
        QTest::addColumn<bool>("workedAfter");
        QTest::addColumn<QString>("returnNamed");
        // An empty name means that no return time is expected in the detail, and the test body
        // then skips that check.
        QTest::newRow("asked at the return") << false << "";
        QTest::newRow("back at work before being asked") << true << "12:00";
    }

    // Away 10:00-12:00. Asked at the return, Break and Discard stop the timer at 10:00; asked once the
    // user has worked on since 12:00, they take out the spell alone and the timer goes on from 12:00:
    // each detail names what its answer does.
    void endingAnswersSayWhereTheTimerGoesOn()
    {
        QFETCH(bool, workedAfter);
        QFETCH(QString, returnNamed);
        DayScene scene;
        const auto entry = scene.running(DayScene::at(8));
        // The event starts out as asked at the return; workedAfter is the only thing that differs
        // between the two rows.
        IdleEvent event{QUuid::createUuid(), entry, DayScene::at(10), DayScene::at(12), IdleEvent::Reason::idle};
        event.workedAfter = workedAfter;
        const auto choices = IdleQuestion(event, true).choices();
        // The loop below finds the details by position, so the order is pinned first: keep at 0,
        // break at 1, discard at 2.
        QCOMPARE(answersOf(IdleQuestion(event, true)), (QList<Answer>{Answer::keep, Answer::asBreak, Answer::discard}));
        const QStringList stopKeys{QStringLiteral("idle.action.break.detail"),
                                   QStringLiteral("idle.action.discard.detail")};
        // stopKeys has no entry for keep, hence the offset of one: key 0 belongs to choice 1, the
        // break, and key 1 to choice 2, the discard.
        for (qsizetype i = 0; i < stopKeys.size(); ++i) {
            const QString detail = choices.at(i + 1).detail;
            QVERIFY2(detail.contains(QStringLiteral("10:00")), qPrintable(detail));
            // Checks both directions in one comparison. Asked at the return, the detail must equal
            // the stop text for 10:00; after work was resumed it must differ from that text,
            // although it still contains 10:00.
            QVERIFY2((detail == localizedText(stopKeys.at(i), {QStringLiteral("10:00")})) == !workedAfter,
                     qPrintable(detail));
            if (!returnNamed.isEmpty())
                QVERIFY2(detail.contains(returnNamed), qPrintable(detail));
        }
    }

    void endingAnswersNameTheDayOfASpellBeforeToday_data()
    {
        QTest::addColumn<int>("fromDay");
        QTest::addColumn<int>("fromHour");
        QTest::addColumn<int>("untilHour");
        // Both rows end on Monday the 9th. The second starts on Sunday at 22:00, so its two ends
        // lie on different days and neither is the day of asking.
        QTest::newRow("yesterday, within the day") << 9 << 10 << 12;
        QTest::newRow("yesterday, over the midnight before") << 8 << 22 << 8;
    }

    // Asked today at 14:00 about a spell that ended yesterday (held while the timer could not be read),
    // the user back at work since: the answers that let it go say which day they mean, not a bare
    // clock the user reads as today's.
    void endingAnswersNameTheDayOfASpellBeforeToday()
    {
        QFETCH(int, fromDay);
        QFETCH(int, fromHour);
        QFETCH(int, untilHour);
        DayScene scene;
        const QDateTime from = DayScene::at(fromHour, 0, 0, fromDay);
        const QDateTime until = DayScene::at(untilHour, 0, 0, 9);
        // Started Sunday at 08:00, before either spell, so the time away falls inside the run of
        // the entry in both rows.
        const auto entry = scene.running(DayScene::at(8, 0, 0, 8));
        IdleEvent event{QUuid::createUuid(), entry, from, until, IdleEvent::Reason::idle};
        event.workedAfter = true;
        // The question's own line names the day as well.
        const QString context = IdleQuestion(event, true).contextText();
        // The hour is padded to two digits to match the clock format: an end at 8 is looked for as
        // "Mon 08", an end at 12 as "Mon 12".
        QVERIFY2(
            context.contains(QStringLiteral("Mon ") + QString::number(untilHour).rightJustified(2, QLatin1Char('0'))),
            qPrintable(context));
        const auto choices = IdleQuestion(event, true).choices();
        // Keep is passed over because it takes no time out of the entry; the other answers offered
        // must name the day. The second row crosses midnight, so it has no break to check.
        for (const auto &choice : choices) {
            if (choice.answer == Answer::keep)
                continue;
            // Monday 9 March: the day of the return the timer goes on from.
            QVERIFY2(choice.detail.contains(QStringLiteral("Mon")), qPrintable(choice.detail));
        }
    }

    void answersOnAStoppedEntrySayWhatTheyDoToIt_data()
    {
        QTest::addColumn<IdleEvent::Reason>("reason");
        QTest::addColumn<bool>("workedAfter");
        QTest::addColumn<int>("fromDay");
        QTest::addColumn<int>("fromHour");
        QTest::addColumn<int>("untilHour");
        QTest::addColumn<QString>("spell");
        QTest::addColumn<QList<Answer>>("answers");
        const QList<Answer> all{Answer::keep, Answer::asBreak, Answer::discard};
        // The first two rows differ only in workedAfter and expect the same text: once the entry
        // is stopped, having worked on since makes no difference to what an answer does.
        QTest::newRow("today, asked at the return")
            << IdleEvent::Reason::idle << false << 10 << 10 << 12 << "10:00 – 12:00" << all;
        QTest::newRow("today, back at work since")
            << IdleEvent::Reason::idle << true << 10 << 10 << 12 << "10:00 – 12:00" << all;
        // Neither end is on the day of asking, so both carry the weekday. In the next row the
        // night ends today, and only its start does.
        QTest::newRow("yesterday") << IdleEvent::Reason::idle << true << 9 << 10 << 12 << "Mon 10:00 – Mon 12:00"
                                   << all;
        QTest::newRow("a night") << IdleEvent::Reason::overnight << true << 9 << 23 << 8 << "Mon 23:00 – 08:00"
                                 << QList<Answer>{Answer::discard};
    }

    // The user stopped the entry (Mon 8:00 to 12:30 today) with a spell away still unasked: asked
    // afterwards, no answer stops a timer; each says what it does to the stopped entry's spell.
    void answersOnAStoppedEntrySayWhatTheyDoToIt()
    {
        QFETCH(IdleEvent::Reason, reason);
        QFETCH(bool, workedAfter);
        QFETCH(int, fromDay);
        QFETCH(int, fromHour);
        QFETCH(int, untilHour);
        QFETCH(QString, spell);
        QFETCH(QList<Answer>, answers);
        DayScene scene;
        // The scene takes a start and a length in seconds. Monday 08:00 to Tuesday 12:30 is 28.5
        // hours, or 102,600 s, which encloses each of the spells in the rows.
        const auto entry = scene.entry(DayScene::at(8, 0, 0, 9), DayScene::at(8, 0, 0, 9).secsTo(DayScene::at(12, 30)));
        // The end day is derived from the hours. 10 before 12 keeps the end on fromDay; 23 is not
        // before 8, so the end moves to Tuesday the 10th.
        IdleEvent event{QUuid::createUuid(), entry, DayScene::at(fromHour, 0, 0, fromDay),
                        DayScene::at(untilHour, 0, 0, fromHour < untilHour ? fromDay : 10), reason};
        event.workedAfter = workedAfter;
        event.entryStopped = true;
        const IdleQuestion question(event, true);
        QCOMPARE(answersOf(question), answers);
        // The English sentences are written out instead of being looked up by key, so a change of
        // wording or a swapped key fails here. The spell takes the place of %1.
        const QMap<Answer, QString> said{
            {Answer::keep, QStringLiteral("%1 stays in the stopped entry as work.")},
            {Answer::asBreak, QStringLiteral("Take %1 out of the stopped entry and log it as a break.")},
            {Answer::discard, QStringLiteral("Take %1 out of the stopped entry; the time away is not recorded.")}};
        // Only the answers on offer are compared, so the overnight row checks the discard sentence
        // alone.
        for (const auto &choice : question.choices())
            QCOMPARE(choice.detail, said.value(choice.answer).arg(spell));
        // The stop at 12:30 is on the day of asking and shows a bare clock, while the start on the
        // day before carries its weekday.
        if (reason == IdleEvent::Reason::overnight)
            QCOMPARE(question.contextText(), QStringLiteral("The timer ran from Mon 08:00 to 12:30."));
    }

    void aStoppedRunOverANightNamesWhenTheUserStartedIt_data()
    {
        QTest::addColumn<int>("carriedAtHour");
        QTest::newRow("carried on by the clock at midnight") << 0;
        QTest::newRow("carried on at a launch at 09:00") << 9;
        // 10 is the hour of the stop itself. The test body then carries nothing over beforehand
        // and leaves the split at midnight to the stop.
        QTest::newRow("split by the stop at 10:00") << 10;
    }

    // A timer started Monday at 17:00, carried into Tuesday (at midnight, at a launch, or by the stop
    // itself) and stopped Tuesday at 10:00, asked afterwards about the night: the user reads when they
    // started it, not the midnight of the part the stop left last.
    void aStoppedRunOverANightNamesWhenTheUserStartedIt()
    {
        QFETCH(int, carriedAtHour);
        DayScene scene;
        const auto first = scene.running(DayScene::at(17, 0, 0, 9));
        std::shared_ptr<StoredEntry> last = first;
        // For 0 and 9 the clock moves one second past the hour, and the run continues in a part
        // that begins at Tuesday 00:00, however late the carrying over happens. For 10, last stays
        // the entry started on Monday.
        if (carriedAtHour < 10) {
            scene.clock.set(DayScene::at(carriedAtHour).addSecs(1));
            last = continueOnDay(scene.f.context(), *first, DayScene::at(0));
        }
        scene.clock.set(DayScene::at(10));
        // The stop may itself split the run, so the part that ends last need not be the entry
        // passed in. Its id is returned, and the entry is fetched by it below.
        const QUuid lastID = endOnEachDay(scene.f.context(), *last, DayScene::at(10));
        scene.save();
        const auto found = scene.f.context().fetch<StoredEntry>(FetchDescriptor(field("id") == lastID, {}, 1));
        QCOMPARE(found.size(), size_t(1));
        // In all three rows the last part starts at midnight. This pins the situation the text has
        // to cope with: the start of the event's own entry is not when the user started the timer.
        QCOMPARE(found.front()->startedAt(), std::optional(DayScene::at(0)));
        IdleEvent event{QUuid::createUuid(), found.front(), DayScene::at(23, 0, 0, 9), DayScene::at(8),
                        IdleEvent::Reason::overnight};
        event.entryStopped = true;
        // Monday 17:00 is the start of the first part, although the event holds the last one.
        // 10:00 is the stop.
        QCOMPARE(IdleQuestion(scene.model(), event).contextText(),
                 localizedText(QStringLiteral("idle.context.overnight_stopped"),
                               {QStringLiteral("Mon"), QStringLiteral("17:00"), QStringLiteral("10:00")}));
    }

    // The overnight question names the day of each instant not on the day it is asked (the weekday
    // within the week before, the date before that) and the profile when the user has several.
    void overnightTextsNameTheDayAndProfile_data()
    {
        TimeZoneGuard zone("Europe/Berlin");
        // The rows reach back over months and into the year before, so the date is given in full.
        // The local time is read in the guarded zone and then turned into UTC.
        const auto at = [](int year, int month, int day, int hour) {
            return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime).toUTC();
        };
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("awayFrom");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("stopsAt");
        const QDateTime asked = at(2026, 3, 10, 8);
        QTest::newRow("since last night") << at(2026, 3, 9, 23) << at(2026, 3, 10, 0) << "" << "Mon 23:00" << "00:00";
        // Friday the 6th and Saturday the 7th are four and three days before Tuesday the 10th, so
        // a weekday is enough to tell them apart.
        QTest::newRow("since Friday") << at(2026, 3, 6, 17) << at(2026, 3, 7, 0) << "" << "Fri 17:00" << "Sat 00:00";
        // Tuesday the 3rd is seven days back and shares its weekday with the day of asking, so the
        // date is added. Wednesday the 4th, six days back, still gets by with the weekday.
        QTest::newRow("a week ago to the day")
            << at(2026, 3, 3, 23) << at(2026, 3, 4, 0) << "" << "Tue 3 Mar 23:00" << "Wed 00:00";
        QTest::newRow("19 days ago") << at(2026, 2, 20, 23) << at(2026, 2, 21, 0) << ""
                                     << "Fri 20 Feb 23:00" << "Sat 21 Feb 00:00";
        // Once the year differs from that of the day of asking, the date shows the year too.
        QTest::newRow("last year") << at(2025, 12, 30, 17) << at(2025, 12, 31, 0) << ""
                                   << "Tue 30 Dec 2025 17:00" << "Wed 31 Dec 2025 00:00";
        QTest::newRow("in a profile") << at(2026, 3, 6, 17) << at(2026, 3, 7, 0) << "Client work" << "Fri 17:00"
                                      << "Sat 00:00";
    }

    void overnightTextsNameTheDayAndProfile()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, awayFrom);
        QFETCH(QString, profile);
        QFETCH(QString, context);
        QFETCH(QString, stopsAt);
        DayScene scene;
        const auto entry = scene.running(start);
        const IdleQuestion question(IdleEvent{QUuid::createUuid(), entry, awayFrom, DayScene::at(8),
                                              IdleEvent::Reason::overnight},
                                    true, profile.isEmpty() ? std::nullopt : std::optional(profile));
        // The expected context is one string, but the localized text takes day and clock apart.
        // The last word is the clock and the rest the day: "Tue 3 Mar 23:00" becomes "Tue 3 Mar"
        // and "23:00".
        const QStringList since = context.split(QLatin1Char(' '));
        const QStringList arguments{since.mid(0, since.size() - 1).join(QLatin1Char(' ')), since.last()};
        QCOMPARE(question.contextText(),
                 profile.isEmpty()
                     ? localizedText(QStringLiteral("idle.context.overnight"), arguments)
                     : localizedText(QStringLiteral("idle.context.overnight_in_profile"), arguments + QStringList{profile}));
        const auto choices = question.choices();
        // Discard is looked up from the end because the number of choices varies: time away from
        // Tuesday 00:00 to 08:00 stays within a day and offers a break as well, the other rows do
        // not.
        QCOMPARE(choices.last().answer, Answer::discard);
        QCOMPARE(choices.last().detail, localizedText(QStringLiteral("idle.action.discard.detail"), {stopsAt}));
    }

    void theModelsQuestionNamesTheProfileOnlyAmongSeveral()
    {
        DayScene scene;
        const auto entry = scene.running(DayScene::at(17, 0, 0, 9));
        const IdleEvent event{QUuid::createUuid(), entry, DayScene::at(0), DayScene::at(8),
                              IdleEvent::Reason::overnight};
        // With a single profile its name would tell the user nothing, so the sentence has no " in
        // " part.
        QVERIFY(!IdleQuestion(scene.model(), event).contextText().contains(QStringLiteral(" in ")));
        const QUuid active = scene.model().activeProfileID();
        // Only the active profile is renamed. The one appended below has another name, so the
        // final comparison also shows which of the two the question picks.
        for (auto &profile : scene.model().store().registry().profiles) {
            if (profile.id == active)
                profile.name = QStringLiteral("Client work");
        }
        scene.model().store().registry().profiles.append(
            StoreProfile{QUuid::createUuid(), QStringLiteral("Own projects"), SyncProviderKind::local,
                         DayScene::at(8), std::nullopt});
        // The edits above went straight into the store's registry. This call passes them on to the
        // model before the next question is built from it.
        scene.model().copyRegistry();
        QCOMPARE(IdleQuestion(scene.model(), event).contextText(),
                 localizedText(QStringLiteral("idle.context.overnight_in_profile"),
                               {QStringLiteral("Mon"), QStringLiteral("17:00"), QStringLiteral("Client work")}));
    }

    void answers_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("stillRuns");
        QTest::addColumn<int>("breaks");
        // Keep leaves the timer running and writes nothing. Break and discard both stop it; they
        // differ in the one stored break.
        QTest::newRow("keep") << Answer::keep << true << 0;
        QTest::newRow("break") << Answer::asBreak << false << 1;
        QTest::newRow("discard") << Answer::discard << false << 0;
    }

    void answers()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, stillRuns);
        QFETCH(int, breaks);
        DayScene scene;
        const auto entry = scene.running(DayScene::at(9));
        scene.model().presentIdleEvent(DayScene::at(12), DayScene::at(13), IdleEvent::Reason::idle);
        // Copied, not referenced: a successful answer clears the pending question, and the event
        // has to outlive that.
        const IdleEvent event = *scene.model().pending().idle;
        QVERIFY(IdleQuestion::answer(scene.model(), event, answer));
        QVERIFY(!scene.model().pending().idle);
        QCOMPARE(entry->isRunning(), stillRuns);
        // The entry ends where the time away began, at 12:00, and not at the return at 13:00.
        if (!stillRuns)
            QCOMPARE(entry->endedAt(), std::optional(DayScene::at(12)));
        QCOMPARE(int(scene.f.context().fetch<StoredBreak>().size()), breaks);
    }

    void refusedAnswerKeepsTheQuestion()
    {
        DayScene scene;
        const auto entry = scene.running(DayScene::at(9));
        scene.model().presentIdleEvent(DayScene::at(12), DayScene::at(13), IdleEvent::Reason::idle);
        // The entry becomes protected only after the question was presented, so the question on
        // screen still offers answers that are no longer allowed.
        scene.f.provider().notEditable.insert(SyncRecordReference{SyncRecordKind::entry, entry->id()});
        const IdleEvent event = *scene.model().pending().idle;
        // A refused answer returns false and changes nothing: the question stays pending and the
        // timer runs on, so the user can answer again.
        QVERIFY(!IdleQuestion::answer(scene.model(), event, Answer::discard));
        QVERIFY(scene.model().pending().idle);
        QVERIFY(entry->isRunning());
        // A question built now for the same event sees the protection and is down to keep.
        QCOMPARE(answersOf(IdleQuestion(scene.model(), event)), QList<Answer>{Answer::keep});
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its generated moc code has to be included here,
// after the complete class.
TICKWELL_TEST(IdleQuestionTest)
#include "IdleQuestionTest.moc"
