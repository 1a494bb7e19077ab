/*
 * Builds the page for working days and the weekly goal, and keeps its controls in step with the
 * stored preferences. Pills, stepper and hours field hand their input to a short-lived
 * OnboardingGoalPage, which applies the rules, while the mode picker writes its preference
 * directly. refresh then reads the stored state back into the controls; it runs after accepted
 * input and on four preference signals. A refused hours text is the exception: its reason is shown
 * and the field is left as typed.
 */
#include "GoalStepView.h"

#include "ChoiceGroup.h"
#include "ErrorLine.h"
#include "HoursStepper.h"
#include "WeekdayPill.h"
#include "calendar/GoalMode.h"
#include "core/AppModel.h"
#include "onboarding/OnboardingGoalPage.h"
#include "onboarding/OnboardingModel.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "prefs/Preferences.h"
#include "settings/ReminderControlsModel.h"
#include "time/Weekday.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/ThemedPicker.h"
#include "ui/theme/ThemedTextFieldStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <cmath>

namespace {

constexpr int pillSpacing = 7;
constexpr int contentSpacing = 22;
// Room for "80:00" in the field's padding.
constexpr int hoursFieldWidth = 72;

ThemedPickerOptions goalModeOptions()
{
    QList<ThemedPickerOption> options;
    // The mode travels as an int inside the QVariant. The chosen handler and refresh use the same
    // int form, and all three have to agree for the selection to match an option.
    for (const auto &[mode, key] : {std::pair{GoalMode::none, "goal.mode.none"}, std::pair{GoalMode::daily, "goal.mode.daily"},
                                    std::pair{GoalMode::weekly, "goal.mode.weekly"}})
        options << ThemedPickerOption{QVariant::fromValue(int(mode)), localizedText(QString::fromLatin1(key))};
    return ThemedPickerOptions(options);
}

} // namespace

// Creates and lays out the controls, then connects them, and lets refresh fill in the values at
// the end. A null reminderControls leaves that panel out, but its description is still added.
GoalStepView::GoalStepView(OnboardingModel &model, QWidget *reminderControls, QWidget *parent)
    : OnboardingPage(model, localizedText(QStringLiteral("onboarding.goal.title")),
                     localizedText(QStringLiteral("onboarding.goal.description"), {appDisplayName()}), parent),
      m_group(new ChoiceGroup(ChoiceGroup::Arrows::horizontal, 1, this)),
      m_mode(new ThemedPicker(localizedText(QStringLiteral("settings.goal.track_against")))),
      m_hoursRow(new QWidget),
      m_perDayRow(new QWidget),
      m_hours(new QLineEdit),
      m_hoursRefusal(new ErrorLine),
      m_perDay(new ThemedLabel(TextStyle::body, TextLevel::secondary)),
      m_stepper(new HoursStepper)
{
    content()->setSpacing(contentSpacing);
    auto *days = new ThemedLabel(localizedText(QStringLiteral("settings.goal.working_days")), TextStyle::callout);
    days->setWeight(FontWeight::semibold);
    content()->addWidget(days);

    auto *pillRow = new QWidget;
    auto *pills = new QHBoxLayout(pillRow);
    pills->setContentsMargins(0, 0, 0, 0);
    pills->setSpacing(pillSpacing);
    // Serves only to build the pills. The handlers below run after this local object is gone, so
    // each creates its own.
    OnboardingGoalPage rules(model.app());
    const QLocale locale;
    for (const OnboardingGoalPage::WorkingDay &day : rules.workingDays()) {
        // The pill gets the short label and the locale's full day name. The stored weekday has to
        // be converted first, because QLocale counts from 1 for Monday to 7 for Sunday.
        auto *pill = new WeekdayPill(day.weekday, day.label,
                                     locale.dayName(qtDayOfWeekFromStored(day.weekday), QLocale::LongFormat), pillRow);
        pills->addWidget(pill);
        m_pills << pill;
        m_group->add(pill);
        // The weekday is copied into the handler, since the loop variable does not last. refresh
        // is called directly so that the pills show the stored days after a press even if no
        // preference signal fires.
        connect(pill, &QAbstractButton::clicked, this, [this, weekday = day.weekday] {
            OnboardingGoalPage(this->model().app()).toggleWorkingDay(weekday);
            refresh();
        });
    }
    // value(0) gives a null buddy for an empty list, where indexing would fail.
    days->setBuddy(m_pills.value(0));
    content()->addWidget(pillRow);

    auto *goal = new OnboardingBox(12, 16, 12);
    m_mode->setObjectName(QStringLiteral("onboarding.goal.mode"));
    m_mode->setOptions(goalModeOptions());
    m_mode->setAccessibleName(m_mode->title());
    goal->boxLayout()->addWidget(m_mode, 0, Qt::AlignLeft);
    auto *hoursRow = new QHBoxLayout(m_hoursRow);
    hoursRow->setContentsMargins(0, 0, 0, 0);
    auto *hoursLabel = new ThemedLabel(localizedText(QStringLiteral("settings.goal.hours_per_week")), TextStyle::body);
    hoursLabel->setBuddy(m_hours);
    hoursRow->addWidget(hoursLabel);
    hoursRow->addStretch();
    ThemedTextFieldStyle::apply(m_hours);
    m_hours->setObjectName(QStringLiteral("onboarding.goal.hours"));
    m_hours->setAccessibleName(hoursLabel->text());
    m_hours->setAlignment(Qt::AlignRight);
    m_hours->setFixedWidth(hoursFieldWidth);
    hoursRow->addWidget(m_hours);
    m_stepper->setObjectName(QStringLiteral("onboarding.goal.stepper"));
    m_stepper->setAccessibleName(localizedText(QStringLiteral("settings.goal.hours_per_week")));
    hoursRow->addWidget(m_stepper);
    goal->boxLayout()->addWidget(m_hoursRow);
    m_hoursRefusal->setObjectName(QStringLiteral("onboarding.goal.hours.refusal"));
    goal->boxLayout()->addWidget(m_hoursRefusal);
    auto *perDayRow = new QHBoxLayout(m_perDayRow);
    perDayRow->setContentsMargins(0, 0, 0, 0);
    perDayRow->addWidget(new ThemedLabel(localizedText(QStringLiteral("settings.goal.per_day")), TextStyle::body,
                                         TextLevel::secondary));
    perDayRow->addStretch();
    m_perDay->setObjectName(QStringLiteral("onboarding.goal.per_day"));
    perDayRow->addWidget(m_perDay);
    goal->boxLayout()->addWidget(m_perDayRow);
    content()->addWidget(goal);

    // The controls come in their own rounded panel.
    if (reminderControls)
        content()->addWidget(reminderControls);
    auto *description =
        new ThemedLabel(ReminderControlsModel::descriptionText(), TextStyle::caption, TextLevel::secondary);
    description->setWordWrap(true);
    content()->addWidget(description);

    Preferences &prefs = model.prefs();
    // No refresh is needed in this handler, as goalModeChanged is connected to it below.
    connect(m_mode, &ThemedPicker::chosen, this,
            [&prefs](const QVariant &value) { prefs.setGoalMode(GoalMode(value.toInt())); });
    // A step sets the goal without the typed text, so a refusal left from earlier typing is
    // cleared along with it.
    connect(m_stepper, &HoursStepper::stepped, this, [this](bool up) {
        OnboardingGoalPage(this->model().app()).stepWeeklyHours(up);
        m_hoursRefusal->setError(std::nullopt);
        refresh();
    });
    // Return and leaving both end the typing; an unchanged text is no new value.
    connect(m_hours, &QLineEdit::editingFinished, this, [this] {
        // editingFinished can come twice for one entry, on Return and again when the field loses
        // focus. The modified flag is set by the user's typing and cleared below, so the second
        // signal ends here. It also means a refused text is not submitted again until it is
        // edited.
        if (!m_hours->isModified())
            return;
        m_hours->setModified(false);
        const Outcome outcome = OnboardingGoalPage(this->model().app()).setWeeklyHoursText(m_hours->text());
        // A converted Outcome of true clears the old refusal; otherwise the reason goes under the
        // row and also into the field's accessible description, where it is tied to the input it
        // concerns.
        m_hoursRefusal->setError(outcome ? std::nullopt : std::optional(outcome.reasonText()));
        m_hours->setAccessibleDescription(outcome ? QString() : outcome.reasonText());
        // Taken as it was shown already (say "38" for 38:00): the field shows the goal's own form.
        if (outcome)
            refresh();
    });
    // These preferences feed what refresh shows, so a change made outside this page reaches the
    // controls too. Looping over the pointers works because the four signals have the same
    // signature.
    for (const auto signal : {&Preferences::goalModeChanged, &Preferences::weeklyGoalHoursChanged,
                              &Preferences::workDaysPerWeekChanged, &Preferences::hiddenWeekdaysChanged})
        connect(&prefs, signal, this, &GoalStepView::refresh);
    refresh();
}

QWidget *GoalStepView::firstFocus() const
{
    return m_group->tabStop();
}

void GoalStepView::refresh()
{
    const OnboardingGoalPage rules(model().app());
    QList<bool> working;
    for (const OnboardingGoalPage::WorkingDay &day : rules.workingDays())
        working << day.working;
    // The states are matched to the pills by position. Both lists come from workingDays(), so its
    // order and length have to stay the same for the life of the page.
    m_group->setChecked(working);
    m_mode->setSelection(QVariant::fromValue(int(model().prefs().goalMode())));
    const bool hours = rules.showsHours();
    // The hours and the figure per day appear and disappear together. The refusal belongs to the
    // hours row, so it is cleared when that row goes.
    m_hoursRow->setVisible(hours);
    m_perDayRow->setVisible(hours);
    if (!hours)
        m_hoursRefusal->setError(std::nullopt);
    // setText does not emit editingFinished and it resets the modified flag, so writing the stored
    // value here is not taken for typing.
    m_hours->setText(rules.weeklyHoursText());
    // Hours and minutes as the clock reads them (38.30 beside "38:30").
    const auto clock = [](double weekly) { return clockNumber(std::round(weekly * 60)); };
    // Value, minimum and maximum pass through the same conversion so that they can be compared.
    // For 37.75 hours, 37.75 * 60 = 2265 minutes go to clockNumber; rounding first drops
    // fractions, so 37.3333 hours count as 2240 minutes and not 2239.998.
    m_stepper->setValue({clock(model().prefs().weeklyGoalHours()), clock(OnboardingGoalPage::minimumWeeklyHours),
                         clock(OnboardingGoalPage::maximumWeeklyHours), clockStep, rules.weeklyHoursText()});
    // The first argument is the direction, true for up, as in the stepped signal. Each direction
    // is switched separately, so one can be off while the other still works.
    m_stepper->setStepEnabled(true, rules.canStepWeeklyHours(true));
    m_stepper->setStepEnabled(false, rules.canStepWeeklyHours(false));
    m_perDay->setText(rules.perDayText());
}
