/*
 * Builds the quick-entry help window on fresh preferences and checks what the user would see: the
 * order of the commands, the task texts and the layout at a small size. Widgets are found by
 * object name and ordered by their vertical position, so the checks follow the page and not the
 * order of creation. Texts are compared through the localization keys, which keeps the checks
 * independent of the wording.
 */
#include "EphemeralDefaults.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "ui/quickentry/QuickEntryHelpView.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

namespace {

// The widgets named `name`, top to bottom on the page.
template <typename T>
QList<T *> inPageOrder(const QuickEntryHelpView &view, const QString &name)
{
    QList<T *> found = view.widget()->findChildren<T *>(name);
    // y() alone is relative to the direct parent, so nested widgets are mapped to the page before
    // they are compared.
    std::sort(found.begin(), found.end(), [&view](T *a, T *b) {
        return a->mapTo(view.widget(), QPoint()).y() < b->mapTo(view.widget(), QPoint()).y();
    });
    return found;
}

QStringList bulletTexts(const QuickEntryHelpView &view)
{
    QStringList texts;
    for (const QLabel *label : inPageOrder<QLabel>(view, QStringLiteral("quickEntryHelp.bullet")))
        texts.append(label->text());
    return texts;
}

} // namespace

// Qt Test runs the private slots as tests. Q_OBJECT in a source file is why the .moc is included
// at the end.
class QuickEntryHelpViewTest : public QObject
{
    Q_OBJECT

private slots:
    void listsTheEightCommandsInOrder()
    {
        // Declared before the preferences and the view, so it is destroyed after both.
        EphemeralDefaults defaults;
        Preferences prefs{LaunchEnvironment{}};
        QuickEntryHelpView view(prefs);
        view.resize(QuickEntryHelpView::windowSize);
        view.show();
        // Positions are read below, so the window must be laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QStringList order;
        // A null name matches all descendant widgets; the prefix test below picks out the command
        // rows.
        for (const QWidget *row : inPageOrder<QWidget>(view, QString())) {
            if (row->objectName().startsWith(QStringLiteral("quickEntryHelp.command.")))
                order.append(row->objectName().mid(23));
        }
        QCOMPARE(order, (QStringList{"switch", "today", "projects", "stats", "settings", "stop", "sync", "quit"}));
    }

    void swapsTaskTextsWhenThePreferenceChanges()
    {
        EphemeralDefaults defaults;
        Preferences prefs{LaunchEnvironment{}};
        QuickEntryHelpView view(prefs);
        view.resize(QuickEntryHelpView::windowSize);
        view.show();
        const QString plainSave = localizedText(textKey("quick_entry.help.tasks.save"));
        const QString separateSave = localizedText(textKey("quick_entry.help.tasks.save.separate"));
        QVERIFY(bulletTexts(view).contains(plainSave));
        // No event loop runs between this call and the checks, so the open view has to change its
        // texts within the setter.
        prefs.setQuickEntrySeparateTaskStep(true);
        QVERIFY(bulletTexts(view).contains(separateSave));
        QVERIFY(!bulletTexts(view).contains(plainSave));
        QVERIFY(bulletTexts(view).contains(localizedText(textKey("quick_entry.help.tasks.backspace.separate"))));
    }

    void wrapsInANarrowWindowAndNeverScrollsSideways()
    {
        EphemeralDefaults defaults;
        Preferences prefs{LaunchEnvironment{}};
        QuickEntryHelpView view(prefs);
        view.resize(320, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!view.horizontalScrollBar()->isVisible());
        QVERIFY(view.widget()->width() <= view.viewport()->width());
        // The scroll range may settle only after more events, hence the retry.
        QTRY_VERIFY(view.verticalScrollBar()->maximum() > 0);
        // The right edge of a label, mapped to the page, must lie within the viewport; a label
        // that refused to wrap would stick out.
        for (const QLabel *label : view.widget()->findChildren<QLabel *>())
            QVERIFY2(label->mapTo(view.widget(), QPoint(label->width(), 0)).x() <= view.viewport()->width(),
                     qPrintable(label->text()));
    }
};

TICKWELL_TEST(QuickEntryHelpViewTest)
#include "QuickEntryHelpViewTest.moc"
