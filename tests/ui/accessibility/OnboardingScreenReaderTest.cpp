#include "../onboarding/WizardScene.h"
#include "AccessibleEventRecorder.h"
#include "AccessibleTextsSnapshot.h"
#include "FakeAccessibilityBus.h"
#include "TestRegistry.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QTest>

// What the first-run wizard tells screen readers while the user types and chooses.
class OnboardingScreenReaderTest : public QObject
{
    Q_OBJECT

    FakeAccessibilityBus m_bus;

private slots:
    void initTestCase()
    {
        QVERIFY(m_bus.switchesTheBridgeOn());
        QApplication::setStyle(new ThemeStyle);
    }

    // Keys that change the wizard tell only of texts they changed: Skip Setup, Continue and the
    // step's label, as they were, are not told again at every press.
    void keysTellOfChangedNamesOnly_data()
    {
        QTest::addColumn<OnboardingStep>("step");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QList<int>>("keys");
        QTest::newRow("typing a Harvest token")
            << OnboardingStep::sync << "harvest.token"
            << QList<int>{Qt::Key_G, Qt::Key_O, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_D};
        QTest::newRow("choosing storage") << OnboardingStep::source << "onboarding.local"
                                          << QList<int>{Qt::Key_Space, Qt::Key_Down, Qt::Key_Space, Qt::Key_Up};
    }
    void keysTellOfChangedNamesOnly()
    {
        QFETCH(OnboardingStep, step);
        QFETCH(QString, focus);
        QFETCH(QList<int>, keys);
        WizardScene s;
        if (step != OnboardingStep::source) {
            s.model().chooseSource(OnboardingSource::harvest);
            s.goTo(step);
        }
        OnboardingView &view = s.open();
        QWidget *target = view.findChild<QWidget *>(focus);
        QVERIFY2(target, qPrintable(focus));
        target->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        for (const int key : keys) {
            const AccessibleTextsSnapshot before({&view});
            AccessibleEventRecorder recorder;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            const QStringList needless = before.needlessChanges(recorder);
            QVERIFY2(needless.isEmpty(), qPrintable(needless.join(QLatin1Char('\n'))));
        }
        // The keys did change the wizard.
        if (step == OnboardingStep::sync)
            QCOMPARE(s.model().harvestToken(), QStringLiteral("d"));
        else
            QCOMPARE(s.model().source(), std::optional(OnboardingSource::harvest));
    }
};

TICKWELL_TEST(OnboardingScreenReaderTest)
#include "OnboardingScreenReaderTest.moc"
