#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/shell/ReleaseNotesView.h"
#include "ui/theme/ThemeRoot.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>

namespace {

ReleaseNotes notes()
{
    return ReleaseNotes::parse(
        QStringLiteral("### v2.0\n#### New\n- A **bold** move\n- <b>tag</b> & more\n"
                       "### v1.5\n#### Fixes\n- Middle\n### v1.0\n- First\n"));
}

QList<QFrame *> dividers(const ReleaseNotesView &view)
{
    return view.findChildren<QFrame *>(QStringLiteral("releaseNotes.divider"));
}

} // namespace

// The What's New page's widgets and identifiers.
class ReleaseNotesViewTest : public QObject
{
    Q_OBJECT

private slots:
    void middleSectionAloneIsSectionZeroWithoutDivider()
    {
        ReleaseNotesView view(ReleaseNotesPage::make(notes(), QStringLiteral("1.5")));
        auto *version = view.findChild<QLabel *>(QStringLiteral("releaseNotes.version.0"));
        QVERIFY(version);
        QCOMPARE(version->text(), QStringLiteral("v1.5"));
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("releaseNotes.group.0.0"))->text(), QStringLiteral("FIXES"));
        QVERIFY(!view.findChild<QLabel *>(QStringLiteral("releaseNotes.version.1")));
        QVERIFY(dividers(view).isEmpty());
    }

    void allSectionsWithDividersOnlyBetween()
    {
        ReleaseNotesView view(ReleaseNotesPage::make(notes(), std::nullopt));
        QVERIFY(view.findChild<QLabel *>(QStringLiteral("releaseNotes.version.2")));
        QCOMPARE(dividers(view).size(), 2);
        // A group without a title has no heading.
        QVERIFY(!view.findChild<QLabel *>(QStringLiteral("releaseNotes.group.2.0")));
        auto *entry = view.findChild<QLabel *>(QStringLiteral("releaseNotes.entry.0.0.1"));
        QVERIFY(entry);
        QVERIFY(entry->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Markup-looking text stays text.
        QVERIFY(entry->text().contains(QStringLiteral("&lt;b&gt;tag&lt;/b&gt;")));
        QCOMPARE(entry->accessibleName(), QStringLiteral("<b>tag</b> & more"));
        QVERIFY(view.findChild<QLabel *>(QStringLiteral("releaseNotes.entry.0.0.0"))
                    ->text()
                    .contains(QStringLiteral("<b>bold</b>")));
    }

    void headingsTakeTheWindowsScheme_data()
    {
        QTest::addColumn<AppAppearance>("appearance");
        QTest::newRow("light") << AppAppearance::light;
        QTest::newRow("dark") << AppAppearance::dark;
    }

    void headingsTakeTheWindowsScheme()
    {
        // Labels built before they reach the window would keep another scheme's grey.
        QFETCH(AppAppearance, appearance);
        ReleaseNotesView view(ReleaseNotesPage::make(notes(), std::nullopt));
        Theme theme = Theme::defaultTheme();
        theme.appearance = appearance;
        applyThemeRoot(&view, theme);
        QCoreApplication::processEvents();
        const auto *heading = view.findChild<QLabel *>(QStringLiteral("releaseNotes.group.0.0"));
        QCOMPARE(heading->palette().color(QPalette::WindowText), SemanticColors::of(theme.scheme()).secondaryLabel);
    }

    void withoutNotesTheUnavailableText()
    {
        ReleaseNotesView view(ReleaseNotesPage::make(notes(), QStringLiteral("9.9")));
        auto *unavailable = view.findChild<QLabel *>(QStringLiteral("releaseNotes.unavailable"));
        QVERIFY(unavailable);
        QCOMPARE(unavailable->text(), localizedText(QStringLiteral("release_notes.unavailable")));
        QVERIFY(view.findChild<QLabel *>(QStringLiteral("releaseNotes.title")));
        QCOMPARE(view.minimumSize(), QSize(440, 360));
    }
};

TICKWELL_TEST(ReleaseNotesViewTest)
#include "ReleaseNotesViewTest.moc"
