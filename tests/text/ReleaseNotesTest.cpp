/*
 * Checks the changelog reader and the inline Markdown used for formatted text. Parsing turns the
 * text into sections by version, each with groups of entries, and a section can then be looked up
 * by its version number. Malformed text, a missing file and undecodable bytes have to fail in ways
 * a caller can tell apart. The changelog that ships with the program is loaded too, and must have
 * a section for the current version. The Markdown slots compare runs of styled text and, at the
 * end, the HTML made from them.
 */
#include "TestRegistry.h"
#include "prefs/BundleInfo.h"
#include "text/InlineMarkdown.h"
#include "text/ReleaseNotes.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using Kind = ReleaseNotes::LoadError::Kind;

// Returns the kind of a LoadError, or nothing if the text parsed, so a text accepted by mistake
// fails the comparison. Other exceptions pass through.
std::optional<Kind> parseFailure(const QString &text)
{
    try {
        ReleaseNotes::parse(text);
    } catch (const ReleaseNotes::LoadError &error) {
        return error.kind();
    }
    return std::nullopt;
}

FormattedText plain(const QString &text)
{
    return FormattedText(text);
}

// Reduces entries to their plain text, so the slots about structure do not depend on styling.
QStringList entryTexts(const ReleaseNotes::Group &group)
{
    QStringList texts;
    for (const FormattedText &entry : group.entries)
        texts.append(entry.plainText());
    return texts;
}

// Sets only the text and leaves the style fields at their defaults; the styled helpers below start
// from this.
FormattedText::Run run(const QString &text)
{
    FormattedText::Run r;
    r.text = text;
    return r;
}

} // namespace

class ReleaseNotesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row must be rejected as a whole: the parser does not skip a bad line and keep the good
    // entries around it. Several rows therefore hold a valid version and entry next to the
    // mistake.
    void formatErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty file") << QString();
        QTest::newRow("only blank lines") << QStringLiteral("\n  \n\t\n");
        QTest::newRow("level-one title") << QStringLiteral("# Changelog\n### v1.0\n- Entry");
        QTest::newRow("level-two heading") << QStringLiteral("### v1.0\n- Entry\n## Older");
        QTest::newRow("five number signs") << QStringLiteral("### v1.0\n- Entry\n##### Deep");
        QTest::newRow("heading without a blank") << QStringLiteral("###v1.0\n- Entry");
        // At the start of a line, number signs without a title are an error. Indented below an
        // entry they are ordinary text, as a row of the continuations shows.
        QTest::newRow("version heading with only blanks") << QStringLiteral("### v1.0\n- Entry\n###   ");
        QTest::newRow("group heading with only blanks") << QStringLiteral("### v1.0\n#### \t\n- Entry");
        QTest::newRow("entry before any version") << QStringLiteral("- Entry\n### v1.0\n- Entry");
        QTest::newRow("group before any version") << QStringLiteral("#### Fixes\n- Entry");
        QTest::newRow("text before the first entry") << QStringLiteral("### v1.0\nSome words\n- Entry");
        // Indentation marks a continuation, but there is no entry yet that this line could
        // continue.
        QTest::newRow("indented text before the first entry") << QStringLiteral("### v1.0\n  Some words\n- Entry");
        QTest::newRow("unindented continuation") << QStringLiteral("### v1.0\n- Entry\nmore words");
        QTest::newRow("hyphen without a blank") << QStringLiteral("### v1.0\n- Entry\n-more");
        QTest::newRow("version without entries") << QStringLiteral("### v1.1\n### v1.0\n- Entry");
        // The group called New has no entries. It must be noticed when the next version heading
        // closes it, not only at the end of the text.
        QTest::newRow("empty group among full ones")
            << QStringLiteral("### v1.0\n#### Fixes\n- Entry\n#### New\n### v0.9\n#### Fixes\n- Entry");
        QTest::newRow("empty group at the end") << QStringLiteral("### v1.0\n- Entry\n#### Later");
        QTest::newRow("entry with no text") << QStringLiteral("### v1.0\n-  \n- Entry");
    }
    void formatErrors()
    {
        QFETCH(QString, text);
        QCOMPARE(parseFailure(text), std::optional(Kind::invalidFormat));
    }

    // An entry may follow the version heading directly. The group it lands in has no title at all,
    // which is different from an empty title.
    void entryUnderTheVersionGoesIntoAnUntitledGroup()
    {
        const ReleaseNotes notes = ReleaseNotes::parse(QStringLiteral("### v1.0\n- First entry"));
        QCOMPARE(notes.sections.size(), 1);
        QCOMPARE(notes.sections[0].version, QStringLiteral("v1.0"));
        QCOMPARE(notes.sections[0].groups.size(), 1);
        QCOMPARE(notes.sections[0].groups[0].title, std::nullopt);
        QCOMPARE(notes.sections[0].groups[0].entries, QList<FormattedText>{plain(QStringLiteral("First entry"))});
    }

    void groupsKeepTheirOrder()
    {
        // Covers three things at once: an untitled group ahead of titled ones, a blank line
        // between groups, and an indented heading with blanks after its title. That heading still
        // opens a group, and its title is trimmed to New.
        const ReleaseNotes notes = ReleaseNotes::parse(QStringLiteral(
            "### v2.0\n- Untitled\n#### Fixes\n- One\n- Two\n\n  #### New  \n- Three\n### v1.0\n#### Fixes\n- Old"));
        QCOMPARE(notes.sections.size(), 2);
        const auto &groups = notes.sections[0].groups;
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].title, std::nullopt);
        QCOMPARE(groups[1].title, QStringLiteral("Fixes"));
        QCOMPARE(entryTexts(groups[1]), (QStringList{"One", "Two"}));
        QCOMPARE(groups[2].title, QStringLiteral("New"));
        QCOMPARE(entryTexts(groups[2]), QStringList{"Three"});
        QCOMPARE(notes.sections[1].version, QStringLiteral("v1.0"));
    }

    void continuations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("indented line") << QStringLiteral("### v1\n- First part\n  second part")
                                       << QStringList{"First part second part"};
        QTest::newRow("tab-indented line")
            << QStringLiteral("### v1\n- First\n\tsecond\n- Next") << QStringList{"First second", "Next"};
        // A blank line does not end an entry: the indented line after it is still joined, with a
        // single blank.
        QTest::newRow("blank line inside an entry")
            << QStringLiteral("### v1\n- First\n\n   second") << QStringList{"First second"};
        QTest::newRow("indented number signs")
            << QStringLiteral("### v1\n- First\n  ###  ") << QStringList{"First ###"};
        // A hyphen opens an entry only with a blank after it. Here the line is indented and so
        // continues the entry; without the indentation it would be a format error.
        QTest::newRow("indented hyphen without blank")
            << QStringLiteral("### v1\n- First\n  -second") << QStringList{"First -second"};
        QTest::newRow("indented entry is an entry")
            << QStringLiteral("### v1\n- First\n  - Second") << QStringList{"First", "Second"};
        // Only one blank after the hyphen belongs to the marker. The second stays in front of the
        // text, the two inner blanks stay as well, and the blank and tab at the end are dropped.
        QTest::newRow("inner whitespace stays")
            << QStringLiteral("### v1\n-  Two  blanks\t ") << QStringList{" Two  blanks"};
        QTest::newRow("Windows line ends")
            << QStringLiteral("### v1\r\n- First\r\n  second\r\n") << QStringList{"First second"};
    }
    void continuations()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        const ReleaseNotes notes = ReleaseNotes::parse(text);
        QCOMPARE(notes.sections.size(), 1);
        QCOMPARE(entryTexts(notes.sections[0].groups.last()), entries);
    }

    void sectionMatchesTheExactVersion()
    {
        // The lookup puts a small v in front of the number and compares whole headings, case
        // included. For 1.0 it passes over V1.0 and v1.0.0 and takes the first of the two v1.0
        // sections.
        const ReleaseNotes notes = ReleaseNotes::parse(QStringLiteral(
            "### V1.0\n- Capital\n### v1.0.0\n- Longer\n### v1.0\n- First match\n### v1.0\n- Second match"));
        const auto found = notes.section(QStringLiteral("1.0"));
        QVERIFY(found);
        QCOMPARE(found->sections.size(), 1);
        QCOMPARE(entryTexts(found->sections[0].groups[0]), QStringList{"First match"});
        QCOMPARE(notes.section(QStringLiteral("1.0.0"))->sections[0].version, QStringLiteral("v1.0.0"));
        QCOMPARE(notes.section(QStringLiteral("2.0")), std::nullopt);
        // The caller passes the bare number; with the v already in it, nothing matches.
        QCOMPARE(notes.section(QStringLiteral("v1.0")), std::nullopt);
    }

    void missingFileIsMissingResource()
    {
        QTemporaryDir dir;
        // Caught by hand because the kind has to be checked too: a LoadError also stands for
        // invalid format.
        try {
            ReleaseNotes::load(dir.filePath(QStringLiteral("CHANGELOG.md")));
            QFAIL("a missing file loaded");
        } catch (const ReleaseNotes::LoadError &error) {
            QCOMPARE(error.kind(), Kind::missingResource);
        }
    }

    void unreadableTextIsAReadError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("CHANGELOG.md"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // In UTF-8 the byte E9 opens a sequence of three bytes, but a blank follows, so the text
        // cannot be decoded. The changelog format itself is correct, which leaves the encoding as
        // the only cause.
        file.write("### v1.0\n- Caf\xe9 au lait\n");
        // Closing writes out the buffered bytes before the file is loaded by its path.
        file.close();
        QVERIFY_THROWS_EXCEPTION(ReleaseNotes::ReadError, ReleaseNotes::load(path));
    }

    // Ties the program's version to its changelog: raising the version without adding a heading of
    // v and that number makes this slot fail.
    void shippedChangelogHasTheCurrentVersion()
    {
        const ReleaseNotes notes = ReleaseNotes::load();
        const auto version = appShortVersion();
        QVERIFY(version);
        const auto current = notes.section(*version);
        QVERIFY2(current, qPrintable(QStringLiteral("no section for v") + *version));
        QVERIFY(!current->sections[0].groups.isEmpty());
    }

    void inlineMarkdown_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<FormattedText>("expected");
        // Builds the expected value run by run, so the rows also fix where one run ends and the
        // next begins.
        auto text = [](std::initializer_list<FormattedText::Run> runs) {
            FormattedText result;
            for (const auto &r : runs)
                result.append(r);
            return result;
        };
        // Makes a run and lets the given function set its style fields, so a row can combine
        // styles that the short helpers below set one at a time.
        auto styled = [](const QString &t, auto apply) {
            FormattedText::Run r = run(t);
            apply(r);
            return r;
        };
        auto em = [&](const QString &t) { return styled(t, [](auto &r) { r.emphasized = true; }); };
        auto strong = [&](const QString &t) { return styled(t, [](auto &r) { r.strong = true; }); };
        auto code = [&](const QString &t) { return styled(t, [](auto &r) { r.code = true; }); };
        auto strike = [&](const QString &t) { return styled(t, [](auto &r) { r.strikethrough = true; }); };
        auto link = [&](const QString &t, const QString &to) { return styled(t, [to](auto &r) { r.link = to; }); };

        QTest::newRow("plain") << "Plain words" << text({run("Plain words")});
        QTest::newRow("emphasis") << "An *important* fix" << text({run("An "), em("important"), run(" fix")});
        QTest::newRow("underscore emphasis") << "_quiet_ start" << text({em("quiet"), run(" start")});
        QTest::newRow("strong") << "**Bold** move" << text({strong("Bold"), run(" move")});
        QTest::newRow("strong emphasis") << "***both***"
                                         << text({styled("both", [](auto &r) { r.emphasized = r.strong = true; })});
        QTest::newRow("code keeps markup") << "Run `a *b* c` now" << text({run("Run "), code("a *b* c"), run(" now")});
        // A span opened with two backticks ends only at two, so the single one inside is text.
        QTest::newRow("double backticks") << "``a ` b``" << text({code("a ` b")});
        QTest::newRow("strikethrough") << "~~old~~ new" << text({strike("old"), run(" new")});
        QTest::newRow("single tilde strikethrough") << "~old~" << text({strike("old")});
        // One or two tildes strike text through; three form no marker and stay as they are.
        QTest::newRow("three tildes stay text") << "~~~old~~~" << text({run("~~~old~~~")});
        // The closing side has one star, so it pairs with the inner of the two opening ones and
        // the outer star is left as text.
        QTest::newRow("extra opening star") << "**a*" << text({run("*"), em("a")});
        QTest::newRow("strong nested in emphasis")
            << "*a **b** c*"
            << text({em("a "), styled("b", [](auto &r) { r.emphasized = r.strong = true; }), em(" c")});
        // The backtick without a partner becomes text and the parser goes on behind it, so the
        // emphasis still counts.
        QTest::newRow("unclosed code span") << "`open and *em*" << text({run("`open and "), em("em")});
        // The title in quotes is accepted but does not appear in the result.
        QTest::newRow("link") << "See [the site](https://tickwell.app \"Title\")."
                              << text({run("See "), link("the site", "https://tickwell.app"), run(".")});
        QTest::newRow("relative link stays") << "[notes](docs/notes.md)" << text({link("notes", "docs/notes.md")});
        // One link becomes two runs, because the style changes inside it, and both carry the
        // target.
        QTest::newRow("emphasis inside a link") << "[*new* tab](x)"
                                                << text({styled("new",
                                                                [](auto &r) {
                                                                    r.emphasized = true;
                                                                    r.link = QStringLiteral("x");
                                                                }),
                                                         link(" tab", "x")});
        QTest::newRow("autolink") << "<https://tickwell.app>"
                                  << text({link("https://tickwell.app", "https://tickwell.app")});
        QTest::newRow("escapes") << "\\*not emphasis\\*" << text({run("*not emphasis*")});
        QTest::newRow("intraword underscores") << "snake_case_name" << text({run("snake_case_name")});
        // Stars with blanks on both sides can neither open nor close emphasis.
        QTest::newRow("unmatched stars") << "2 * 3 ** 4" << text({run("2 * 3 ** 4")});
        QTest::newRow("brackets without a link") << "[draft] (later)" << text({run("[draft] (later)")});
        // Only inline markup is read, so a line that would be a heading in a full document stays
        // as it is.
        QTest::newRow("heading syntax is text") << "# Not a heading" << text({run("# Not a heading")});
        QTest::newRow("entities") << "Fish &amp; chips &#x263A;" << text({run(QStringLiteral("Fish & chips \u263a"))});
        QTest::newRow("whitespace stays") << "two  blanks" << text({run("two  blanks")});
        // Tags are kept as literal characters; turning them into harmless text is left to the HTML
        // output, checked below.
        QTest::newRow("html stays text") << "<b>bold</b>" << text({run("<b>bold</b>")});
    }
    void inlineMarkdown()
    {
        QFETCH(QString, markdown);
        QFETCH(FormattedText, expected);
        QCOMPARE(parseInlineMarkdown(markdown), expected);
    }

    void htmlEscapesText()
    {
        // Text and link target are both escaped, while the parser's own bold and link markup stays
        // real. The quotes in the target matter most: left as they are, they would end the href
        // attribute early.
        const FormattedText text =
            parseInlineMarkdown(QStringLiteral("<script> & **\"x\"** [a](https://e.x/?a=1&b=\"2\")"));
        QCOMPARE(text.html(), QStringLiteral("&lt;script&gt; &amp; <b>&quot;x&quot;</b> "
                                             "<a href=\"https://e.x/?a=1&amp;b=&quot;2&quot;\">a</a>"));
    }
};

TICKWELL_TEST(ReleaseNotesTest)
#include "ReleaseNotesTest.moc"
