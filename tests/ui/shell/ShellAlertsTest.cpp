#include "TestRegistry.h"
#include "prefs/BundleInfo.h"
#include "ui/shell/ShellAlerts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

class ShellAlertsTest : public QObject
{
    Q_OBJECT

private slots:
    void aboutTellsNameVersionAndWebsite()
    {
        const auto about = ShellAlerts::makeAbout(nullptr);
        QCOMPARE(about->windowTitle(), QStringLiteral("About Tickwell"));
        QVERIFY(about->text().contains(QStringLiteral("<b>Tickwell</b>")));
        QVERIFY(about->text().contains(appVersionDescription().toHtmlEscaped()));
        const QUrl website = appWebsiteURL().value();
        QVERIFY(about->text().contains(QStringLiteral("href=\"%1\"").arg(website.toString(QUrl::FullyEncoded))));
        // The link opens in the browser rather than doing nothing.
        const auto labels = about->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
            return label->text() == about->text() && label->openExternalLinks();
        }));
    }

    void aboutOpensOnceAndEscapeClosesIt()
    {
        ShellAlerts::showAbout(nullptr);
        ShellAlerts::showAbout(nullptr);
        QList<QMessageBox *> open;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("aboutDialog") && widget->isVisible())
                open << qobject_cast<QMessageBox *>(widget);
        QCOMPARE(open.size(), 1);
        QVERIFY(!open.first()->isModal());
        QPointer<QMessageBox> about = open.first();
        QTest::keyClick(about, Qt::Key_Escape);
        QTRY_VERIFY(!about);
    }
};

TICKWELL_TEST(ShellAlertsTest)
#include "ShellAlertsTest.moc"
