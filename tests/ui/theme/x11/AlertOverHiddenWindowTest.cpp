#include "RealInput.h"
#include "ShownFrames.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"
#include "XServerProbe.h"
#include "ui/theme/CentredOverWindow.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace {

// The top-level windows as stacked, lowest first.
QList<quint32> stacking()
{
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    QList<quint32> order;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree)
        return order;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        order.append(children[i]);
    std::free(tree);
    return order;
}

// The window just below the root window that holds `window`: its frame.
quint32 frameOf(quint32 window)
{
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    for (int depth = 0; window && depth < 8; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (!tree)
            return 0;
        const bool top = tree->parent == tree->root;
        const quint32 parent = tree->parent;
        std::free(tree);
        if (top)
            return window;
        window = parent;
    }
    return 0;
}

} // namespace

// A question asked over a window the user does not see (minimised, on another workspace) opens where
// they are; once they bring that window back, the question it is blocked by shows over it, not
// behind it or on the workspace the user left.
class AlertOverHiddenWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void theQuestionStaysOverItsWindowBroughtBack_data()
    {
        QTest::addColumn<QStringList>("hiding");
        QTest::addColumn<QStringList>("bringingBack");
        QTest::newRow("minimised, then restored")
            << QStringList{"windowminimize", "%1"} << QStringList{"windowactivate", "%1"};
        QTest::newRow("on another workspace, then the user goes there")
            << QStringList{"set_desktop_for_window", "%1", "1"} << QStringList{"set_desktop", "1"};
    }
    void theQuestionStaysOverItsWindowBroughtBack()
    {
        QFETCH(QStringList, hiding);
        QFETCH(QStringList, bringingBack);
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        QWidget owner(nullptr, Qt::Window);
        auto *field = new QLineEdit(&owner);
        (new QVBoxLayout(&owner))->addWidget(field);
        owner.setGeometry(300, 200, 500, 360);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        XServerProbe server;
        const auto ownerWindow = quint32(owner.winId());
        for (QStringList *command : {&hiding, &bringingBack})
            for (QString &argument : *command)
                if (argument == QLatin1String("%1"))
                    argument = QString::number(ownerWindow);
        QVERIFY(RealInput::xdotoolWhileLive(hiding));
        QTRY_VERIFY2(!shownFrame(server, ownerWindow), "The window still shows");
        auto *box = new QMessageBox(QMessageBox::Warning, "Erase", "Erase everything?",
                                    QMessageBox::Cancel | QMessageBox::Ok, &owner);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        keepCentredOverItsWindow(*box);
        box->open();
        const auto boxWindow = quint32(box->winId());
        QTRY_VERIFY2(shownFrame(server, boxWindow), "The question does not show");
        QVERIFY(RealInput::xdotoolWhileLive(bringingBack));
        QTRY_VERIFY2(shownFrame(server, ownerWindow), "The window is not back");
        QTest::qWait(500);
        server.catchUp();
        const QList<quint32> order = stacking();
        const qsizetype ownerAt = order.indexOf(frameOf(ownerWindow));
        const qsizetype boxAt = order.indexOf(frameOf(boxWindow));
        QVERIFY2(shownFrame(server, boxWindow), "The question does not show with the window it blocks");
        QVERIFY2(boxAt > ownerAt, "The question is under the window it blocks");
    }
};

TICKWELL_TEST(AlertOverHiddenWindowTest)
#include "AlertOverHiddenWindowTest.moc"
