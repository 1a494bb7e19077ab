/*
 * Checks the release notes page built from parsed notes: which sections, headings, dividers and
 * entries it holds, how its lines fit at different widths, and which colours it takes from the
 * theme. Most tests feed the small sample from notes() through ReleaseNotesPage::make and find the
 * resulting labels by object name, whose numbers are positions on the shown page counted from
 * zero. The layout test uses the shipped notes instead and hands the view to verifyEveryLineShows
 * after each change of size or theme. Events are processed between such a change and the
 * measuring, so that pending layout work is done first.
 */
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/shell/ReleaseNotesView.h"
#include "ui/theme/ThemeRoot.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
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

// Every wrapped label of the shown page has the height its lines need at its width, inside a page
// as wide as the scroll area's viewport.
void verifyEveryLineShows(const ReleaseNotesView &view)
{
    const QWidget *page = view.scrollArea()->widget();
    QCOMPARE(page->width(), view.scrollArea()->viewport()->width());
    // Counted so that a page without a single wrapped label fails instead of passing with nothing
    // checked.
    int wrapped = 0;
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        if (!label->wordWrap())
            continue;
        ++wrapped;
        // A label's own position is relative to its parent, which need not be the page, so it is
        // mapped to page coordinates before the containment check.
        const QRect place(label->mapTo(page, QPoint(0, 0)), label->size());
        // A label too low for its text cuts off lines: one that needs 54 px at its present width
        // but is 36 px high fails here.
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QStringLiteral("%1 at window width %2: %3 px high, needs %4")
                                .arg(label->objectName())
                                .arg(view.width())
                                .arg(label->height())
                                .arg(label->heightForWidth(label->width()))));
        QVERIFY2(page->rect().contains(place), qPrintable(QStringLiteral("%1 at window width %2 is outside the page")
                                                              .arg(label->objectName())
                                                              .arg(view.width())));
    }
    QVERIFY(wrapped > 0);
}

} // namespace

// The What's New page's widgets and identifiers.
class ReleaseNotesViewTest : public QObject
{
    Q_OBJECT

private slots:
    void everyLineShowsInFullAtAnyWidth_data()
    {
        QTest::addColumn<int>("firstWidth");
        // The same 440 as the view's minimum width, which withoutNotesTheUnavailableText() checks.
        QTest::newRow("narrowest") << 440;
        QTest::newRow("as it opens") << 600;
        QTest::newRow("wide") << 1000;
    }

    // The shipped notes as the window first shows them at one width, as soon as it is on screen,
    // then resized, then rebuilt for a larger text in another appearance: every wrapped line has
    // the height it needs, inside a page as wide as what is seen of it.
    void everyLineShowsInFullAtAnyWidth()
    {
        QFETCH(int, firstWidth);
        // May come back without a value, so it is tested before its sections are read.
        const auto shipped = ReleaseNotesPage::loadShipped();
        QVERIFY(shipped && !shipped->sections.isEmpty());
        ReleaseNotesView view(ReleaseNotesPage::make(shipped, std::nullopt));
        applyThemeRoot(&view, Theme::defaultTheme());
        view.resize(firstWidth, 640);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();

        // The first pass measures the window at its opening width, before a resize could repair a
        // wrong first layout. The rest shrink and widen it: the "wide" row goes 1000, 440, 520,
        // 1000, 600.
        for (const int width : {firstWidth, 440, 520, 1000, 600}) {
            // Skips needless resizes: in the "narrowest" row the first two passes both measure the
            // window exactly as it opened.
            if (width != view.width()) {
                view.resize(width, 640);
                QCoreApplication::processEvents();
            }
            verifyEveryLineShows(view);
            // A failed check inside the helper returns from the helper alone, so the test has to
            // ask for the result and stop by itself.
            if (QTest::currentTestFailed())
                return;
        }
        Theme larger = Theme::defaultTheme();
        larger.appearance = AppAppearance::light;
        // The window is still 600 wide from the last pass, so text 1.3 times as large needs more
        // lines in the same room.
        larger.fontScale = 1.3;
        applyThemeRoot(&view, larger);
        QCoreApplication::processEvents();
        verifyEveryLineShows(view);
        if (QTest::currentTestFailed())
            return;

        // What shows is the shipped notes, entry for entry.
        for (int i = 0; i < shipped->sections.size(); ++i) {
            const auto &groups = shipped->sections[i].groups;
            for (int j = 0; j < groups.size(); ++j) {
                for (int k = 0; k < groups[j].entries.size(); ++k) {
                    // Looked up after the theme change, so these are the labels now on the page,
                    // not ones from before it. The three indices are section, group and entry.
                    const auto *entry = view.findChild<QLabel *>(ReleaseNotesPage::entryIdentifier(i, j, k));
                    QVERIFY(entry && entry->isVisible());
                    // The visible text carries markup, while the accessible name is the plain
                    // wording for screen readers.
                    QCOMPARE(entry->text(), groups[j].entries[k].html());
                    QCOMPARE(entry->accessibleName(), groups[j].entries[k].plainText());
                }
            }
        }
    }

    void middleSectionAloneIsSectionZeroWithoutDivider()
    {
        // Version 1.5 is second in the notes but alone on the page, so its numbering starts at 0.
        // It is asked for without the "v" that the page shows.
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
        // One fewer than the sections: three versions leave two gaps.
        QCOMPARE(dividers(view).size(), 2);
        // A group without a title has no heading.
        QVERIFY(!view.findChild<QLabel *>(QStringLiteral("releaseNotes.group.2.0")));
        // Section 0, group 0, entry 1: the second line under "New" in version 2.0.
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
        // Labels built before they reach the window would keep another scheme's colours.
        QFETCH(AppAppearance, appearance);
        // Built before a theme is applied, so the labels have to take their colours from the theme
        // that arrives afterwards.
        ReleaseNotesView view(ReleaseNotesPage::make(notes(), std::nullopt));
        Theme theme = Theme::defaultTheme();
        theme.appearance = appearance;
        applyThemeRoot(&view, theme);
        QCoreApplication::processEvents();
        const auto *heading = view.findChild<QLabel *>(QStringLiteral("releaseNotes.group.0.0"));
        // The expected colour is looked up from the scheme the theme resolves to, so both rows
        // share one comparison.
        QCOMPARE(heading->palette().color(QPalette::WindowText), SemanticColors::of(theme.scheme()).secondaryLabel);
        // The version line is in the accent that reads on the window.
        const auto *version = view.findChild<QLabel *>(QStringLiteral("releaseNotes.version.0"));
        QCOMPARE(version->palette().color(QPalette::WindowText), theme.readableAccent(theme.scheme()));
    }

    void withoutNotesTheUnavailableText()
    {
        // The sample has no version 9.9. The title and the minimum size have to hold even with no
        // notes to show.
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
