#include "QuestionOverPanel.h"
#include "RealInput.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"

#include <QPushButton>
#include <QTest>

// The first question this process asks, with the window manager kept from showing it (no frame said
// before, so it is held out of sight): a key typed at the panel the user sees, well after the
// question was asked and before it shows, was not typed for the question and answers nothing. A class
// of its own, so that no question asked before in the process has had a frame said.
class FirstQuestionOutOfSightTest : public QObject
{
    Q_OBJECT

private slots:
    void aKeyTypedLongAfterItWasAskedAnswersNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Return") << "Return";
        QTest::newRow("Escape") << "Escape";
    }

    void aKeyTypedLongAfterItWasAskedAnswersNothing()
    {
        QFETCH(QString, key);
        WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        QuestionOverPanel scene;
        QVERIFY(scene.show());
        scene.panel.activateWindow();
        QTRY_VERIFY(scene.panel.isActiveWindow());
        auto *ok = new QPushButton(QStringLiteral("Delete"), scene.question);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, scene.question, &QDialog::accept);
        bool answered = false;
        connect(scene.question, &QDialog::finished, this, [&] { answered = true; });
        {
            WindowManagerProcess::Pause late(openbox);
            QVERIFY(late.isPaused());
            scene.question->open();
            // Well past the moment a key counts as typed ahead as it is asked.
            QTest::qWait(1800);
            QVERIFY(RealInput::press(qPrintable(key)));
            QTest::qWait(500);
        }
        QTRY_VERIFY(!scene.question || scene.question->isActiveWindow());
        QTest::qWait(500);
        QVERIFY2(!answered, qPrintable(QStringLiteral("%1 typed 1.8 s after the question was asked, while it was out "
                                                      "of sight, answered it")
                                           .arg(key)));
        QVERIFY(scene.question);
        scene.question->close();
    }
};

TICKWELL_TEST(FirstQuestionOutOfSightTest)
#include "FirstQuestionOutOfSightTest.moc"
