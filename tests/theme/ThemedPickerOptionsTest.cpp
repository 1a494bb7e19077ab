/*
 * Checks how a picker maps a selected value to an index, a label and a list of menu rows, and how
 * a chosen row reports back. The way back goes by index: a row's handler runs from the event loop
 * and passes its position to the callback given to menuItems().
 */
#include "TestRegistry.h"
#include "theme/ThemedPickerOptions.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// Two options share a label: rows are told apart by index, never by text.
ThemedPickerOptions sizes()
{
    return ThemedPickerOptions({{QStringLiteral("s"), QStringLiteral("Small")},
                                {QStringLiteral("m"), QStringLiteral("Medium")},
                                {QStringLiteral("m2"), QStringLiteral("Medium")}});
}

} // namespace

class ThemedPickerOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void selectionShows_data()
    {
        QTest::addColumn<QVariant>("selection");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::newRow("first") << QVariant(QStringLiteral("s")) << 0 << QStringLiteral("Small");
        QTest::newRow("same label, own index") << QVariant(QStringLiteral("m2")) << 2 << QStringLiteral("Medium");
        // Shown as none, not as the first option.
        QTest::newRow("no option") << QVariant(QStringLiteral("xl")) << -1 << QString();
        // An invalid QVariant, meaning no selection, is handled like a value that matches no
        // option.
        QTest::newRow("nothing") << QVariant() << -1 << QString();
    }
    void selectionShows()
    {
        QFETCH(QVariant, selection);
        QFETCH(int, index);
        QFETCH(QString, label);
        const ThemedPickerOptions options = sizes();
        QCOMPARE(options.indexOf(selection), index);
        QCOMPARE(options.labelOf(selection), label);
        const QList<ThemedMenuItem> rows = options.menuItems(selection, [](int) {});
        QCOMPARE(rows.size(), 3);
        for (int row = 0; row < rows.size(); ++row) {
            // With an index of -1 no row can match, so none is checked; otherwise exactly one is,
            // even though two share a label.
            QCOMPARE(rows[row].isChecked, row == index);
            QCOMPARE(rows[row].kind, ThemedMenuItem::Kind::action);
            QVERIFY(rows[row].isEnabled);
        }
    }

    void rowsHandTheirIndex()
    {
        QList<int> chosen;
        const QList<ThemedMenuItem> rows =
            sizes().menuItems(QStringLiteral("s"), [&chosen](int index) { chosen.append(index); });
        QCOMPARE(rows[1].title, QStringLiteral("Medium"));
        // Scheduled in reverse, so the result {2, 1} shows both that calls keep the order of the
        // requests and that each row carries its own index.
        rows[2].scheduleHandler();
        rows[1].scheduleHandler();
        QVERIFY(chosen.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(chosen, (QList<int>{2, 1}));
    }

    void emptyOptions()
    {
        const ThemedPickerOptions none;
        QVERIFY(none.isEmpty());
        // A lookup in an empty list reports -1, as for an unknown value.
        QCOMPARE(none.indexOf(1), -1);
        QVERIFY(none.menuItems(1, [](int) {}).isEmpty());
    }
};

TICKWELL_TEST(ThemedPickerOptionsTest)

#include "ThemedPickerOptionsTest.moc"
