/*
 * Edits the tray icon's preferences and previews them in a mock. Input travels one way round: a
 * control writes to Preferences, the change signal calls refresh, and refresh sets the controls
 * and the mock from the stored values. Changes made elsewhere therefore show up by the same route.
 * The pulse runs beside this on a timer, which updateTimer starts or stops whenever visibility,
 * the pulse preference or the reduced-motion setting may have changed.
 */
#include "MenuBarStepView.h"

#include "TrayMock.h"
#include "core/AppModel.h"
#include "onboarding/OnboardingMenuBarMock.h"
#include "onboarding/OnboardingModel.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "prefs/Preferences.h"
#include "ui/theme/SeparatorLine.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/ThemedPicker.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

// Each option carries the enum's raw value as its data and the title as its text. The raw value is
// what the picker hands back when chosen and what refresh selects by, so both directions use the
// same key.
template <typename Enum>
ThemedPickerOptions optionsOf()
{
    QList<ThemedPickerOption> options;
    for (const Enum value : allCases<Enum>())
        options << ThemedPickerOption{rawValue(value), title(value)};
    return ThemedPickerOptions(options);
}

QCheckBox *toggle(const char *key, const char *id)
{
    auto *box = new QCheckBox(localizedText(QString::fromLatin1(key)));
    box->setObjectName(QString::fromLatin1(id));
    return box;
}

} // namespace

MenuBarStepView::MenuBarStepView(OnboardingModel &model, QWidget *parent)
    : OnboardingPage(model, localizedText(QStringLiteral("onboarding.menu_bar.title")),
                     localizedText(QStringLiteral("onboarding.menu_bar.description"), {appDisplayName()}), parent),
      m_mock(new TrayMock),
      m_colored(toggle("settings.appearance.coloured_menu_item", "onboarding.menuBar.colored")),
      m_pulse(toggle("settings.appearance.pulse_dot", "onboarding.menuBar.pulse")),
      m_note(new ThemedLabel(localizedText(QStringLiteral("settings.appearance.reduced_motion")), TextStyle::caption,
                             TextLevel::secondary)),
      m_time(new ThemedPicker(localizedText(QStringLiteral("settings.appearance.show_time")))),
      m_click(new ThemedPicker(localizedText(QStringLiteral("settings.general.menu_bar_click"))))
{
    content()->setSpacing(18);
    m_mock->setObjectName(QStringLiteral("onboarding.menuBar.mock"));
    content()->addWidget(m_mock);
    auto *box = new OnboardingBox(14, 16, 14);
    box->boxLayout()->addWidget(m_colored);
    box->boxLayout()->addWidget(m_pulse);
    m_note->setWordWrap(true);
    m_note->setObjectName(QStringLiteral("onboarding.menuBar.reduced_motion"));
    box->boxLayout()->addWidget(m_note);
    box->boxLayout()->addWidget(new SeparatorLine);
    for (const auto &[picker, id] : {std::pair{m_time, "onboarding.menuBar.time"}, std::pair{m_click, "onboarding.menuBar.click"}}) {
        picker->setObjectName(QString::fromLatin1(id));
        picker->setAccessibleName(picker->title());
        box->boxLayout()->addWidget(picker, 0, Qt::AlignLeft);
    }
    // The options go in before the refresh at the end of the constructor, which selects one of
    // them.
    m_time->setOptions(optionsOf<MenuBarTimeDisplay>());
    m_click->setOptions(optionsOf<MenuBarClickAction>());
    content()->addWidget(box);

    Preferences &prefs = model.prefs();
    // QCheckBox emits clicked for user input but not for setChecked, so refresh can set the
    // switches without writing to the preferences. This matters for the pulse switch, which may
    // show a state other than the stored one under reduced motion; listening to toggled would save
    // that shown state.
    connect(m_colored, &QCheckBox::clicked, this, [&prefs](bool on) { prefs.setColoredMenuBar(on); });
    connect(m_pulse, &QCheckBox::clicked, this, [&prefs](bool on) { prefs.setPulseWhenRunning(on); });
    // A raw value that matches no case leaves the preference as it was. The click picker below
    // does the same.
    connect(m_time, &ThemedPicker::chosen, this, [&prefs](const QVariant &value) {
        if (const auto display = enumFromRaw<MenuBarTimeDisplay>(value.toString()))
            prefs.setMenuBarTimeDisplay(*display);
    });
    connect(m_click, &ThemedPicker::chosen, this, [&prefs](const QVariant &value) {
        if (const auto action = enumFromRaw<MenuBarClickAction>(value.toString()))
            prefs.setMenuBarClickAction(*action);
    });
    // Text size and boldness have no control on this page, but they change the mock's time text.
    // The braced list needs all these signals to have the same member-pointer type.
    for (const auto signal : {&Preferences::coloredMenuBarChanged, &Preferences::pulseWhenRunningChanged,
                              &Preferences::menuBarTimeDisplayChanged, &Preferences::menuBarClickActionChanged,
                              &Preferences::menuBarTextSizeChanged, &Preferences::menuBarBoldChanged})
        connect(&prefs, signal, this, &MenuBarStepView::refresh);
    connect(&model.app(), &AppModel::systemReducesMotionChanged, this, &MenuBarStepView::refresh);
    m_timer.setInterval(OnboardingMenuBarMock::minimumRedrawInterval);
    connect(&m_timer, &QTimer::timeout, this, &MenuBarStepView::tick);
    // The page is not visible yet, so this first refresh fills the controls and the mock without
    // starting the timer; showEvent does that.
    refresh();
}

QWidget *MenuBarStepView::firstFocus() const
{
    return m_colored;
}

void MenuBarStepView::refresh()
{
    const Preferences &prefs = model().prefs();
    const bool reduces = model().app().systemReducesMotion();
    m_colored->setChecked(prefs.coloredMenuBar());
    // The shown state is derived from both the preference and reduced motion. Only the display is
    // affected: the stored preference is kept and shows again once motion is allowed.
    m_pulse->setChecked(OnboardingMenuBarMock::pulseToggleShownOn(prefs.pulseWhenRunning(), reduces));
    m_pulse->setEnabled(OnboardingMenuBarMock::pulseToggleEnabled(reduces));
    m_note->setVisible(reduces);
    m_time->setSelection(rawValue(prefs.menuBarTimeDisplay()));
    m_click->setSelection(rawValue(prefs.menuBarClickAction()));

    TrayMock::Look look;
    look.colored = prefs.coloredMenuBar();
    // Takes the diameter for the current moment, so replacing the whole look during a pulse
    // continues it instead of starting it over.
    look.dotDiameter = OnboardingMenuBarMock::dotDiameterNow(prefs.pulseWhenRunning(), reduces);
    look.timeText = OnboardingMenuBarMock::sampleTimeText(prefs.menuBarTimeDisplay()).value_or(QString());
    look.timePointSize = OnboardingMenuBarMock::timeTextPointSize(prefs.menuBarTextSize());
    look.boldTime = prefs.menuBarBold();
    m_mock->setLook(look);
    // The preference or motion setting behind this refresh may also decide whether the timer
    // should run.
    updateTimer();
}

void MenuBarStepView::showEvent(QShowEvent *event)
{
    OnboardingPage::showEvent(event);
    // Qt has already marked the page visible here, so isVisible in updateTimer gives true. After a
    // hide() it gives false by the time hideEvent runs, which stops the timer.
    updateTimer();
}

void MenuBarStepView::hideEvent(QHideEvent *event)
{
    OnboardingPage::hideEvent(event);
    updateTimer();
}

void MenuBarStepView::updateTimer()
{
    const bool run = isVisible()
                     && OnboardingMenuBarMock::timerMayRun(model().prefs().pulseWhenRunning(),
                                                           model().app().systemReducesMotion());
    // Calling start on a running QTimer restarts its interval, so frequent refreshes could keep
    // putting off the next tick; the check prevents that. Stopping an idle timer does nothing.
    if (run && !m_timer.isActive())
        m_timer.start();
    else if (!run)
        m_timer.stop();
}

void MenuBarStepView::tick()
{
    // Only the diameter changes between ticks; the colour, time text and font set by the last
    // refresh stay.
    m_mock->setDotDiameter(OnboardingMenuBarMock::dotDiameterNow(model().prefs().pulseWhenRunning(),
                                                                 model().app().systemReducesMotion()));
}
