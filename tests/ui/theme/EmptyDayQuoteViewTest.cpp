/*
 * Drives EmptyDayQuoteView through setContent and checks which of its labels and its button show
 * for a given quote and error. The first two tests never show the view and ask only for visibility
 * relative to it. The last one puts it in a real, themed window, because it sends a click through
 * the window to see which widget takes it.
 */
#include "TestRegistry.h"
#include "ui/theme/EmptyDayQuoteView.h"
#include "ui/theme/ThemeRoot.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Counts presses that come through to it.
class PressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    // A mouse press that a child widget ignores passes on to its parent, so a count above zero
    // means the child let it through.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

const Quote quote{QStringLiteral("Well begun is half done."), QStringLiteral("Aristotle")};

} // namespace

class EmptyDayQuoteViewTest : public QObject
{
    Q_OBJECT

private slots:
    void shownParts_data()
    {
        QTest::addColumn<std::optional<Quote>>("quote");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<bool>("showsQuote");
        QTest::addColumn<bool>("showsAuthor");
        QTest::addColumn<bool>("showsError");
        const std::optional<QString> none;
        const std::optional<QString> error = QStringLiteral("The quotes file could not be opened.");
        QTest::newRow("quote") << std::optional(quote) << none << true << true << false;
        // A missing author (nullopt) hides the author line; an empty string is a different case,
        // tested in emptyAuthorKeepsItsLine.
        QTest::newRow("without author") << std::optional(Quote{quote.text, std::nullopt}) << none << true << false
                                        << false;
        QTest::newRow("the error beats the quote") << std::optional(quote) << error << false << false << true;
        QTest::newRow("nothing") << std::optional<Quote>() << none << false << false << false;
    }
    void shownParts()
    {
        // This optional hides the file's constant of the same name. It is dereferenced below only
        // in rows that show the quote, so the "nothing" row never reads it.
        QFETCH(std::optional<Quote>, quote);
        QFETCH(std::optional<QString>, error);
        QFETCH(bool, showsQuote);
        QFETCH(bool, showsAuthor);
        QFETCH(bool, showsError);
        EmptyDayQuoteView view;
        view.setContent(quote, error);
        auto *text = view.findChild<QLabel *>(QStringLiteral("emptyDay.quote"));
        auto *errorTitle = view.findChild<QLabel *>(QStringLiteral("emptyDay.quotesError"));
        auto *open = view.findChild<QAbstractButton *>(QStringLiteral("emptyDay.quotesOpen"));
        // The view is not shown, so isVisible would be false for every child; isVisibleTo tells
        // whether the child would appear if the view did.
        QCOMPARE(text->isVisibleTo(&view), showsQuote);
        if (showsQuote)
            QCOMPARE(text->text(), quote->text);
        bool authorShown = false;
        // The author is found by its text among all labels, so a hidden label that still holds the
        // name does not count.
        for (QLabel *label : view.findChildren<QLabel *>())
            authorShown |= label->text() == QStringLiteral("Aristotle") && label->isVisibleTo(&view);
        QCOMPARE(authorShown, showsAuthor);
        QCOMPARE(errorTitle->isVisibleTo(&view), showsError);
        QCOMPARE(open->isVisibleTo(&view), showsError);
    }

    void emptyAuthorKeepsItsLine()
    {
        EmptyDayQuoteView view;
        view.setContent(Quote{quote.text, QString()}, std::nullopt);
        const QList<QLabel *> labels = view.findChildren<QLabel *>();
        const auto shown = std::count_if(labels.begin(), labels.end(), [&view](QLabel *label) {
            return label->isVisibleTo(&view) && label->sizeHint().height() > 0;
        });
        // The two are the quote and the author line, which must keep a height above zero although
        // its text is empty.
        QCOMPARE(shown, 2);
    }

    void openFileOncePerClickAndBlankPartsTakeClicks()
    {
        PressCounter parent;
        auto *layout = new QVBoxLayout(&parent);
        auto *view = new EmptyDayQuoteView;
        layout->addWidget(view);
        view->setContent(quote, QStringLiteral("Line 4 has a stray quote."));
        applyThemeRoot(&parent, Theme::defaultTheme());
        parent.resize(400, 300);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QSignalSpy opens(view, &EmptyDayQuoteView::openFileRequested);
        QTest::mouseClick(view->findChild<QAbstractButton *>(QStringLiteral("emptyDay.quotesOpen")), Qt::LeftButton);
        QCOMPARE(opens.size(), 1);
        // The click goes to the window, so Qt picks the widget under the point, 5 px inside the
        // view's top left corner. The view must keep the press from the parent without asking to
        // open the file again.
        QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, {}, view->geometry().topLeft() + QPoint(5, 5));
        QCOMPARE(parent.presses, 0);
        QCOMPARE(opens.size(), 1);
    }
};

TICKWELL_TEST(EmptyDayQuoteViewTest)
#include "EmptyDayQuoteViewTest.moc"
