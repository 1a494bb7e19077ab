/*
 * Tests the add row's rule on when text may be added, how its field is labelled, and when the
 * setting toggle emits its signal. The Return cases use RowDialog, an active dialog with a default
 * button that closes it, so a key press the row does not consume has a visible effect. The other
 * two tests need no shown window.
 */
#include "TestRegistry.h"
#include "ui/theme/AddFieldRow.h"
#include "ui/theme/SettingToggle.h"
#include "ui/theme/ThemeRoot.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A shown dialog whose default button would take a Return the row lets through.
struct RowDialog {
    RowDialog()
    {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(row);
        auto *done = new QPushButton(QStringLiteral("Done"));
        // Pressing Return in a dialog clicks its default button, which here accepts and so hides
        // the dialog.
        done->setDefault(true);
        QObject::connect(done, &QPushButton::clicked, &dialog, &QDialog::accept);
        layout->addWidget(done);
        applyThemeRoot(&dialog, Theme::defaultTheme());
        dialog.show();
        dialog.activateWindow();
        // Key input and focus depend on the window being active, so the field gets the focus only
        // after this wait.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        row->lineEdit()->setFocus();
    }

    // Searches within the row only, so it cannot pick up the dialog's Done button.
    QAbstractButton *addButton() const { return row->findChild<QAbstractButton *>(); }

    QDialog dialog;
    AddFieldRow *row = new AddFieldRow(QStringLiteral("New client name"));
};

} // namespace

// The add row and the setting toggle: the small controls settings and the project manager share.
class AddFieldRowTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyTextAdds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("adds");
        // Whatever consists of whitespace alone counts as empty, including a no-break space; one
        // word among spaces is enough to add.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces and tabs") << " \t " << false;
        QTest::newRow("a line break") << "\n" << false;
        QTest::newRow("no-break space") << QStringLiteral("\u00A0") << false;
        QTest::newRow("a word in spaces") << " word " << true;
    }
    void onlyTextAdds()
    {
        QFETCH(QString, typed);
        QFETCH(bool, adds);
        RowDialog view;
        QSignalSpy added(view.row, &AddFieldRow::addRequested);
        view.row->setText(typed);
        QCOMPARE(view.addButton()->isEnabled(), adds);
        QTest::keyClick(view.row->lineEdit(), Qt::Key_Return);
        QCOMPARE(added.size(), adds ? 1 : 0);
        // The row hands the text on as typed.
        QCOMPARE(view.row->text(), typed);
        // A Return that adds goes no further.
        if (adds)
            QVERIFY(view.dialog.isVisible());
        // When nothing is added, Return may have reached Done and closed the dialog, so it is
        // shown again before the click.
        view.dialog.show();
        QTest::mouseClick(view.addButton(), Qt::LeftButton);
        // Counts both attempts: Return and the click each add once, while the disabled button
        // swallows the click and the count stays at 0.
        QCOMPARE(added.size(), adds ? 2 : 0);
    }

    void fieldIsNamedByItsPlaceholder()
    {
        AddFieldRow row(QStringLiteral("New task name"));
        QCOMPARE(row.lineEdit()->objectName(), QStringLiteral("New task name"));
        QCOMPARE(row.lineEdit()->accessibleName(), QStringLiteral("New task name"));
        QCOMPARE(row.lineEdit()->placeholderText(), QStringLiteral("New task name"));
        QCOMPARE(row.findChild<QAbstractButton *>()->text(), QStringLiteral("Add"));
    }

    void toggle()
    {
        SettingToggle toggle(QStringLiteral("Open at login"), QStringLiteral("Starts in the tray when you log in."),
                             QStringLiteral("pref.openAtLogin"));
        QSignalSpy toggled(&toggle, &SettingToggle::toggled);
        QCOMPARE(toggle.checkBox()->objectName(), QStringLiteral("pref.openAtLogin"));
        QCOMPARE(toggle.checkBox()->accessibleDescription(), QStringLiteral("Starts in the tray when you log in."));
        // Switching on from code changes the state silently; only the user's click below emits,
        // once, and carries the new state, which is off.
        toggle.setOn(true);
        QVERIFY(toggle.isOn());
        QCOMPARE(toggled.size(), 0);
        toggle.checkBox()->click();
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled.at(0).at(0).toBool(), false);
    }
};

TICKWELL_TEST(AddFieldRowTest)
#include "AddFieldRowTest.moc"
