/*
 * Checks that setAlertText puts both strings on a QMessageBox literally, so tags, entities and
 * key-like words come out as typed. Each data row is written to a box that already holds other
 * texts, and shownTexts then reads the strings back from the shown box.
 */
#include "ShownTexts.h"
#include "TestRegistry.h"
#include "ui/theme/AlertText.h"

#include <QTest>

// Alerts show their message and explanation exactly as given, whatever they look like.
class AlertTextTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTextsAsTheyStand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("informative");
        QTest::newRow("markup in both") << "<b>Acme</b> failed" << "<i>disk</i> full";
        QTest::newRow("a link and an entity") << "Sync" << "See <a href=\"https://x.test\">here</a> &amp; retry";
        QTest::newRow("a line break tag") << "Title" << "first<br>second";
        QTest::newRow("looks like a key") << "error.generic.title" << "sync.status.failed";
        QTest::newRow("no explanation") << "<u>Only</u> the message" << "";
    }
    void showsTextsAsTheyStand()
    {
        QFETCH(QString, text);
        QFETCH(QString, informative);
        QMessageBox box;
        // Once over a box that already shows other texts, then with the ones under test.
        setAlertText(box, QStringLiteral("Earlier"), QStringLiteral("<b>earlier</b> explanation"));
        setAlertText(box, text, informative);
        box.show();
        const QStringList shown = shownTexts(box);
        QVERIFY2(shown.contains(text), qPrintable(shown.join(QLatin1Char('|'))));
        // An empty explanation has no string to look for, so this row checks that the old one is
        // gone. The filter is case-sensitive: "earlier" matches the first explanation but not the
        // first message, "Earlier".
        if (informative.isEmpty())
            QCOMPARE(shown.filter(QStringLiteral("earlier")), QStringList());
        else
            QVERIFY2(shown.contains(informative), qPrintable(shown.join(QLatin1Char('|'))));
    }
};

TICKWELL_TEST(AlertTextTest)
#include "AlertTextTest.moc"
