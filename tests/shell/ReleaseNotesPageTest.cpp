/*
 * Checks which sections of a change log the page offers for a requested version, and when it has
 * no notes at all. The selection tests parse one sample text and compare the versions left on the
 * page. Loading from a file and the texts made for headings and identifiers are tested on their
 * own.
 */
#include "TestRegistry.h"
#include "shell/ReleaseNotesPage.h"

#include <QTemporaryFile>
#include <QTest>

namespace {

// Four sections with three different versions: v1.2.0 comes twice, and only its first section has
// a "Fixes" group, which tells the two apart.
ReleaseNotes threeSections()
{
    return ReleaseNotes::parse(
        QStringLiteral("### v1.3.0\n- Third\n### v1.2.0\n#### Fixes\n- Second\n### v1.2.0\n- Again\n"
                       "### v1.1\n- First\n"));
}

} // namespace

// Which release notes the What's New page lists.
class ReleaseNotesPageTest : public QObject
{
    Q_OBJECT

private slots:
    void selection_data()
    {
        // No version asks for every section.
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<bool>("available");
        QTest::newRow("every section") << std::optional<QString>() << QStringList{"v1.3.0", "v1.2.0", "v1.2.0", "v1.1"}
                                       << true;
        QTest::newRow("a middle section alone, the first of two")
            << std::optional(QStringLiteral("1.2.0")) << QStringList{"v1.2.0"} << true;
        // A version must match in full, so 1.1.0 does not find v1.1. It is given without the v of
        // the heading: 1.2.0 finds v1.2.0, but v1.3.0 finds nothing.
        QTest::newRow("shorter version") << std::optional(QStringLiteral("1.1.0")) << QStringList() << false;
        QTest::newRow("with the v") << std::optional(QStringLiteral("v1.3.0")) << QStringList() << false;
    }

    void selection()
    {
        QFETCH(std::optional<QString>, version);
        QFETCH(QStringList, versions);
        QFETCH(bool, available);
        const ReleaseNotesPage page = ReleaseNotesPage::make(threeSections(), version);
        QCOMPARE(page.notes.has_value(), available);
        // Without notes there is nothing to read below.
        if (!available)
            return;
        QStringList shown;
        for (const auto &section : page.notes->sections)
            shown << section.version;
        QCOMPARE(shown, versions);
        if (version)
            QCOMPARE(page.notes->sections[0].groups[0].title, std::optional(QStringLiteral("Fixes")));
    }

    void noNotesStayNone()
    {
        QVERIFY(!ReleaseNotesPage::make(std::nullopt, QStringLiteral("1.0")).notes);
        QVERIFY(!ReleaseNotesPage::make(std::nullopt, std::nullopt).notes);
        // Notes without sections still count as notes, unlike a missing value.
        QVERIFY(ReleaseNotesPage::make(ReleaseNotes{}, std::nullopt).notes);
    }

    void unreadableChangeLogGivesNoNotes()
    {
        QVERIFY(!ReleaseNotesPage::loadShipped(QStringLiteral("/no/such/CHANGELOG.md")));
        QTemporaryFile broken;
        QVERIFY(broken.open());
        broken.write("not a change log\n");
        // The page opens the file by its name, so the text must have left this object's buffer
        // first.
        broken.flush();
        QVERIFY(!ReleaseNotesPage::loadShipped(broken.fileName()));
        QVERIFY(ReleaseNotesPage::loadShipped());
    }

    void identifiersAndHeadings()
    {
        // The ß becomes SS in capitals, so a heading can be longer than its title.
        QCOMPARE(ReleaseNotesPage::groupHeading(QStringLiteral("Fixes and straße")),
                 QStringLiteral("FIXES AND STRASSE"));
        QCOMPARE(ReleaseNotesPage::versionIdentifier(2), QStringLiteral("releaseNotes.version.2"));
        // Identifiers are built from positions and not from titles, so sections with the same
        // version still get different ones.
        QCOMPARE(ReleaseNotesPage::groupIdentifier(0, 2), QStringLiteral("releaseNotes.group.0.2"));
        QCOMPARE(ReleaseNotesPage::entryIdentifier(0, 0, 1), QStringLiteral("releaseNotes.entry.0.0.1"));
    }
};

TICKWELL_TEST(ReleaseNotesPageTest)
#include "ReleaseNotesPageTest.moc"
