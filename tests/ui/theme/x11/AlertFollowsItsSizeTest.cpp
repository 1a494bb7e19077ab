#include "TestRegistry.h"
#include "ui/theme/CentredOverWindow.h"

#include <QDialog>
#include <QTest>
#include <QWindow>

// A dialog kept over its window that changes its size while it shows (laid out late, its text
// wrapped anew) stays centred over that window, on a real X server.
class AlertFollowsItsSizeTest : public QObject
{
    Q_OBJECT

private slots:
    void aDialogThatGrowsStaysCentred_data()
    {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("then");
        QTest::newRow("laid out after it showed") << QSize(100, 50) << QSize(420, 120);
        QTest::newRow("shrunk") << QSize(400, 200) << QSize(240, 90);
    }
    void aDialogThatGrowsStaysCentred()
    {
        QFETCH(QSize, first);
        QFETCH(QSize, then);
        QWidget owner;
        owner.setGeometry(300, 100, 400, 400);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QDialog dialog(&owner);
        dialog.resize(first);
        new CentredOverWindow(dialog, owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const auto offCentre = [&] {
            return dialog.windowHandle()->framePosition() + QPoint(dialog.width() / 2, dialog.height() / 2)
                   - owner.frameGeometry().center();
        };
        QTRY_VERIFY2(offCentre().manhattanLength() <= 2,
                     qPrintable(QStringLiteral("%1,%2 off at first").arg(offCentre().x()).arg(offCentre().y())));
        dialog.resize(then);
        QTRY_VERIFY2(
            offCentre().manhattanLength() <= 2,
            qPrintable(QStringLiteral("%1,%2 off after the resize").arg(offCentre().x()).arg(offCentre().y())));
    }
};

TICKWELL_TEST(AlertFollowsItsSizeTest)
#include "AlertFollowsItsSizeTest.moc"
