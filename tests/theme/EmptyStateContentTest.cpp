/*
 * Checks which parts an empty state and an empty day's quote decide to show, working on plain
 * content values with no widget created. QTest runs each _data slot first and then calls the slot
 * of the same name once per row, so the two must keep matching names, and the column names must
 * match the QFETCH variables. Each row gives the inputs together with the expected answers.
 */
#include "TestRegistry.h"
#include "theme/EmptyDayQuoteContent.h"
#include "theme/EmptyStateContent.h"

#include <QTest>

// Makes the enum known to Qt's meta-type system, through which addColumn and QFETCH store and read
// the shows column.
Q_DECLARE_METATYPE(EmptyDayQuoteContent::Shows)

// What the empty state and the empty day's quote show for each combination of inputs.
class EmptyStateContentTest : public QObject
{
    Q_OBJECT

private slots:
    // An action needs both its title and its callback. The secondary one also needs a complete
    // primary: in "only the secondary" it has both halves and still stays hidden. A half-set
    // secondary leaves the primary showing.
    void actions_data()
    {
        QTest::addColumn<bool>("title");
        QTest::addColumn<bool>("action");
        QTest::addColumn<bool>("secondaryTitle");
        QTest::addColumn<bool>("secondaryAction");
        QTest::addColumn<bool>("showsAction");
        QTest::addColumn<bool>("showsSecondary");
        QTest::newRow("none") << false << false << false << false << false << false;
        QTest::newRow("primary") << true << true << false << false << true << false;
        QTest::newRow("both") << true << true << true << true << true << true;
        QTest::newRow("title without action") << true << false << true << true << false << false;
        QTest::newRow("action without title") << false << true << true << true << false << false;
        QTest::newRow("only the secondary") << false << false << true << true << false << false;
        QTest::newRow("secondary title without action") << true << true << true << false << true << false;
        QTest::newRow("secondary action without title") << true << true << false << true << true << false;
    }
    void actions()
    {
        QFETCH(bool, title);
        QFETCH(bool, action);
        QFETCH(bool, secondaryTitle);
        QFETCH(bool, secondaryAction);
        QFETCH(bool, showsAction);
        QFETCH(bool, showsSecondary);
        EmptyStateContent content;
        if (title)
            content.actionTitle = QStringLiteral("Manage Projects");
        // An empty lambda is enough, as the callback is never run here; only whether one is set
        // matters.
        if (action)
            content.action = [] {};
        if (secondaryTitle)
            content.secondaryActionTitle = QStringLiteral("Set Up Sync");
        if (secondaryAction)
            content.secondaryAction = [] {};
        QCOMPARE(content.showsAction(), showsAction);
        QCOMPARE(content.showsSecondaryAction(), showsSecondary);
    }

    void quote_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<QString>>("author");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<EmptyDayQuoteContent::Shows>("shows");
        QTest::addColumn<bool>("showsAuthor");
        using Shows = EmptyDayQuoteContent::Shows;
        // Typed as the column's own type, since QTest rejects a value whose type differs from the
        // column's, as a bare std::nullopt would.
        const std::optional<QString> none;
        const std::optional<QString> text = QStringLiteral("Well begun is half done.");
        const std::optional<QString> author = QStringLiteral("Aristotle");
        const std::optional<QString> error = QStringLiteral("The quotes file could not be opened.");
        QTest::newRow("nothing") << none << none << none << Shows::nothing << false;
        QTest::newRow("quote with author") << text << author << none << Shows::quote << true;
        QTest::newRow("quote without author") << text << none << none << Shows::quote << false;
        QTest::newRow("an empty author keeps its line")
            << text << std::optional(QString()) << none << Shows::quote << true;
        // With all three set, the error wins and the author goes with the quote, so showsAuthor is
        // false although an author exists.
        QTest::newRow("the error beats the quote") << text << author << error << Shows::error << false;
        QTest::newRow("error alone") << none << none << error << Shows::error << false;
    }
    void quote()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<QString>, author);
        QFETCH(std::optional<QString>, error);
        QFETCH(EmptyDayQuoteContent::Shows, shows);
        QFETCH(bool, showsAuthor);
        // All three members have the same type, so swapping two here would still compile; the
        // order is text, author, error.
        const EmptyDayQuoteContent content{text, author, error};
        QCOMPARE(content.shows(), shows);
        QCOMPARE(content.showsAuthor(), showsAuthor);
    }
};

TICKWELL_TEST(EmptyStateContentTest)
#include "EmptyStateContentTest.moc"
