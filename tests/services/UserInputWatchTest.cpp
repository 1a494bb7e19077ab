/*
 * Sends one input event to a plain object and checks whether it marks the active profile as last
 * seen at that moment. Key presses, clicks and scrolls must store the time; a mere pointer
 * movement must store nothing. The clock moves between the set-up and the event, which tells a
 * write caused by the event from an earlier one.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "prefs/ProfileLastSeen.h"
#include "services/UserInputWatch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

namespace {

const QDateTime noon(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

} // namespace

// The application's own input is the user at work, whichever of its objects receives it.
class UserInputWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void theApplicationsOwnInputIsTheUserAtWork_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("noticed");
        QTest::newRow("a key press") << "key" << true;
        QTest::newRow("a click") << "click" << true;
        QTest::newRow("a scroll") << "scroll" << true;
        // The pointer passing over a window is not the user at work.
        QTest::newRow("the pointer moving") << "move" << false;
    }

    void theApplicationsOwnInputIsTheUserAtWork()
    {
        QFETCH(QString, input);
        QFETCH(bool, noticed);
        // The set-up runs at 11:00, with an entry that starts at the same moment. The clock goes
        // to noon only once the watch exists, so a stored noon can come from nothing but the
        // event.
        FixedClock clock(noon.addSecs(-3600));
        AppModelFixture f;
        f.running(noon.addSecs(-3600));
        f.commit();
        f.model.runningEntryDidChange();
        f.model.checkOvernightTimer();
        UserInputWatch watch(f.model);
        clock.set(noon);

        // The receiver is neither a window nor connected to the watch, so the watch has to notice
        // events bound for other objects.
        QObject receiver;
        const QPointF at(5, 5);
        std::unique_ptr<QEvent> event;
        if (input == QLatin1String("key"))
            event = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        else if (input == QLatin1String("click"))
            event = std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                                                  Qt::NoModifier);
        else if (input == QLatin1String("scroll"))
            event = std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                                  Qt::NoScrollPhase, false);
        else
            event = std::make_unique<QMouseEvent>(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton,
                                                  Qt::NoModifier);
        // sendEvent() handles the event before it returns and does not take ownership, so `event`
        // still frees it and the result can be checked at once.
        QCoreApplication::sendEvent(&receiver, event.get());
        QCOMPARE(ProfileLastSeen::read(f.model.activeProfileID()), noticed ? std::optional(noon) : std::nullopt);
    }
};

TICKWELL_TEST(UserInputWatchTest)
#include "UserInputWatchTest.moc"
