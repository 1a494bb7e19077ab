/*
 * Tests the link between preferences and the controls bound to them, in both directions.
 * BinderScene binds four kinds of control to four settings and adds an unbound line edit as a
 * bystander. A user's action on a control must reach its setting; a change to a setting must reach
 * its control without a signal that would write it back. A fixed value can cover a setting for a
 * while, and a last test, on a plain scene, checks that a long form scrolls to the focused
 * control.
 */
#include "SettingsScene.h"
#include "TestRegistry.h"
#include "ui/settings/SettingsBinder.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSection.h"
#include "ui/theme/SettingToggle.h"
#include "ui/theme/ThemedPicker.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {

ThemedPickerOptions rowSpacings()
{
    return ThemedPickerOptions({{QVariant::fromValue(RowSpacing::tight), QStringLiteral("Tight")},
                                {QVariant::fromValue(RowSpacing::normal), QStringLiteral("Normal")},
                                {QVariant::fromValue(RowSpacing::loose), QStringLiteral("Loose")}});
}

// A form of a check box, a setting toggle, a picker, a slider over the text scale and a line edit.
struct BinderScene : SettingsScene {
    BinderScene()
    {
        Preferences &p = prefs();
        SettingsSection *section = form->addSection(QStringLiteral("Section"));
        section->addRow(
            binder.bind(compact, settingRow(QStringLiteral("pref.compactRows"), p, &Preferences::compactRows,
                                            &Preferences::setCompactRows, &Preferences::compactRowsChanged)));
        section->addRow(
            binder.bind(colored, settingRow(QStringLiteral("pref.coloredMenuBar"), p, &Preferences::coloredMenuBar,
                                            &Preferences::setColoredMenuBar, &Preferences::coloredMenuBarChanged)));
        // The options go in before the binding, so that the setting's value has an entry to select
        // when the picker first shows it.
        spacing->setOptions(rowSpacings());
        section->addRow(binder.bind(spacing, settingRow(QStringLiteral("pref.rowSpacing"), p, &Preferences::rowSpacing,
                                                        &Preferences::setRowSpacing, &Preferences::rowSpacingChanged)));
        // The slider counts in twentieths, so 17 to 27 covers text scales from 0.85 to 1.35.
        scale->setRange(17, 27);
        const SettingRow scaleRow = settingRow(QStringLiteral("pref.textScale"), p, &Preferences::textScale,
                                               &Preferences::setTextScale, &Preferences::textScaleChanged);
        // The first conversion goes from setting to slider, 1.25 * 20 = 25, and rounds because a
        // product of doubles can land just below the whole number. The second goes back, 21 / 20.0
        // = 1.05; dividing by 20 instead would drop the fraction.
        section->addRow(
            binder.bind(scale, convertedRow(
                                   scaleRow, [](const QVariant &v) { return QVariant(qRound(v.toDouble() * 20)); },
                                   [](const QVariant &v) { return QVariant(v.toInt() / 20.0); })));
        // Left unbound on purpose, so that a test can see whether changes to the settings disturb
        // its focus or text.
        section->addRow(typing);
        host(form, {540, 400});
    }

    // These initialisers run before the constructor's body, so the form, the binder and the
    // controls all exist by the time they are bound.
    SettingsForm *form = new SettingsForm;
    SettingsBinder binder;
    QCheckBox *compact = new QCheckBox(QStringLiteral("Compact"));
    SettingToggle *colored = new SettingToggle(QStringLiteral("Coloured"), QStringLiteral("Caption"), QString());
    ThemedPicker *spacing = new ThemedPicker(QStringLiteral("Spacing"));
    QSlider *scale = new QSlider(Qt::Horizontal);
    QLineEdit *typing = new QLineEdit;
};

} // namespace

class SettingsBinderTest : public QObject
{
    Q_OBJECT

private slots:
    void controlsShowAndWriteTheirSettings()
    {
        BinderScene scene;
        QCOMPARE(scene.compact->objectName(), QStringLiteral("pref.compactRows"));
        QCOMPARE(scene.colored->checkBox()->objectName(), QStringLiteral("pref.coloredMenuBar"));
        QCOMPARE(scene.scale->objectName(), QStringLiteral("pref.textScale"));
        QCOMPARE(scene.compact->isChecked(), scene.prefs().compactRows());
        QCOMPARE(scene.scale->value(), 20);

        // Clicks near the left edge, on the box itself: a check box reacts only over its box and
        // label, and the middle of a wide row may lie past both.
        QTest::mouseClick(scene.compact, Qt::LeftButton, {}, QPoint(8, scene.compact->height() / 2));
        QVERIFY(scene.prefs().compactRows());
        scene.colored->checkBox()->click();
        QCOMPARE(scene.prefs().coloredMenuBar(), scene.colored->isOn());
        // Emits the picker's signal directly in place of a choice from its popup, so only the path
        // from signal to setting is tested.
        emit scene.spacing->chosen(QVariant::fromValue(RowSpacing::loose));
        QCOMPARE(scene.prefs().rowSpacing(), RowSpacing::loose);
        scene.scale->setFocus();
        QTest::keyClick(scene.scale, Qt::Key_Right);
        // One step to the right takes the slider from 20 to 21, which is stored as 1.05.
        QCOMPARE(scene.prefs().textScale(), 21 / 20.0);
    }

    // An outside change moves only its own control, silently, and leaves focus and typed text alone.
    void outsideChangeUpdatesOnlyItsControl()
    {
        BinderScene scene;
        scene.typing->setFocus();
        QTest::keyClicks(scene.typing, QStringLiteral("half typed"));
        // The spies are set up before the settings change, so they catch a signal sent while the
        // controls are being updated. Any such signal would look like a user's choice and be
        // written back.
        QSignalSpy compactToggled(scene.compact, &QCheckBox::toggled);
        QSignalSpy scaleMoved(scene.scale, &QSlider::valueChanged);
        QSignalSpy spacingChosen(scene.spacing, &ThemedPicker::chosen);
        const int scroll = scene.form->verticalScrollBar()->value();

        scene.prefs().setTextScale(1.25);
        scene.prefs().setRowSpacing(RowSpacing::tight);
        QCOMPARE(scene.scale->value(), 25);
        QCOMPARE(scene.spacing->selection(), QVariant::fromValue(RowSpacing::tight));
        QCOMPARE(scaleMoved.count(), 0);
        QCOMPARE(spacingChosen.count(), 0);
        QCOMPARE(compactToggled.count(), 0);
        QVERIFY(scene.typing->hasFocus());
        QCOMPARE(scene.typing->text(), QStringLiteral("half typed"));
        QCOMPARE(scene.form->verticalScrollBar()->value(), scroll);
        // Nothing written back by showing it.
        QCOMPARE(scene.prefs().textScale(), 1.25);
    }

    void fixedValueIsShownAndNeverWritten()
    {
        BinderScene scene;
        scene.prefs().setCompactRows(true);
        // The box shows false while the stored setting stays true. A click must neither stick on
        // the control nor reach the preference.
        scene.binder.setFixedValue(scene.compact, false);
        QVERIFY(!scene.compact->isChecked());
        scene.compact->click();
        QVERIFY(!scene.compact->isChecked());
        QVERIFY(scene.prefs().compactRows());
        // An empty optional lifts the fixed value, and the box returns to the stored true, which
        // shows that it was never overwritten.
        scene.binder.setFixedValue(scene.compact, std::nullopt);
        QVERIFY(scene.compact->isChecked());
    }

    void formKeepsTheFocusedControlInView()
    {
        SettingsScene scene;
        auto *form = new SettingsForm;
        QList<QCheckBox *> boxes;
        // Twelve sections of three rows make 36 check boxes, far more than fit in a height of 300,
        // so the last one starts out of view.
        for (int section = 0; section < 12; ++section) {
            // addRow() returns a widget that holds the check box, so the box is looked up inside
            // it.
            SettingsSection *added = form->addSection(QStringLiteral("Section %1").arg(section));
            for (int row = 0; row < 3; ++row)
                boxes << static_cast<QCheckBox *>(
                    added->addRow(new QCheckBox(QStringLiteral("Row %1").arg(row)))->findChild<QCheckBox *>());
        }
        scene.host(form, {540, 300});
        QCOMPARE(form->verticalScrollBar()->value(), 0);
        boxes.last()->setFocus(Qt::TabFocusReason);
        QVERIFY(form->verticalScrollBar()->value() > 0);
        const QRect shown = form->viewport()->rect();
        // The box is mapped into the viewport's coordinates, so that contains() demands the whole
        // of it in view, not just an edge.
        const QRect box(boxes.last()->mapTo(form->viewport(), QPoint()), boxes.last()->size());
        QVERIFY(shown.contains(box));
    }
};

TICKWELL_TEST(SettingsBinderTest)
#include "SettingsBinderTest.moc"
