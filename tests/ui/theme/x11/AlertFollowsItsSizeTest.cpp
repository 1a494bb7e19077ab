#include "RealInput.h"
#include "ShownFrames.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"
#include "XServerProbe.h"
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

    // A dialog that grows by a warning line, loses it and gets it again keeps following its window:
    // the window manager's report of a size or place asked before is not the user's drag.
    void aDialogThatGrowsTwiceBySameSizeStillFollowsItsWindow()
    {
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        QWidget owner;
        owner.setGeometry(300, 100, 400, 400);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QDialog dialog(&owner);
        dialog.resize(240, 160);
        keepCentredOverItsWindow(dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        XServerProbe server;
        const auto frames = [&] {
            return shownFrames(server, quint32(owner.winId()), [&] { return quint32(dialog.winId()); });
        };
        for (const QSize size : {QSize(240, 185), QSize(240, 160), QSize(240, 185)}) {
            dialog.resize(size);
            QTRY_COMPARE(dialog.windowHandle()->size(), size);
            const auto shown = frames();
            QVERIFY(shown);
            const QString off = offCentre(shown->first, shown->second);
            QVERIFY2(off.isEmpty(), qPrintable(QStringLiteral("at %1×%2: ").arg(size.width()).arg(size.height()) + off));
        }
        owner.move(owner.pos() + QPoint(60, -40));
        const auto shown = frames();
        QVERIFY(shown);
        const QString off = offCentre(shown->first, shown->second);
        QVERIFY2(off.isEmpty(), qPrintable(QStringLiteral("after its window moved: ") + off));
    }

    // A sheet the user resizes by its left edge (the entry editor's): the edge follows the pointer
    // and the right edge stays where it is, as the window manager draws the drag.
    void aSheetTheUserResizesGrowsOnTheSideDragged()
    {
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        QWidget owner;
        owner.setGeometry(300, 100, 400, 400);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QDialog sheet(&owner);
        sheet.resize(240, 160);
        keepCentredOverItsWindow(sheet);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        XServerProbe server;
        const auto shown = [&] { return shownFrame(server, quint32(sheet.winId())); };
        const std::optional<QRect> before = waitForSteady(shown, 300);
        QVERIFY(before);

        // Alt and the right button drag the nearest edge: the left one, from the sheet's left third.
        const QPoint grip(before->left() + 30, before->center().y());
        const int dragged = 80;
        QVERIFY(RealInput::xdotool({"mousemove", QString::number(grip.x()), QString::number(grip.y()), "keydown",
                                    "alt", "mousedown", "3"}));
        for (int step = 1; step <= 4; ++step) {
            QVERIFY(RealInput::xdotoolWhileLive({"mousemove", QString::number(grip.x() - step * dragged / 4),
                                                 QString::number(grip.y())}));
            QTest::qWait(50);
        }
        const std::optional<QRect> during = waitForSteady(shown, 300);
        QVERIFY(RealInput::xdotoolWhileLive({"mouseup", "3", "keyup", "alt"}));
        QVERIFY(during);
        const std::optional<QRect> after = waitForSteady(shown, 300);
        QVERIFY(after);
        const auto edges = [](const QRect &frame) {
            return QStringLiteral("left %1, right %2").arg(frame.left()).arg(frame.right());
        };
        const QString expected = edges(before->adjusted(-dragged, 0, 0, 0));
        QCOMPARE(edges(*during), expected);
        QCOMPARE(edges(*after), expected);
    }

    // A sheet the user moved aside (to see the window beneath while editing) stays where the user
    // put it when it grows as it shows a warning line, or when its window moves.
    void aSheetTheUserMovedStaysWhereItWasPut_data()
    {
        QTest::addColumn<QSize>("grown");
        QTest::addColumn<QPoint>("ownerMoved");
        QTest::newRow("it grows by a warning line") << QSize(0, 25) << QPoint();
        QTest::newRow("its window moves") << QSize() << QPoint(60, -40);
    }
    void aSheetTheUserMovedStaysWhereItWasPut()
    {
        QFETCH(QSize, grown);
        QFETCH(QPoint, ownerMoved);
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        QWidget owner;
        owner.setGeometry(300, 100, 400, 400);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QDialog sheet(&owner);
        sheet.resize(240, 160);
        keepCentredOverItsWindow(sheet);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        XServerProbe server;
        const auto shown = [&] { return shownFrame(server, quint32(sheet.winId())); };
        const std::optional<QRect> before = waitForSteady(shown, 300);
        QVERIFY(before);

        // Dragged by its title bar down and to the left, off the window.
        const QPoint grip(before->center().x(), before->top() + 8);
        const QPoint moved(-250, 150);
        QVERIFY(RealInput::xdotool(
            {"mousemove", QString::number(grip.x()), QString::number(grip.y()), "mousedown", "1"}));
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = grip + moved * step / 4;
            QVERIFY(RealInput::xdotoolWhileLive({"mousemove", QString::number(at.x()), QString::number(at.y())}));
            QTest::qWait(50);
        }
        QVERIFY(RealInput::xdotoolWhileLive({"mouseup", "1"}));
        const std::optional<QRect> put = waitForSteady(shown, 300);
        QVERIFY(put);
        QCOMPARE(put->topLeft(), before->topLeft() + moved);

        if (grown.isValid()) {
            sheet.resize(sheet.size() + grown);
            QTRY_COMPARE(sheet.windowHandle()->size(), QSize(240, 160) + grown);
        }
        if (!ownerMoved.isNull()) {
            const auto ownerShown = [&] { return shownFrame(server, quint32(owner.winId())).value_or(QRect()); };
            const QRect ownerBefore = ownerShown();
            owner.move(owner.pos() + ownerMoved);
            QTRY_COMPARE(ownerShown().topLeft(), ownerBefore.topLeft() + ownerMoved);
        }
        const std::optional<QRect> after = waitForSteady(shown, 300);
        QVERIFY(after);
        QCOMPARE(after->topLeft(), put->topLeft());
    }
};

TICKWELL_TEST(AlertFollowsItsSizeTest)
#include "AlertFollowsItsSizeTest.moc"
