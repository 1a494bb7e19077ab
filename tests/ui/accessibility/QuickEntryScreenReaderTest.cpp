#include "AccessibleEventRecorder.h"
#include "AccessibleTextsSnapshot.h"
#include "FakeAccessibilityBus.h"
#include "QuickEntryScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "ui/quickentry/QuickEntryOverlay.h"
#include "ui/quickentry/QuickEntryTextField.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// The overlay shown over the quick-entry scene with the project Acme and its task Design.
struct ShownOverlay : QuickEntryScene {
    std::shared_ptr<StoredProject> acme = project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> design = task(QStringLiteral("Design"), acme);
    std::unique_ptr<QuickEntryOverlay> overlay;

    ShownOverlay()
    {
        commit();
        overlay = std::make_unique<QuickEntryOverlay>(f.model, host);
        overlay->show();
        overlay->activateWindow();
        if (!QTest::qWaitForWindowActive(overlay.get()))
            qWarning("the overlay did not become active");
    }
    QuickEntryTextField *field() const { return &overlay->field(); }
    QString description() const
    {
        return QAccessible::queryAccessibleInterface(field())->text(QAccessible::Description);
    }
};

QList<AccessibleEventRecorder::Event> descriptionsOf(const AccessibleEventRecorder &recorder, const QObject *object)
{
    QList<AccessibleEventRecorder::Event> told;
    for (const auto &event : recorder.eventsFor(object)) {
        if (event.type == QAccessible::DescriptionChanged)
            told << event;
    }
    return told;
}

} // namespace

// What quick entry tells screen readers while the user types in its one field.
class QuickEntryScreenReaderTest : public QObject
{
    Q_OBJECT

    FakeAccessibilityBus m_bus;

private slots:
    void initTestCase()
    {
        QVERIFY(m_bus.switchesTheBridgeOn());
        QApplication::setStyle(new ThemeStyle);
    }

    // Return on another day without a range refuses: the refusal is said on the field, which keeps
    // the focus, twice in a row; it goes from the field with the footer's warning.
    void aRefusalIsSaidOnTheField()
    {
        ShownOverlay s;
        s.selectYesterday();
        s.overlay->model().setHistoricalTimeErrorDelay(100ms);
        s.overlay->model().lockProject(s.acme);
        s.overlay->model().setText(QStringLiteral("design"));
        const QString refusal = localizedText(QStringLiteral("quick_entry.time.range_required.footer"));
        for (int round = 0; round < 2; ++round) {
            AccessibleEventRecorder recorder;
            QTest::keyClick(s.field(), Qt::Key_Return);
            QVERIFY(s.saved().empty());
            QVERIFY(s.field()->hasFocus());
            const auto told = descriptionsOf(recorder, s.field());
            QCOMPARE(told.size(), 1);
            QCOMPARE(told[0].description, refusal);
            QCOMPARE(s.description(), refusal);
            QTRY_VERIFY(!s.overlay->model().showsHistoricalTimeError());
            QCOMPARE(s.description(), QString());
        }
    }

    // A key press tells of the names and descriptions it changed, nothing said again unchanged.
    void keysTellOfChangedTextsOnly()
    {
        ShownOverlay s;
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_C, Qt::Key_Backspace, Qt::Key_M}) {
            const AccessibleTextsSnapshot earlier({s.overlay.get()});
            AccessibleEventRecorder recorder;
            QTest::keyClick(s.field(), key);
            QApplication::processEvents();
            const QStringList needless = earlier.needlessChanges(recorder);
            QVERIFY2(needless.isEmpty(), qPrintable(needless.join(QLatin1Char('\n'))));
        }
    }
};

TICKWELL_TEST(QuickEntryScreenReaderTest)
#include "QuickEntryScreenReaderTest.moc"
