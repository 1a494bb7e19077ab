/*
 * Builds one form of eight sections and keeps its dependent rows in step with the settings that
 * govern them. The constructor runs the build methods in the order the sections appear, then
 * connects refresh and calls it once. Switches and pickers are paired with a setting through a
 * SettingRow given to the shared binder, while the shortcut recorder reports to m_model by its own
 * signals. refresh asks m_model what to show and uses widgets the build methods stored in members,
 * so it can run only after all of them have.
 */
#include "GeneralSettingsView.h"

#include "ProfileScopeNote.h"
#include "SettingsBinder.h"
#include "SettingsForm.h"
#include "SettingsPicker.h"
#include "SettingsSection.h"
#include "WorkFromHomeRowsView.h"
#include "core/AppModel.h"
#include "core/GoalStatusColors.h"
#include "core/LoginItemSwitching.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "settings/SettingRow.h"
#include "ui/theme/HotKeyRecorder.h"
#include "ui/theme/SettingToggle.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int shortcutSpacing = 12;
constexpr double inlineSymbolSide = 11;

// Shorthand for keys written as literals. Keys that are already a QString, such as the section
// keys, go to localizedText directly.
QString text(const char *key)
{
    return localizedText(QLatin1String(key));
}

// For a setting whose title says enough; toggle below is for one that also needs a description.
QCheckBox *plainSwitch(const char *key)
{
    return new QCheckBox(text(key));
}

ThemedPicker *picker(const char *titleKey, const ThemedPickerOptions &options)
{
    return settingsPicker(text(titleKey), options);
}

SettingToggle *toggle(const QString &title, const QString &description)
{
    return new SettingToggle(title, description, QString());
}

// A caption in red, whatever the theme: the system's words for a failed change.
class ErrorCaption final : public ThemedLabel
{
public:
    ErrorCaption() : ThemedLabel(TextStyle::caption) { applyRed(); }

protected:
    // The base class handles the event first and the red goes on afterwards. The other way round,
    // whatever colour the base sets for the new theme would replace it.
    bool event(QEvent *event) override
    {
        const bool handled = ThemedLabel::event(event);
        if (event->type() == themeChangeEvent())
            applyRed();
        return handled;
    }

private:
    // Starts from the label's current palette and changes one role, so the rest of the theme's
    // colours stay.
    void applyRed()
    {
        QPalette red = palette();
        red.setColor(QPalette::WindowText, GoalStatusColors::red());
        setPalette(red);
    }
};

// Describes one preference to the binder: how to read it, write it and hear of its change. The
// getter's and the setter's types are deduced separately, because a getter may return a value
// while its setter takes a const reference to it. The object name given here identifies the row's
// setting, so it should differ from row to row.
template <typename Value, typename SetterArgument>
SettingRow prefsRow(const char *objectName, Preferences &prefs, Value (Preferences::*getter)() const,
                    void (Preferences::*setter)(SetterArgument), void (Preferences::*changed)())
{
    return settingRow(QLatin1String(objectName), prefs, getter, setter, changed);
}

} // namespace

// m_prefs and m_model are set up before the body runs, as the build methods read both while they
// make their controls. They also hand m_prefs to the binder by reference, so the preferences must
// outlive this view.
GeneralSettingsView::GeneralSettingsView(AppModel &app, const SettingsServices &services,
                                         const QMap<SyncProviderKind, bool> &availability, QWidget *parent)
    : QWidget(parent),
      m_prefs(app.prefs()),
      m_model(app.prefs(), services.loginItem, services.hotKeyGrab, availability),
      m_binder(new SettingsBinder(this))
{
    setObjectName(QStringLiteral("settings.general"));
    auto *form = new SettingsForm;
    buildQuickEntry(*form);
    buildTaskRestart(*form);
    buildWorkFromHome(*form, app, services);
    buildStartup(*form, services);
    buildMenuBar(*form);
    buildIdleDetection(*form);
    buildUpdates(*form, services);
    buildDebug(*form);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    // These are the preferences that other rows depend on. A change made anywhere, by a switch on
    // this page or elsewhere, comes back through the signal and updates the visible rows. The
    // login item's error has its own connection in buildStartup.
    for (const auto signal : {&Preferences::wfhTrackingEnabledChanged, &Preferences::idleDetectionEnabledChanged,
                              &Preferences::debugModeEnabledChanged})
        connect(&m_prefs, signal, this, &GeneralSettingsView::refresh);
    // The signals report only later changes, so the first state has to be applied by hand.
    refresh();
}

void GeneralSettingsView::buildQuickEntry(SettingsForm &form)
{
    // Each build method takes its title from a fixed position in this list, 0 here up to 7 in
    // buildDebug. Adding, removing or moving a key means changing the positions in the methods
    // after it, and the order of the calls in the constructor.
    const auto &keys = GeneralSettingsModel::sectionKeys();
    SettingsSection *section = form.addSection(localizedText(keys.at(0)));

    auto *shortcut = new QWidget;
    auto *row = new QHBoxLayout(shortcut);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new ThemedLabel(text("settings.general.global_shortcut"), TextStyle::body);
    m_recorder = new HotKeyRecorder;
    // The recorder has no text of its own title, so a screen reader gets the label's. The buddy
    // link below ties the two together for the keyboard as well.
    m_recorder->setAccessibleName(label->text());
    label->setBuddy(m_recorder);
    row->addWidget(label);
    row->addSpacing(shortcutSpacing);
    // The stretch takes the spare width and pushes the recorder to the far edge; the fixed spacing
    // before it keeps a gap when there is no width to spare.
    row->addStretch();
    row->addWidget(m_recorder);
    section->addRow(shortcut);
    section->addCaption(text("settings.general.global_shortcut.description"));
    m_shortcutUnsupported = section->addCaption(text("settings.general.global_shortcut.unsupported"));
    m_shortcutUnsupported->setObjectName(QStringLiteral("settings.general.global_shortcut.unsupported"));
    // Decided once, while the page is built: refresh doesn't touch this caption.
    m_shortcutUnsupported->setVisible(m_model.showsShortcutUnsupported());

    // Filled in before comboChanged is connected, so showing the stored shortcut can't be taken
    // for a new choice and sent to setHotKey.
    m_recorder->setCombo(m_prefs.quickEntryHotKey());
    connect(m_recorder, &HotKeyRecorder::comboChanged, this,
            [this](const std::optional<HotKeyCombo> &combo) { m_model.setHotKey(combo); });
    // The model is told when recording starts and when it ends, separately from the shortcut that
    // may come of it: a recording can end without a new one.
    connect(m_recorder, &HotKeyRecorder::recordingChanged, this,
            [this](bool recording) { m_model.setRecording(recording); });
    // The stored shortcut is the one that counts. Whatever changes it, the recorder is set from
    // the preference again and not from what was last recorded.
    connect(&m_prefs, &Preferences::quickEntryHotKeyChanged, this,
            [this] { m_recorder->setCombo(m_prefs.quickEntryHotKey()); });

    section->addRow(
        m_binder->bind(plainSwitch("settings.general.show_quick_entry_hint"),
                       prefsRow("pref.showQuickEntryHint", m_prefs, &Preferences::showQuickEntryHint,
                                &Preferences::setShowQuickEntryHint, &Preferences::showQuickEntryHintChanged)));
    section->addRow(
        m_binder->bind(plainSwitch("settings.general.prefer_quick_entry"),
                       prefsRow("pref.alwaysPreferQuickEntry", m_prefs, &Preferences::alwaysPreferQuickEntry,
                                &Preferences::setAlwaysPreferQuickEntry, &Preferences::alwaysPreferQuickEntryChanged)));
    section->addRow(m_binder->bind(
        toggle(text("settings.general.quick_entry_task_step"),
               text("settings.general.quick_entry_task_step.description")),
        prefsRow("pref.quickEntrySeparateTaskStep", m_prefs, &Preferences::quickEntrySeparateTaskStep,
                 &Preferences::setQuickEntrySeparateTaskStep, &Preferences::quickEntrySeparateTaskStepChanged)));
}

void GeneralSettingsView::buildTaskRestart(SettingsForm &form)
{
    SettingsSection *section = form.addSection(localizedText(GeneralSettingsModel::sectionKeys().at(1)));
    section->addRow(
        m_binder->bind(picker("settings.general.restart.action", GeneralSettingsModel::taskRestartOptions()),
                       prefsRow("pref.taskRestartBehavior", m_prefs, &Preferences::taskRestartBehavior,
                                &Preferences::setTaskRestartBehavior, &Preferences::taskRestartBehaviorChanged)));

    // "Applies to the ↻ button": the restart symbol inline, read out as one sentence.
    auto *description = new QWidget;
    // Without a name on the container, the sentence would reach a screen reader as two fragments
    // around a symbol.
    description->setAccessibleName(text("settings.general.restart.description_accessibility"));
    auto *pieces = new QHBoxLayout(description);
    pieces->setContentsMargins(0, 0, 0, 0);
    // No spacing from the layout, so any gap around the symbol has to come from the translated
    // pieces or the symbol itself.
    pieces->setSpacing(0);
    pieces->addWidget(new ThemedLabel(text("settings.general.restart.description_before_symbol"), TextStyle::caption,
                                      TextLevel::secondary));
    pieces->addWidget(new SymbolView(QStringLiteral("arrow.clockwise"), inlineSymbolSide, TextLevel::secondary));
    pieces->addWidget(new ThemedLabel(text("settings.general.restart.description_after_symbol"), TextStyle::caption,
                                      TextLevel::secondary));
    // Keeps the three pieces together at the leading edge; spare width would otherwise be shared
    // out between them and pull the sentence apart.
    pieces->addStretch();
    section->addToRow(description);

    section->addRow(
        m_binder->bind(plainSwitch("settings.general.restart.copy_note"),
                       prefsRow("pref.copyNoteOnTaskRestart", m_prefs, &Preferences::copyNoteOnTaskRestart,
                                &Preferences::setCopyNoteOnTaskRestart, &Preferences::copyNoteOnTaskRestartChanged)));
}

void GeneralSettingsView::buildWorkFromHome(SettingsForm &form, AppModel &app, const SettingsServices &services)
{
    SettingsSection *section = form.addSection(localizedText(GeneralSettingsModel::sectionKeys().at(2)));
    section->addRow(
        m_binder->bind(plainSwitch("settings.general.track_wfh"),
                       prefsRow("pref.wfhTrackingEnabled", m_prefs, &Preferences::wfhTrackingEnabled,
                                &Preferences::setWfhTrackingEnabled, &Preferences::wfhTrackingEnabledChanged)));
    Q_ASSERT(services.workFromHome);
    // The assertion does nothing in a release build. There a missing service leaves m_workFromHome
    // null and the page goes without these rows, which is why refresh checks the pointer.
    if (services.workFromHome) {
        m_workFromHome = new WorkFromHomeRowsView(m_prefs, *services.workFromHome, *m_binder);
        section->addRow(m_workFromHome);
    }
    auto *offNote = settingsCaption(text("settings.general.track_wfh.off_description"));
    offNote->setObjectName(QStringLiteral("settings.general.trackWfhOff"));
    // Kept for refresh, which shows this note exactly when tracking is off, in place of the rows
    // above.
    m_trackingOffNote = offNote;
    section->addRow(offNote);
    section->addRow(new ProfileScopeNote(app));
}

void GeneralSettingsView::buildStartup(SettingsForm &form, const SettingsServices &services)
{
    SettingsSection *section = form.addSection(localizedText(GeneralSettingsModel::sectionKeys().at(3)));
    // Put together by hand because prefsRow fits only members of Preferences, and this state
    // belongs to the login item. Reading and writing go through m_model, and changes are heard
    // from the service itself.
    SettingRow startAtLogin;
    startAtLogin.objectName = QStringLiteral("pref.startAtLogin");
    startAtLogin.get = [this] { return m_model.startsAtLogin(); };
    startAtLogin.set = [this](const QVariant &value) { m_model.setStartsAtLogin(value.toBool()); };
    // The pointer is copied into the function, so it doesn't depend on `services` after this
    // method returns. With no login item nothing is connected, and the row simply never reports a
    // change. The connection ends with `context`.
    startAtLogin.observe = [loginItem = services.loginItem](QObject *context, std::function<void()> onChange) {
        if (loginItem)
            QObject::connect(loginItem, &LoginItemSwitching::isEnabledChanged, context, std::move(onChange));
    };
    section->addRow(m_binder->bind(
        toggle(text("settings.general.start_at_login"),
               GeneralSettingsModel::withAppName(QStringLiteral("settings.general.start_at_login.description"))),
        startAtLogin));
    m_loginError = new ErrorCaption;
    m_loginError->setObjectName(QStringLiteral("settings.general.loginError"));
    // The words come from the system. As plain text, a message with angle brackets in it is shown
    // as written and not read as markup.
    m_loginError->setTextFormat(Qt::PlainText);
    m_loginError->setWordWrap(true);
    section->addToRow(m_loginError);
    // Only the error needs this connection. The switch follows the login item's state through the
    // row's own observe function.
    if (services.loginItem)
        connect(services.loginItem, &LoginItemSwitching::lastErrorChanged, this, &GeneralSettingsView::refresh);
}

void GeneralSettingsView::buildMenuBar(SettingsForm &form)
{
    SettingsSection *section = form.addSection(localizedText(GeneralSettingsModel::sectionKeys().at(4)));
    section->addRow(m_binder->bind(
        toggle(text("settings.general.menu_bar_only"),
               GeneralSettingsModel::withAppName(QStringLiteral("settings.general.menu_bar_only.description"))),
        prefsRow("pref.menuBarOnly", m_prefs, &Preferences::menuBarOnly, &Preferences::setMenuBarOnly,
                 &Preferences::menuBarOnlyChanged)));
    section->addRow(
        m_binder->bind(picker("settings.general.menu_bar_click", GeneralSettingsModel::menuBarClickOptions()),
                       prefsRow("pref.menuBarClickAction", m_prefs, &Preferences::menuBarClickAction,
                                &Preferences::setMenuBarClickAction, &Preferences::menuBarClickActionChanged)));
}

void GeneralSettingsView::buildIdleDetection(SettingsForm &form)
{
    SettingsSection *section = form.addSection(localizedText(GeneralSettingsModel::sectionKeys().at(5)));
    section->addRow(m_binder->bind(
        toggle(text("settings.general.detect_away"),
               GeneralSettingsModel::withAppName(QStringLiteral("settings.general.detect_away.description"))),
        prefsRow("pref.idleDetectionEnabled", m_prefs, &Preferences::idleDetectionEnabled,
                 &Preferences::setIdleDetectionEnabled, &Preferences::idleDetectionEnabledChanged)));
    // Kept in a member because the row depends on the detection switch above: refresh shows or
    // hides it when that preference changes.
    m_idleThreshold =
        m_binder->bind(picker("settings.general.away_after", GeneralSettingsModel::idleThresholdOptions()),
                       prefsRow("pref.idleThreshold", m_prefs, &Preferences::idleThreshold,
                                &Preferences::setIdleThreshold, &Preferences::idleThresholdChanged));
    section->addRow(m_idleThreshold);
    section->addCaption(GeneralSettingsModel::withAppName(QStringLiteral("settings.general.away_after.description")));
}

void GeneralSettingsView::buildUpdates(SettingsForm &form, const SettingsServices &services)
{
    // The section is added in either case, as the release-notes switch below doesn't depend on
    // update checks and keeps it from being empty.
    SettingsSection *section = form.addSection(localizedText(GeneralSettingsModel::sectionKeys().at(6)));
    // A build that checks for no update promises no daily check.
    if (services.checksForUpdates)
        section->addRow(m_binder->bind(
            toggle(text("settings.general.automatic_updates"),
                   GeneralSettingsModel::withAppName(QStringLiteral("settings.general.automatic_updates.description"))),
            prefsRow("pref.automaticUpdateChecks", m_prefs, &Preferences::automaticUpdateChecks,
                     &Preferences::setAutomaticUpdateChecks, &Preferences::automaticUpdateChecksChanged)));
    section->addRow(m_binder->bind(
        toggle(text("settings.general.release_notes"), text("settings.general.release_notes.description")),
        prefsRow("pref.showReleaseNotesAfterUpdates", m_prefs, &Preferences::showReleaseNotesAfterUpdates,
                 &Preferences::setShowReleaseNotesAfterUpdates, &Preferences::showReleaseNotesAfterUpdatesChanged)));
}

void GeneralSettingsView::buildDebug(SettingsForm &form)
{
    SettingsSection *section = form.addSection(localizedText(GeneralSettingsModel::sectionKeys().at(7)));
    section->addRow(
        m_binder->bind(toggle(text("settings.general.debug_mode"), text("settings.general.debug_mode.description")),
                       prefsRow("pref.debugModeEnabled", m_prefs, &Preferences::debugModeEnabled,
                                &Preferences::setDebugModeEnabled, &Preferences::debugModeEnabledChanged)));
    // Kept for refresh, which asks the model whether it shows. The model was given the sync
    // providers' availability as well as the preferences, and a change of debug mode makes refresh
    // ask again.
    m_syncToggle =
        m_binder->bind(toggle(text("settings.general.enable_sync"), text("settings.general.enable_sync.description")),
                       prefsRow("pref.syncEnabled", m_prefs, &Preferences::syncEnabled, &Preferences::setSyncEnabled,
                                &Preferences::syncEnabledChanged));
    section->addRow(m_syncToggle);
}

// Brings every dependent row in line with the model in one pass, so it can be called after any
// change and as often as needed. It only shows and hides: a threshold chosen earlier is still
// stored while its row is hidden, and is there again when the row returns.
void GeneralSettingsView::refresh()
{
    const bool tracking = m_model.showsWorkFromHomeRows();
    if (m_workFromHome)
        m_workFromHome->setVisible(tracking);
    m_trackingOffNote->setVisible(!tracking);
    const auto loginError = m_model.loginError();
    // With no error the text is cleared and the label hidden, so an old message can't linger and
    // no empty line is left in the form.
    m_loginError->setText(loginError.value_or(QString()));
    m_loginError->setVisible(loginError.has_value());
    m_idleThreshold->setVisible(m_model.showsIdleThreshold());
    m_syncToggle->setVisible(m_model.showsSyncSwitch());
}

void GeneralSettingsView::showEvent(QShowEvent *event)
{
    // Done at each showing, not once in the constructor, because the login item can be changed
    // outside the app while this page is hidden.
    m_model.appeared();
    QWidget::showEvent(event);
}
