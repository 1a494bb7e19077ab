/*
 * Checks the values a list row is drawn from and the menu it offers, without drawing a row. Scene
 * entries come with the project Acme and the task Build, and style, padding and overlap are passed
 * in, so a test changes one setting and builds the values anew. The live duration takes now as an
 * argument, which lets the rounding be checked to the second. Menus are compared as lists of short
 * strings, while their handlers are called by position.
 */
#include "DayScene.h"
#include "MenuItemDescription.h"
#include "TestRegistry.h"
#include "editor/EntryRowMenu.h"
#include "editor/EntryRowValues.h"
#include "platform/LocalizedText.h"

#include <QTest>

namespace {

// Looks up the expected wording by key at run time, so a changed translation does not break the
// comparisons. Keys have to stay within Latin-1.
QString text(const char *key, const QStringList &arguments = {})
{
    return localizedText(QString::fromLatin1(key), arguments);
}

} // namespace

// What an entry row shows and offers.
class EntryRowValuesTest : public QObject
{
    Q_OBJECT

private slots:
    // Dot and indent go together: 13 where a dot is shown, 0 where there is none.
    void projectDotAndIndent_data()
    {
        QTest::addColumn<bool>("hasProject");
        QTest::addColumn<std::optional<QString>>("hex");
        QTest::addColumn<bool>("showColors");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<std::optional<QColor>>("dotColor");
        QTest::addColumn<double>("indent");
        QTest::newRow("no project") << false << std::optional<QString>() << true << QStringLiteral("\u2013") << false
                                    << std::optional<QColor>() << 0.0;
        // A project without a colour still gets its dot. An empty dotColor therefore does not mean
        // that there is no dot; showsColorDot decides that.
        QTest::newRow("colourless project") << true << std::optional<QString>() << true << QStringLiteral("Acme")
                                            << true << std::optional<QColor>() << 13.0;
        QTest::newRow("coloured project")
            << true << std::optional(QStringLiteral("#3366CC")) << true << QStringLiteral("Acme") << true
            << std::optional(QColor(0x33, 0x66, 0xcc)) << 13.0;
        // With colours off the project's colour is not passed on either, although it is set, and
        // the title moves back to the edge.
        QTest::newRow("colours off") << true << std::optional(QStringLiteral("#3366CC")) << false
                                     << QStringLiteral("Acme") << false << std::optional<QColor>() << 0.0;
    }

    void projectDotAndIndent()
    {
        QFETCH(bool, hasProject);
        QFETCH(std::optional<QString>, hex);
        QFETCH(bool, showColors);
        QFETCH(QString, title);
        QFETCH(bool, dot);
        QFETCH(std::optional<QColor>, dotColor);
        QFETCH(double, indent);
        DayScene scene;
        scene.project->setColorHex(hex);
        const auto entry = scene.entry(DayScene::at(9), 3600);
        // Scene entries carry both a project and a task, so both are cleared to get a row without
        // either.
        if (!hasProject) {
            entry->setProject(nullptr);
            entry->setTask(nullptr);
        }
        ListRowStyle style;
        style.showProjectColors = showColors;
        const EntryRowValues values = EntryRowValues::make(*entry, style, false, std::nullopt);
        QCOMPARE(values.title, title);
        QCOMPARE(values.showsColorDot, dot);
        QCOMPARE(values.dotColor, dotColor);
        QCOMPARE(values.indent, indent);
    }

    void compactRowsPutTheTaskOnTheTitleLine()
    {
        DayScene scene;
        auto client = StoredClient::init(QStringLiteral("Globex"), std::nullopt, QUuid::createUuid());
        scene.f.context().insert(client);
        scene.project->setClient(client);
        const auto entry = scene.entry(DayScene::at(9), 3600, QStringLiteral("notes"));
        // Runs from 09:00 to 09:25, which the overlap label below shows as 0:25.
        const DayOverlap overlap{DayScene::at(9), DayScene::at(9, 25)};

        ListRowStyle style;
        const EntryRowValues full = EntryRowValues::make(*entry, style, false, overlap);
        QCOMPARE(full.client, std::optional(text("entry.client_parenthetical", {QStringLiteral("Globex")})));
        QCOMPARE(full.taskLine, std::optional(QStringLiteral("Build")));
        QCOMPARE(full.notesLine, std::optional(QStringLiteral("notes")));
        QCOMPARE(full.compactTask, std::optional<QString>());

        // Compact rows have one line: the task moves from taskLine to compactTask, and client and
        // notes are dropped. The two task fields are not filled together. The overlap text stays,
        // so the conflict is still shown.
        style.compactRows = true;
        const EntryRowValues compact = EntryRowValues::make(*entry, style, false, overlap);
        QCOMPARE(compact.client, std::optional<QString>());
        QCOMPARE(compact.taskLine, std::optional<QString>());
        QCOMPARE(compact.notesLine, std::optional<QString>());
        QCOMPARE(compact.compactTask, std::optional(text("entry.compact_task", {QStringLiteral("Build")})));
        QCOMPARE(compact.overlapText, std::optional(text("overlap.label", {QStringLiteral("0:25")})));
    }

    // Durations round to the nearest minute, with the half going up: 29 s gives 0:00, 30 s gives
    // 0:01, and 35,970 s, which is 9:59:30, carries over into 10:00. A start after now is shown as
    // 0:00, not as a negative time.
    void durations_data()
    {
        QTest::addColumn<qint64>("startBeforeNow");
        QTest::addColumn<bool>("padded");
        QTest::addColumn<QString>("expected");
        QTest::newRow("29 s") << qint64(29) << false << QStringLiteral("0:00");
        QTest::newRow("30 s") << qint64(30) << false << QStringLiteral("0:01");
        QTest::newRow("start after now") << qint64(-600) << false << QStringLiteral("0:00");
        QTest::newRow("9:59:30") << qint64(35970) << false << QStringLiteral("10:00");
        // U+2007 is a space as wide as a digit, so 1:05 lines up under 10:00. The next row already
        // has two hour digits and gets no padding.
        QTest::newRow("padded 3,900 s") << qint64(3900) << true << QStringLiteral("\u20071:05");
        QTest::newRow("padded 10 h") << qint64(36000) << true << QStringLiteral("10:00");
    }

    void durations()
    {
        QFETCH(qint64, startBeforeNow);
        QFETCH(bool, padded);
        QFETCH(QString, expected);
        DayScene scene;
        const auto entry = scene.running(DayScene::at(14).addSecs(-startBeforeNow));
        QCOMPARE(liveDurationText(*entry, DayScene::at(14), padded), expected);
        // The entry is stopped at the same instant the live text was computed for, so the fixed
        // duration must match it and the number does not jump on stopping. A start after now is
        // left out, since the entry would end before it begins.
        entry->stop(DayScene::at(14));
        if (startBeforeNow >= 0)
            QCOMPARE(EntryRowValues::make(*entry, {}, padded, std::nullopt).fixedDuration, expected);
    }

    void summarySkipsEmptyPartsAndKeepsSpaces()
    {
        DayScene scene;
        const auto timed = scene.entry(DayScene::at(9), 3600, QStringLiteral("   "));
        // Three spaces count as notes and are kept: the four after the last comma are one from the
        // separator and three from the notes.
        QCOMPARE(entryAccessibilitySummary(*timed),
                 QStringLiteral("09:00 \u2013 10:00, %1,    ")
                     .arg(text("entry.project_and_task", {QStringLiteral("Acme"), QStringLiteral("Build")})));
        QCOMPARE(EntryRowValues::make(*timed, {}, false, std::nullopt).notesLine, std::optional(QStringLiteral("   ")));

        // This entry has a duration but no times, project or notes. With no part left to list, the
        // summary falls back to a generic name; the 600 seconds are not mentioned.
        auto durationOnly =
            StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2026-03-10"), 600, QString());
        QCOMPARE(entryAccessibilitySummary(*durationOnly), text("entry.generic_name"));

        // A running entry's range says so instead of ending on the dash.
        const auto running = scene.running(DayScene::at(16, 47));
        QCOMPARE(entryAccessibilitySummary(*running),
                 QStringLiteral("16:47 – now, %1")
                     .arg(text("entry.project_and_task", {QStringLiteral("Acme"), QStringLiteral("Build")})));
    }

    // The larger text size scales the columns by 1.1. Working from home widens the time column
    // from 52 to 71 before scaling. QCOMPARE compares doubles with a tolerance, so the products
    // need not match to the last bit.
    void widthsFollowTheTextSize()
    {
        DayScene scene;
        auto entry = scene.entry(DayScene::at(9), 3600);
        ListRowStyle style;
        style.textSize = ListTextSize::larger;
        EntryRowValues values = EntryRowValues::make(*entry, style, false, std::nullopt);
        QCOMPARE(values.timeColumnWidth, 52 * 1.1);
        QCOMPARE(values.buttonColumnWidth, 33.0);
        entry->setFromHome(true);
        values = EntryRowValues::make(*entry, style, false, std::nullopt);
        QCOMPARE(values.timeColumnWidth, 71 * 1.1);
        // The entry is still marked as from home; with tracking off in the style, the extra width
        // goes away all the same.
        style.wfhTracking = false;
        QCOMPARE(EntryRowValues::make(*entry, style, false, std::nullopt).timeColumnWidth, 52 * 1.1);
        // Without the button its column shrinks to 0, so no gap is left in the row.
        style.showRelogButton = false;
        values = EntryRowValues::make(*entry, style, false, std::nullopt);
        QCOMPARE(values.button, EntryRowValues::Button::none);
        QCOMPARE(values.buttonColumnWidth, 0.0);
    }

    void protectedEntryMenu()
    {
        DayScene scene;
        const auto entry = scene.running(DayScene::at(13));
        scene.f.provider().notEditable.insert(SyncRecordReference{SyncRecordKind::entry, entry->id()});
        const auto items = entryRowMenuItems(scene.model(), entry, {}, {});
        // Edit, stop and delete are off because they would change the protected entry. Adding a
        // favourite stays available, as it does not touch the entry. The empty actions are enough
        // here, since no handler is called.
        QCOMPARE(describeMenu(items),
                 QStringList({QStringLiteral("# ") + text("menu.section.entry"),
                              text("entry.action.edit") + QStringLiteral(" (off)"),
                              text("entry.action.stop_timer") + QStringLiteral(" (off)"), text("favorite.action.add"),
                              QStringLiteral("—"), text("entry.action.delete") + QStringLiteral(" ! (off)")}));
    }

    void menuActionsRunAfterTheInteraction()
    {
        DayScene scene;
        const auto entry = scene.entry(DayScene::at(9), 3600);
        QStringList calls;
        // The callbacks are matched by position: interaction, edit, restart, confirm. They hold
        // calls by reference, so the list has to outlive the menu items.
        EntryRowActions actions{[&] { calls << QStringLiteral("interaction"); },
                                [&] { calls << QStringLiteral("edit"); }, [&] { calls << QStringLiteral("restart"); },
                                [&] { calls << QStringLiteral("confirm"); }};
        const auto items =
            entryRowMenuItems(scene.model(), entry, actions, {ThemedMenuItem::action(QStringLiteral("day"), {})});
        // The first five items are heading, edit, restart, favourite and separator, so delete is
        // at index 5. The items handed in by the caller follow after a separator of their own.
        QCOMPARE(describeMenu(items).mid(5), QStringList({text("entry.action.delete") + QStringLiteral(" !"),
                                                          QStringLiteral("—"), QStringLiteral("day")}));
        // Each of these three handlers reports the interaction before its own action. Delete only
        // asks for confirmation and removes nothing itself.
        items[1].handler();
        items[2].handler();
        items[5].handler();
        QCOMPARE(calls,
                 QStringList({QStringLiteral("interaction"), QStringLiteral("edit"), QStringLiteral("interaction"),
                              QStringLiteral("restart"), QStringLiteral("interaction"), QStringLiteral("confirm")}));
        // The favourite item toggles and the next menu says so.
        items[3].handler();
        QVERIFY(scene.model().isFavorite(scene.task->id()));
        // Titles are fixed when a menu is built, so the change shows in a newly built menu. The
        // favourite is looked up by the task's id, not by the entry's.
        QCOMPARE(entryRowMenuItems(scene.model(), entry, {}, {})[3].title, text("favorite.action.remove"));
    }
};

TICKWELL_TEST(EntryRowValuesTest)
#include "EntryRowValuesTest.moc"
