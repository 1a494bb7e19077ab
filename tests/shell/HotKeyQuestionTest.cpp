#include "TestRegistry.h"
#include "shell/HotKeyQuestion.h"
#include "shell/InstanceChannel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

Q_DECLARE_METATYPE(std::optional<HotKeyCombo>)

namespace {

const QString name = QStringLiteral("com.example.hotkey");
const HotKeyCombo ctrlAltT{28, HotKeyCombo::controlModifier | HotKeyCombo::optionModifier,
                           QStringLiteral("Ctrl+Alt+T")};

// The question asked from another thread: asking blocks while the instance answers in the event loop.
HotKeyQuestion::Reply askFromAnotherStart(const QString &folder, const HotKeyQuestion &question)
{
    auto asked = QtConcurrent::run([folder, question] { return question.askRunningInstance(folder, name); });
    while (!asked.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return asked.result();
}

// A process of this user that runs a program file named like this one, as a second copy of the
// application would, yet answers nothing.
struct CopyNamedLikeThisProgram {
    QTemporaryDir folder;
    QProcess process;

    bool start()
    {
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        const QString copy = folder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        if (sleep.isEmpty() || !QFile::copy(sleep, copy))
            return false;
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
        process.start(copy, {QStringLiteral("60")});
        return process.waitForStarted();
    }
    ~CopyNamedLikeThisProgram()
    {
        process.kill();
        process.waitForFinished();
    }
};

} // namespace

// A start that finds the hot key taken asks the running instance whether it holds it, rather than
// guessing from the processes that run.
class HotKeyQuestionTest : public QObject
{
    Q_OBJECT

private slots:
    void theRunningInstanceSaysWhetherItHoldsTheKey_data()
    {
        QTest::addColumn<std::optional<HotKeyCombo>>("held");
        QTest::addColumn<QString>("runningDisplay");
        QTest::addColumn<bool>("holds");

        HotKeyCombo otherKey = ctrlAltT;
        otherKey.keyCode = 29;
        HotKeyCombo otherText = ctrlAltT;
        otherText.display = QStringLiteral("Strg+Alt+T");
        QTest::newRow("holds it") << std::optional(ctrlAltT) << ":0" << true;
        QTest::newRow("holds it, shown in other words") << std::optional(otherText) << ":0" << true;
        QTest::newRow("holds it on another display") << std::optional(ctrlAltT) << ":1" << false;
        QTest::newRow("holds it, its display named with the screen") << std::optional(ctrlAltT) << ":0.0" << true;
        QTest::newRow("holds it, its display named by the socket") << std::optional(ctrlAltT) << "unix:0" << true;
        QTest::newRow("holds it on another screen") << std::optional(ctrlAltT) << ":0.1" << false;
        QTest::newRow("holds it on a display whose number ends alike") << std::optional(ctrlAltT) << ":10" << false;
        QTest::newRow("holds it on another host's display") << std::optional(ctrlAltT) << "localhost:0" << false;
        QTest::newRow("holds another key") << std::optional(otherKey) << ":0" << false;
        QTest::newRow("holds none") << std::optional<HotKeyCombo>() << ":0" << false;
    }

    void theRunningInstanceSaysWhetherItHoldsTheKey()
    {
        QFETCH(std::optional<HotKeyCombo>, held);
        QFETCH(QString, runningDisplay);
        QFETCH(bool, holds);

        QTemporaryDir folder;
        InstanceChannel running(folder.path(), name);
        QCOMPARE(running.claim({}), InstanceChannel::Claim::running);
        running.setAnswerer([&](const InstanceMessage &message) {
            const auto question = HotKeyQuestion::fromMessage(message);
            return question ? question->answer(held, runningDisplay) : QByteArray();
        });
        QSignalSpy received(&running, &InstanceChannel::messageReceived);
        running.deliverMessages();

        for (int asking = 0; asking < 2; ++asking)
            QCOMPARE(askFromAnotherStart(folder.path(), HotKeyQuestion{ctrlAltT, QStringLiteral(":0")}),
                     holds ? HotKeyQuestion::Reply::holds : HotKeyQuestion::Reply::doesNotHold);
        // A question is no start: the instance does not come forward for it.
        QVERIFY(received.isEmpty());
    }

    // Another program holds the key while a process named like this one runs: no instance listens,
    // so no other copy of the application is blamed.
    void noAnsweringInstanceBlamesAnotherProgram()
    {
        CopyNamedLikeThisProgram copy;
        QVERIFY(copy.start());
        QTemporaryDir folder;
        const auto reply = askFromAnotherStart(folder.path(), HotKeyQuestion{ctrlAltT, QStringLiteral(":0")});
        QCOMPARE(reply, HotKeyQuestion::Reply::noInstance);
        QCOMPARE(HotKeyQuestion::holder(reply, true), HotKeyHolder::anotherProgram);

        // An instance still starting up has no answerer yet: it holds nothing so far.
        InstanceChannel running(folder.path(), name);
        QCOMPARE(running.claim({}), InstanceChannel::Claim::running);
        QCOMPARE(askFromAnotherStart(folder.path(), HotKeyQuestion{ctrlAltT, QStringLiteral(":0")}),
                 HotKeyQuestion::Reply::doesNotHold);
    }

    // Where no running copy can be asked, a start cannot know who holds the key: it names neither
    // another program nor another copy.
    void noCopyToAskNamesNoHolder_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<bool>("guarded"); // the start could claim the single instance
        // Both copies started where the lock or the socket could not be made: neither listens.
        QTest::newRow("nothing listens, the start unguarded") << "none" << false;
        // A copy listens but is too busy to answer within the question's time.
        QTest::newRow("a copy that does not answer") << "silent" << true;
        QTest::newRow("a copy that does not answer, the start unguarded") << "silent" << false;
        QTest::newRow("no runtime folder") << "no folder" << false;
    }

    void noCopyToAskNamesNoHolder()
    {
        QFETCH(QString, channel);
        QFETCH(bool, guarded);
        QTemporaryDir folder;
        QLocalServer silent;
        if (channel == QLatin1String("silent"))
            QVERIFY(silent.listen(InstanceChannel(folder.path(), name).socketPath()));
        const QString asked = channel == QLatin1String("no folder") ? QString() : folder.path();
        const auto reply = askFromAnotherStart(asked, HotKeyQuestion{ctrlAltT, QStringLiteral(":0")});
        QCOMPARE(HotKeyQuestion::holder(reply, guarded), HotKeyHolder::unknown);
    }

    void aQuestionCrossesTheWireWhole()
    {
        const InstanceMessage message = HotKeyQuestion{ctrlAltT, QStringLiteral(":3")}.message();
        InstanceFrameReader reader;
        QCOMPARE(reader.append(message.toFrame()), InstanceFrameReader::State::complete);
        const auto read = InstanceMessage::fromPayload(reader.payload());
        QVERIFY(read);
        QCOMPARE(*read, message);
        const auto question = HotKeyQuestion::fromMessage(*read);
        QVERIFY(question);
        QCOMPARE(question->combo, ctrlAltT);
        QCOMPARE(question->display, QStringLiteral(":3"));
        // A start's message asks nothing.
        QVERIFY(!HotKeyQuestion::fromMessage({QStringLiteral("/bin/tickwell"), {}}));
    }
};

TICKWELL_TEST(HotKeyQuestionTest)
#include "HotKeyQuestionTest.moc"
