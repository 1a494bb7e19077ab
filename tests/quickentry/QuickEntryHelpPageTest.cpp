/*
 * Checks the content and order of the quick entry help page, and that its sample lines can be
 * parsed. Each test builds the page anew, with or without the separate task step, and reads it
 * through two helpers: one gathers the rows of a kind across the whole page, the other takes the
 * bullet texts of one section. Sections are addressed by position, so moving one changes what the
 * tests look at. The example rows also go through the parser, under a fixed zone and time.
 */
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "platform/LocalizedText.h"
#include "quickentry/QuickEntryHelpPage.h"
#include "quickentry/QuickEntryParser.h"

#include <QTest>

namespace {

using Kind = QuickEntryHelpRow::Kind;

// Walks the sections in page order, so the result keeps the order in which rows of this kind
// appear, whichever section holds them.
QList<QuickEntryHelpRow> rowsOf(const QuickEntryHelpPage &page, Kind kind)
{
    QList<QuickEntryHelpRow> rows;
    for (const auto &section : page.sections) {
        for (const auto &row : section.rows) {
            if (row.kind == kind)
                rows.append(row);
        }
    }
    return rows;
}

QStringList bulletTexts(const QuickEntryHelpSection &section)
{
    QStringList texts;
    for (const auto &row : section.rows) {
        if (row.kind == Kind::bullet)
            texts.append(row.text);
    }
    return texts;
}

} // namespace

class QuickEntryHelpPageTest : public QObject
{
    Q_OBJECT

private slots:
    void listsEveryCommandInOrder()
    {
        const QuickEntryHelpPage page = QuickEntryHelpPage::build(false);
        QStringList ids;
        QStringList usages;
        for (const auto &row : rowsOf(page, Kind::command)) {
            ids.append(row.id);
            usages.append(row.text);
            QVERIFY(!row.symbol.isEmpty());
            QVERIFY(!row.detail.isEmpty());
        }
        QCOMPARE(ids, (QStringList{"switch", "today", "projects", "stats", "settings", "stop", "sync", "quit"}));
        QCOMPARE(usages.at(1), QStringLiteral("/today"));
        QCOMPARE(usages.at(0), localizedText(textKey("quick_command.switch_profile.usage")));
        // Counts rows of every kind, unlike the ids above, so adding even a plain bullet to the
        // last section breaks this.
        QCOMPARE(page.sections.last().rows.size(), 8);
        QVERIFY(!page.sections.last().description.isEmpty());
    }

    void separateTaskStepSwapsThreeTaskTexts()
    {
        // Section 2 holds the task bullets. The flag changes the search, save and backspace texts,
        // while selection and multiline stay the same.
        const QStringList plain = bulletTexts(QuickEntryHelpPage::build(false).sections.at(2));
        const QStringList separate = bulletTexts(QuickEntryHelpPage::build(true).sections.at(2));
        QCOMPARE(plain, (QStringList{localizedText(textKey("quick_entry.help.tasks.search")),
                                     localizedText(textKey("quick_entry.help.tasks.selection")),
                                     localizedText(textKey("quick_entry.help.notes.multiline")),
                                     localizedText(textKey("quick_entry.help.tasks.save")),
                                     localizedText(textKey("quick_entry.help.tasks.backspace"))}));
        QCOMPARE(separate, (QStringList{localizedText(textKey("quick_entry.help.tasks.search.separate")),
                                        localizedText(textKey("quick_entry.help.tasks.selection")),
                                        localizedText(textKey("quick_entry.help.notes.multiline")),
                                        localizedText(textKey("quick_entry.help.tasks.save.separate")),
                                        localizedText(textKey("quick_entry.help.tasks.backspace.separate"))}));
        // Every other section reads the same either way.
        for (const int section : {0, 1, 3, 4})
            QCOMPARE(bulletTexts(QuickEntryHelpPage::build(true).sections.at(section)),
                     bulletTexts(QuickEntryHelpPage::build(false).sections.at(section)));
    }

    // The chips are lines a user will copy: each must read as the time it explains.
    void everyExampleIsATimeTheParserReads()
    {
        // The guard has to exist before the local time below is converted: 11:17 in Berlin on 10
        // March is 10:17 UTC.
        const TimeZoneGuard zone("Europe/Berlin");
        const QDateTime now(QDate(2026, 3, 10), QTime(11, 17), Qt::LocalTime);
        const FixedClock clock(now.toUTC());
        const QList<QuickEntryHelpRow> examples = rowsOf(QuickEntryHelpPage::build(false), Kind::example);
        QCOMPARE(examples.size(), 10);
        for (const auto &example : examples) {
            const auto input = QuickEntryParser::parse(example.text, now.toUTC(), {});
            // Both conditions are needed: a line without a time counts as recognized but has no
            // start, while one like 9-99 has a start and is not recognized.
            QVERIFY2(input.result.start && input.result.timeRecognized, qPrintable(example.text));
            QVERIFY(!example.detail.isEmpty());
        }
    }
};

TICKWELL_TEST(QuickEntryHelpPageTest)
#include "QuickEntryHelpPageTest.moc"
