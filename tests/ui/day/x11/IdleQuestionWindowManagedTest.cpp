#include "TestRegistry.h"
#include "TimeAwayQuestionScene.h"
#include "WindowManagerProcess.h"
#include "XServerProbe.h"

#include <QPointer>

using Meanwhile = TimeAwayQuestionScene::Meanwhile;
Q_DECLARE_METATYPE(Meanwhile)

namespace {

// The question windows the X server shows.
QList<IdleQuestionDialog *> viewableQuestions(const XServerProbe &server)
{
    QList<IdleQuestionDialog *> viewable;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *question = qobject_cast<IdleQuestionDialog *>(top);
        if (question && question->testAttribute(Qt::WA_WState_Created)
            && server.viewableRect(quint32(question->winId())))
            viewable << question;
    }
    return viewable;
}

} // namespace

// The question about a running timer's time away, over its window on a real X server with openbox,
// while a restore, a switch or a reset replaces or ends it: the server shows one question window
// at most, the one the model asks, and it has the keyboard.
class IdleQuestionWindowManagedTest : public QObject
{
    Q_OBJECT

private slots:
    void oneQuestionWindowHoldsTheKeyboard_data()
    {
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<bool>("askedAgain");
        QTest::newRow("a restore") << Meanwhile::restore << true;
        QTest::newRow("a switch away and back") << Meanwhile::switchAwayAndBack << true;
        QTest::newRow("a data reset") << Meanwhile::resetLocalData << false;
    }

    void oneQuestionWindowHoldsTheKeyboard()
    {
        QFETCH(Meanwhile, meanwhile);
        QFETCH(bool, askedAgain);
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        TimeAwayQuestionScene scene;
        XServerProbe server;
        QTRY_COMPARE(viewableQuestions(server).size(), 1);
        const QPointer<IdleQuestionDialog> first = viewableQuestions(server).first();
        QVERIFY(server.waitForFocus(quint32(first->winId())));

        QVERIFY(scene.run(meanwhile));
        QTRY_VERIFY(!first || !first->isVisible());
        QTRY_COMPARE(viewableQuestions(server).size(), askedAgain ? 1 : 0);
        // Whatever the server and the window manager still had to send has come.
        QVERIFY(server.catchUp());
        const QList<IdleQuestionDialog *> shown = viewableQuestions(server);
        QCOMPARE(shown.size(), askedAgain ? 1 : 0);
        if (!askedAgain)
            return;
        QCOMPARE(shown.first()->question().event().id, scene.model().pending().idle->id);
        QVERIFY(server.waitForFocus(quint32(shown.first()->winId())));
    }
};

TICKWELL_TEST(IdleQuestionWindowManagedTest)
#include "IdleQuestionWindowManagedTest.moc"
