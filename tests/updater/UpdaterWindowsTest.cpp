/*
 * Checks the updater's progress window, its alerts and their placement by building the real
 * widgets in the test process and reading them back. A slot whose name ends in _data fills a
 * table, and Qt Test runs the slot of the same name once per row, which fetches the columns by
 * name. Inner labels and the progress bar are found by object name, so renaming one in the widget
 * code breaks the lookup here. The slots keep everything in locals, so no case depends on an
 * earlier one. The delayed show is measured in real time with the event loop running.
 */
#include "ShownTexts.h"
#include "TestRegistry.h"
#include "ui/updater/KelAlert.h"
#include "ui/updater/ProgressWindow.h"
#include "ui/updater/UpdateCheckDialogs.h"
#include "ui/updater/UpdaterWindows.h"
#include "ui/updater/WindowPlacement.h"
#include "updater/ProgressWindowState.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <cmath>

namespace {

double luminance(const QColor &color)
{
    // Undoes the sRGB curve for a channel between 0 and 1: very dark values are scaled linearly,
    // the rest follow a power, so 0.5 becomes about 0.21.
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0, white gives 1, and a grey gives its single
    // linearised channel value.
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// Contrast ratio of two colours in either order, from 1 for equal colours up to 21 for black and
// white (1.05 / 0.05).
double contrast(const QColor &first, const QColor &second)
{
    // The added 0.05 also keeps the divisor above zero when one colour is pure black.
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

// A window palette whose placeholder colour is as faint as the themed ones.
QPalette windowPalette(const QColor &window, const QColor &text, const QColor &placeholder)
{
    // The constructor derives a whole palette from one colour; the calls after it then fix the
    // three roles the test measures, in all colour groups.
    QPalette palette(window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    return palette;
}

} // namespace

// The progress window's figures, its delayed show, the alert's builder and the placement.
class UpdaterWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void progressFigures_data()
    {
        QTest::addColumn<int>("step");
        // Row values must match the column's type exactly, hence the qint64 casts in the rows.
        QTest::addColumn<qint64>("written");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<QString>("percent"); // "-" when no bytes are shown
        QTest::addColumn<QString>("stepTitle");

        QTest::newRow("no length") << 0 << qint64(500) << qint64(-1) << true << "-"
                                   << "Downloading";
        // A total of 0 counts as unknown, just like -1, so no percentage is worked out from it.
        QTest::newRow("nothing yet") << 0 << qint64(0) << qint64(0) << true << "-"
                                     << "Downloading";
        QTest::newRow("a quarter") << 0 << qint64(2'500'000) << qint64(10'000'000) << false << "25%"
                                   << "Downloading";
        // 125 of 1000 is 12.5%, which must give 13% and not 12%.
        QTest::newRow("half rounds away") << 0 << qint64(125) << qint64(1000) << false << "13%"
                                          << "Downloading";
        // 1200 of 1000 would be 120%; the percentage stops at 100%.
        QTest::newRow("over the total") << 0 << qint64(1200) << qint64(1000) << false << "100%"
                                        << "Downloading";
        // Has a full byte count, yet shows no figures because the current step is 1 and not 0.
        QTest::newRow("extracting") << 1 << qint64(1000) << qint64(1000) << false << "-"
                                    << "Extracting";
        // There are only three titles, so step 7 must give an empty one. The zero byte counts
        // would mean waiting at step 0, as in "nothing yet"; here the step alone rules that out.
        QTest::newRow("step out of range") << 7 << qint64(0) << qint64(0) << false << "-"
                                           << "";
    }
    void progressFigures()
    {
        QFETCH(int, step);
        QFETCH(qint64, written);
        QFETCH(qint64, total);
        QFETCH(bool, waiting);
        QFETCH(QString, percent);
        QFETCH(QString, stepTitle);
        ProgressWindowState state(
            {QStringLiteral("Downloading"), QStringLiteral("Extracting"), QStringLiteral("Restarting")}, step);
        // Set before the window is built, so the checks below cover what the window shows from its
        // start.
        state.setBytes(written, total);
        ProgressWindow window(
            state, {QStringLiteral("Updating Tickwell"), QStringLiteral("Waiting"), QStringLiteral("%@ of %@"), 0});

        QCOMPARE(state.currentStepTitle(), stepTitle);
        QCOMPARE(state.isWaitingForSize(0), waiting);
        QCOMPARE(state.showsBytes(0) ? state.percentText() : QStringLiteral("-"), percent);
        auto *bar = window.findChild<QProgressBar *>(QStringLiteral("progressBar"));
        QCOMPARE(bar->maximum() == 0, percent == QLatin1String("-")); // indeterminate without bytes
        // The window is never shown, so isVisible() would be false for every label; isVisibleTo()
        // tells whether the label would appear along with the window.
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("progressWaiting"))->isVisibleTo(&window), waiting);
        if (percent != QLatin1String("-")) {
            QCOMPARE(window.findChild<QLabel *>(QStringLiteral("progressPercent"))->text(), percent);
            // Written comes first, then the total, and neither is capped: the row with 1200 of
            // 1000 expects both counts as given although its percentage reads 100%.
            QCOMPARE(state.bytesText(QStringLiteral("%@ of %@")), ProgressWindowState::byteCount(written)
                                                                      + QStringLiteral(" of ")
                                                                      + ProgressWindowState::byteCount(total));
        }
    }

    // A pending show must be cancelled by close(), replaced by a later request, and leave the
    // controller usable for another round.
    void delayedShowWithdrawnByClose()
    {
        ProgressWindowState state({QStringLiteral("Downloading")}, 0);
        ProgressWindowController controller(state, {QStringLiteral("Updating"), {}, {}, 0});
        controller.showAfterDelay(0.2);
        QTest::qWait(50);
        controller.close();
        // Ends about 450 ms after the request, well past the 200 ms at which the window would have
        // appeared.
        QTest::qWait(400);
        QVERIFY(!controller.window());

        controller.showAfterDelay(0.1);
        controller.showAfterDelay(0.3); // only the later delay counts
        // At 150 ms the first delay of 100 ms has passed and the second of 300 ms has not, so a
        // window here would mean the first timer was still running.
        QTest::qWait(150);
        QVERIFY(!controller.window());
        QTRY_VERIFY(controller.window() && controller.window()->isVisible());

        controller.show(); // again: the same window
        const ProgressWindow *first = controller.window();
        controller.show();
        QCOMPARE(controller.window(), first);
        controller.close();
        QVERIFY(!controller.window());
    }

    void alertBuilder_data()
    {
        QTest::addColumn<bool>("secondaryCondition");
        QTest::addColumn<bool>("secondaryAction");
        // Passed as the tertiary button's condition; its action is always supplied. The secondary
        // button has separate columns for condition and action and needs both to appear.
        QTest::addColumn<bool>("tertiaryAction");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("secondaryShown");
        QTest::addColumn<bool>("tertiaryShown");

        QTest::newRow("all three") << true << true << true << "More." << true << true;
        QTest::newRow("title without action hides") << true << false << true << "More." << false << true;
        QTest::newRow("false condition changes nothing") << false << true << false << "" << false << false;
    }
    void alertBuilder()
    {
        QFETCH(bool, secondaryCondition);
        QFETCH(bool, secondaryAction);
        QFETCH(bool, tertiaryAction);
        QFETCH(QString, description);
        QFETCH(bool, secondaryShown);
        QFETCH(bool, tertiaryShown);
        KelAlert alert;
        int secondaryPresses = 0;
        // Only the primary and tertiary actions call finish(). The secondary one just counts,
        // which is how the test can tell that a press by itself does not close the alert.
        alert.withInformation(QStringLiteral("Title"), QStringLiteral("Subtitle"), description)
            .withPrimary(QStringLiteral("Install"), [](KelAlert &self) { self.finish(KelAlert::firstButtonCode); })
            .withSecondary(secondaryCondition, QStringLiteral("Notes"),
                           secondaryAction ? std::optional<KelAlert::Action>([&](KelAlert &) { ++secondaryPresses; })
                                           : std::nullopt)
            .withTertiary(tertiaryAction, QStringLiteral("Dismiss"),
                          std::optional<KelAlert::Action>([](KelAlert &self) { self.finish(1); }));
        // The alert has to be shown first, because isVisible() is false for children of a hidden
        // window.
        alert.show();
        QCOMPARE(alert.secondaryButton()->isVisible(), secondaryShown);
        QCOMPARE(alert.tertiaryButton()->isVisible(), tertiaryShown);
        QCOMPARE(alert.findChild<QLabel *>(QStringLiteral("kelAlertDescription"))->isVisible(), !description.isEmpty());
        QVERIFY(alert.primaryButton()->isDefault());
        QCOMPARE(alert.focusWidget(), alert.primaryButton());
        if (secondaryShown) {
            alert.secondaryButton()->click();
            alert.secondaryButton()->click();
            QCOMPARE(secondaryPresses, 2); // leaves the alert open
            QVERIFY(alert.isVisible());
        }
        // Escape presses the tertiary button when it is shown.
        QTest::keyClick(&alert, Qt::Key_Escape);
        QCOMPARE(alert.isVisible(), false);
        // The tertiary action finishes with 1, while a plain Escape rejects the dialog with 0, so
        // the result tells which path closed it.
        QCOMPARE(alert.result(), tertiaryShown ? 1 : int(QDialog::Rejected));
    }

    void returnPressesPrimary()
    {
        KelAlert alert;
        alert.withInformation(QStringLiteral("T"), QStringLiteral("S"), QString())
            .withPrimary(QStringLiteral("Install"), [](KelAlert &self) { self.finish(KelAlert::firstButtonCode); });
        alert.show();
        // The key goes to the alert itself, not to the button, so this covers the way Return
        // reaches the primary button.
        QTest::keyClick(&alert, Qt::Key_Return);
        QCOMPARE(alert.result(), KelAlert::firstButtonCode);
    }

    // Outside texts (an error from the server, a folder's name) are shown as they stand.
    void messagesShowTheirTextsAsGiven_data()
    {
        QTest::addColumn<bool>("updaterAlert");
        // For the updater's alert this is only the expected text, as that alert gets the bare name
        // and forms the sentence itself; for the other box it is also the input.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("updater error") << true << "<b>Tick</b>well could not be updated."
                                       << "The server said <b>no</b> & closed";
        QTest::newRow("check message") << false << "<i>Updater</i> not started"
                                       << "~/<b>updater</b>/update.json could not be written";
    }
    void messagesShowTheirTextsAsGiven()
    {
        QFETCH(bool, updaterAlert);
        QFETCH(QString, title);
        QFETCH(QString, message);
        std::unique_ptr<QMessageBox> box(
            updaterAlert ? UpdaterWindows::makeErrorAlert(QStringLiteral("<b>Tick</b>well"), message)
                         : UpdateCheckDialogs::makeMessage(title, message, QStringLiteral("OK")));
        box->show();
        const QStringList shown = shownTexts(*box);
        // The list must hold an entry equal to the whole string, so the tags and the ampersand
        // have to come through unchanged. On failure the texts found are printed.
        QVERIFY2(shown.contains(title), qPrintable(shown.join(QLatin1Char('|'))));
        QVERIFY2(shown.contains(message), qPrintable(shown.join(QLatin1Char('|'))));
    }

    // The step, the byte count and the alert's description stay readable, and dimmer than the
    // title, in the palette the window wears and in the one it gets when the desktop turns dark.
    void secondaryTextReadable_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("step") << "progressStep";
        QTest::newRow("bytes") << "progressBytes";
        QTest::newRow("alert description") << "kelAlertDescription";
    }
    void secondaryTextReadable()
    {
        QFETCH(QString, label);
        ProgressWindowState state({QStringLiteral("Downloading")}, 0);
        // Gives the byte label real figures, 250 of 1000, instead of the waiting state.
        state.setBytes(250, 1000);
        ProgressWindow progress(state, {QStringLiteral("Updating"), {}, QStringLiteral("%@ of %@"), 0});
        KelAlert alert;
        alert.withInformation(QStringLiteral("T"), QStringLiteral("S"), QStringLiteral("Install it?"));
        // The label's name picks the window: the "kel" prefix means the alert, anything else the
        // progress window. The cast gives both branches a common pointer type.
        QWidget *window = label.startsWith(QLatin1String("kel")) ? static_cast<QWidget *>(&alert) : &progress;
        auto *shown = window->findChild<QLabel *>(label);
        QVERIFY(shown);
        // The placeholder colours have a contrast of only about 1.6 here and about 2 in the dark
        // palette, so a label drawn in them would miss the 3.0 asked for below.
        const QPalette light =
            windowPalette(QColor(0xec, 0xec, 0xec), QColor(0x23, 0x23, 0x23), QColor(0xbd, 0xbd, 0xbd));
        const QPalette dark =
            windowPalette(QColor(0x09, 0x09, 0x0b), QColor(0xda, 0xda, 0xdb), QColor(0x44, 0x44, 0x46));
        // Both palettes go onto the same window in turn, so a label that kept a colour worked out
        // for the light one would be caught in the dark one.
        for (const QPalette &palette : {light, dark}) {
            window->setPalette(palette);
            const QColor background = palette.color(QPalette::Window);
            // Asks for the role the label actually draws its text with, so the check holds
            // whichever role the widget uses.
            const QColor text = shown->palette().color(QPalette::Active, shown->foregroundRole());
            QVERIFY2(contrast(text, background) >= 3.0, qPrintable(text.name()));
            // Strictly less, so using the title's own colour fails too.
            QVERIFY(contrast(text, background) < contrast(palette.color(QPalette::WindowText), background));
        }
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("origin");
        // For a 400 by 200 window: x is (1440 - 400) / 2 = 520, and y is the top edge 25 plus (875
        // - 200) / 2, cut from 337.5 to 337, less a raise of 70.
        QTest::newRow("first screen") << QRect(0, 25, 1440, 875) << QPoint(520, 25 + 337 - 70);
        // The area starts at x 1440, and the result must include that offset, or the window would
        // land on the first screen.
        QTest::newRow("second screen") << QRect(1440, 0, 1920, 1080) << QPoint(1440 + 760, 440 - 70);
    }
    void placement()
    {
        QFETCH(QRect, available);
        QFETCH(QPoint, origin);
        QCOMPARE(WindowPlacement::centredRaised(available, QSize(400, 200)), origin);
    }
};

TICKWELL_TEST(UpdaterWindowsTest)
#include "UpdaterWindowsTest.moc"
