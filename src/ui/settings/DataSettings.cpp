/*
 * Builds the data tab once, then keeps it current by reading two models again whenever either
 * reports a change. No row is built or removed later: a refresh shows, hides and refills the ones
 * made in the constructor, so the sections have to exist before the first refresh. The same pass
 * decides whether a message box is due, and the user's answer goes back to the model that asked.
 * One guarded pointer to the open box keeps a second from stacking on it.
 */
#include "DataSettings.h"

#include "DataSettingsAlerts.h"
#include "FileDialogBackupChooser.h"
#include "SettingsBinder.h"
#include "SettingsPicker.h"
#include "SettingsSection.h"
#include "core/AppModel.h"
#include "core/BackupServing.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "settings/DataSettingsModel.h"
#include "settings/ManualBackupFlow.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>

namespace {

constexpr double noteSymbolSide = 12;
// The failure line's orange, readable on light and dark backgrounds.
const QColor failureOrange(0xF0, 0x8A, 0x24);

// A symbol and a caption side by side, for the notes of the tab.
QWidget *note(const QString &symbol, const QString &text, const QString &objectName,
              std::optional<QColor> color = std::nullopt)
{
    auto *row = new QWidget;
    row->setObjectName(objectName);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *icon = new SymbolView(symbol, noteSymbolSide, TextLevel::secondary, row);
    // A coloured note is a plain label, which keeps the colour given here through theme changes.
    QLabel *label =
        color ? new QLabel(text, row) : new ThemedLabel(text, TextStyle::caption, TextLevel::secondary, row);
    // The refresh finds the failure label by this suffix: the row "settings.data.failure" holds
    // the label "settings.data.failure.text". With another suffix the lookup would find nothing
    // and the text would go stale.
    label->setObjectName(objectName + QStringLiteral(".text"));
    label->setWordWrap(true);
    // QLabel guesses the format by default, so a text with angle brackets in it could be drawn as
    // markup; plain text shows it as written.
    label->setTextFormat(Qt::PlainText);
    if (color) {
        icon->setColor(*color);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    }
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    row->setAccessibleName(text);
    return row;
}

ThemedPicker *picker(const QString &titleKey, const ThemedPickerOptions &options)
{
    return settingsPicker(localizedText(titleKey), options);
}

} // namespace

// Members are initialised in the order the header declares them, so the chooser exists before the
// flow is given it. A null chooser has been replaced by the desktop's by then, which makes the
// dereference valid.
DataSettings::DataSettings(AppModel &model, BackupServing &backups, std::unique_ptr<BackupFileChooser> chooser,
                           QWidget *parent)
    : SettingsForm(parent),
      m_model(model),
      m_chooser(chooser ? std::move(chooser) : std::make_unique<FileDialogBackupChooser>(this)),
      m_data(new DataSettingsModel(model, backups, this)),
      m_flow(new ManualBackupFlow(model, backups, *m_chooser, this)),
      m_binder(new SettingsBinder(this))
{
    setObjectName(QStringLiteral("settings.data"));
    buildAutomaticSection();
    buildManualSection();
    buildResetSection();
    buildDebugSection();
    buildDemoSection();
    // Connected after the build, since the refresh uses row pointers that are null until then.
    connect(m_data, &DataSettingsModel::changed, this, &DataSettings::refresh);
    connect(m_flow, &ManualBackupFlow::changed, this, &DataSettings::refresh);
    refresh();
}

// The members are still alive at this point, so the finished handler of a visible box runs as
// usual and a confirmation closed this way counts as cancelled.
DataSettings::~DataSettings()
{
    // An alert still up belongs to the window, not to the tab.
    if (m_alert)
        m_alert->close();
}

ThemedButton *DataSettings::button(const QString &titleKey, const QString &objectName)
{
    auto *made = new ThemedButton(localizedText(titleKey), ThemedButtonStyle::bordered());
    made->setObjectName(objectName);
    return made;
}

void DataSettings::buildAutomaticSection()
{
    SettingsSection *section = addSection(localizedText(QStringLiteral("settings.data.automatic_backups")));
    auto *enabled = new QCheckBox(localizedText(QStringLiteral("settings.data.back_up_automatically")));
    section->addRow(m_binder->bind(enabled, m_data->row(QStringLiteral("pref.automaticBackupsEnabled"))));
    // This row and the retention row are kept because the refresh hides both when there is no
    // schedule to set.
    m_frequencyRow = section->addRow(
        m_binder->bind(picker(QStringLiteral("settings.data.frequency"), DataSettingsModel::intervalOptions()),
                       m_data->row(QStringLiteral("pref.automaticBackupInterval"))));
    m_retentionRow = section->addRow(
        m_binder->bind(picker(QStringLiteral("settings.data.keep_backups"), DataSettingsModel::retentionOptions()),
                       m_data->row(QStringLiteral("pref.automaticBackupRetention"))));

    auto *last = new QWidget;
    auto *lastLayout = new QHBoxLayout(last);
    lastLayout->setContentsMargins(0, 0, 0, 0);
    lastLayout->addWidget(new ThemedLabel(localizedText(QStringLiteral("settings.data.last_backup")), TextStyle::body,
                                          TextLevel::secondary, last));
    lastLayout->addStretch(1);
    m_lastBackup = new ThemedLabel(TextStyle::body, TextLevel::secondary, last);
    m_lastBackup->setObjectName(QStringLiteral("settings.data.lastBackup"));
    lastLayout->addWidget(m_lastBackup);
    m_lastBackupRow = section->addRow(last);
    // Built with whatever failure text there is now, perhaps none; the refresh replaces the text
    // and decides whether the row shows.
    m_failureRow = section->addRow(note(QStringLiteral("exclamationmark.triangle.fill"), m_data->failureText(),
                                        QStringLiteral("settings.data.failure"), failureOrange));

    auto *actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    ThemedButton *open =
        button(QStringLiteral("settings.data.open_backups_folder"), QStringLiteral("settings.data.openBackupsFolder"));
    ThemedButton *now = button(QStringLiteral("settings.data.back_up_now"), QStringLiteral("settings.data.backUpNow"));
    row->addWidget(open);
    row->addStretch(1);
    row->addWidget(now);
    section->addRow(actions);
    section->addFooter(
        localizedText(QStringLiteral("settings.data.automatic_backups.description"), {appDisplayName()}));
    connect(open, &ThemedButton::clicked, m_data, &DataSettingsModel::openBackupsFolder);
    connect(now, &ThemedButton::clicked, m_data, &DataSettingsModel::backUpNow);
}

void DataSettings::buildManualSection()
{
    m_manual = addSection(localizedText(QStringLiteral("settings.data.manual_backup")));
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    ThemedButton *backUp = button(QStringLiteral("settings.data.back_up"), QStringLiteral("settings.data.backUp"));
    m_restore = button(QStringLiteral("settings.data.restore"), QStringLiteral("settings.data.restore"));
    row->addWidget(backUp);
    row->addWidget(m_restore);
    row->addStretch(1);
    m_manual->addRow(buttons);
    m_manual->addCaption(localizedText(QStringLiteral("settings.data.manual_backup.description")));
    // The two lock notes have conditions of their own, one a connected provider and the other the
    // managed backup, so the refresh sets each separately.
    m_restoreUnavailable =
        note(QStringLiteral("lock.fill"), localizedText(QStringLiteral("settings.data.restore_unavailable")),
             QStringLiteral("settings.data.restoreUnavailable"));
    m_manual->addToRow(m_restoreUnavailable);
    m_managedNote = note(QStringLiteral("lock.fill"), localizedText(QStringLiteral("settings.data.managed_backup")),
                         QStringLiteral("settings.data.managedBackup"));
    m_manual->addToRow(m_managedNote);
    // Both clicks only start a step of the flow. A restore is confirmed later: once the flow
    // reports that it is confirming, the refresh puts up the question.
    connect(backUp, &ThemedButton::clicked, m_flow, &ManualBackupFlow::exportBackup);
    connect(m_restore, &ThemedButton::clicked, m_flow, &ManualBackupFlow::chooseRestore);
}

void DataSettings::buildResetSection()
{
    SettingsSection *section = addSection(localizedText(QStringLiteral("settings.data.reset")));
    auto *clear = new ThemedButton(localizedText(QStringLiteral("settings.data.clear_database")),
                                   ThemedButtonStyle::destructive());
    clear->setObjectName(QStringLiteral("settings.data.clearDatabase"));
    section->addRow(clear);
    section->addCaption(localizedText(QStringLiteral("settings.data.clear_database.description")));
    // The click only asks. The model's confirming state makes the alert appear, and the clearing
    // is confirmed from that alert's answer.
    connect(clear, &ThemedButton::clicked, m_data, &DataSettingsModel::requestClear);
}

// Built in every case; the refresh shows or hides the section, so a change of mode needs no
// rebuild. The demo section works the same way.
void DataSettings::buildDebugSection()
{
    m_debug = addSection(localizedText(QStringLiteral("commands.debug")));
    ThemedButton *demo =
        button(QStringLiteral("settings.data.create_demo_profile"), QStringLiteral("settings.data.createDemoProfile"));
    m_debug->addRow(demo);
    m_debug->addCaption(localizedText(QStringLiteral("settings.data.create_demo_profile.description")));
    connect(demo, &ThemedButton::clicked, m_data, &DataSettingsModel::createDemoProfile);
}

void DataSettings::buildDemoSection()
{
    m_demo = addSection(localizedText(QStringLiteral("settings.data.demo_mode")));
    m_demo->addRow(note(QStringLiteral("wand.and.stars"),
                        localizedText(QStringLiteral("settings.data.demo_mode.description")),
                        QStringLiteral("settings.data.demoMode")));
}

// Reads everything afresh and keeps no state of its own, so it can run any number of times after
// the build. The alerts come last, since a model's wish to ask something arrives as an ordinary
// change.
void DataSettings::refresh()
{
    const bool schedule = m_data->showsSchedule();
    m_frequencyRow->setVisible(schedule);
    m_retentionRow->setVisible(schedule);
    m_lastBackupRow->setVisible(m_data->showsLastBackup());
    m_lastBackup->setText(m_data->lastBackupText());
    m_failureRow->setVisible(m_data->showsFailure());
    if (auto *failure = m_failureRow->findChild<QLabel *>(QStringLiteral("settings.data.failure.text"))) {
        // It names the profiles of the last failed run.
        failure->setText(m_data->failureText());
        // The failure note is a plain label made without a text style, so its caption font is set
        // here on each refresh.
        failure->setFont(themeFont(this, TextStyle::caption));
    }
    m_manual->setVisible(m_data->showsManualBackup());
    m_restore->setEnabled(m_flow->canRestore());
    m_restoreUnavailable->setVisible(m_data->isProviderConnected());
    m_managedNote->setVisible(m_data->showsManagedBackupNote());
    m_debug->setVisible(m_data->showsDebug());
    m_demo->setVisible(m_data->showsDemoMode());
    presentAlerts();
}

// The order of the checks is the priority: if a clear and a restore both wait, the clear question
// comes first and the other waits for a later refresh. While a box is open each refresh stops at
// the first check, so the same question is not asked twice.
void DataSettings::presentAlerts()
{
    if (m_alert)
        return;
    if (m_data->isConfirmingClear())
        showClearAlert();
    else if (m_flow->isConfirmingRestore())
        showRestoreAlert();
    else if (m_flow->restoreSummary())
        showSummaryAlert();
}

void DataSettings::showClearAlert()
{
    // Any way out other than the destructive button counts as a cancel. One of the two calls has
    // to be made, because a model left confirming would have the next refresh ask again.
    present(DataSettingsAlerts::makeClearConfirmation(window()), [this](const QMessageBox &box) {
        if (DataSettingsAlerts::confirmed(box))
            m_data->confirmClear();
        else
            m_data->cancelClear();
    });
}

void DataSettings::showRestoreAlert()
{
    // The question is worded from the app model when the box is made; an open box does not follow
    // later changes.
    present(DataSettingsAlerts::makeRestoreConfirmation(ManualBackupFlow::restoreQuestion(m_model), window()),
            [this](const QMessageBox &box) {
                if (DataSettingsAlerts::confirmed(box))
                    m_flow->confirmRestore();
                else
                    m_flow->cancelRestore();
            });
}

void DataSettings::showSummaryAlert()
{
    // The dismissal matters: for as long as the flow holds a summary, a refresh with no alert open
    // would show it again.
    present(DataSettingsAlerts::makeRestoreComplete(m_flow->restoreSummary().value_or(QString()), window()),
            [this](const QMessageBox &) { m_flow->dismissSummary(); });
}

void DataSettings::present(std::unique_ptr<QMessageBox> alert, std::function<void(const QMessageBox &)> answered)
{
    // Ownership passes from the smart pointer to Qt, which deletes the box once it has closed. If
    // the box goes earlier, together with its window, the QPointer in m_alert turns null by
    // itself.
    QMessageBox *box = alert.release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, box, answered = std::move(answered)] {
        // Cleared before the answer is passed on: the answer may cause a refresh, and that would
        // present nothing while m_alert is set. A restore that finishes at once, for example, can
        // then show its summary from inside this handler. The box can still be read here because
        // Qt defers its deletion.
        m_alert.clear();
        answered(*box);
    });
    // Set before opening, so a refresh that happens meanwhile finds an alert in place. Opening
    // returns at once instead of waiting for the user, which is why the outcome arrives through
    // the finished signal.
    m_alert = box;
    box->open();
}

// Forms a pair with the hide handler, keeping the model's idea of being shown in line with the
// widget. Events sent by the window system are not filtered out, so they count as showing and
// hiding too.
void DataSettings::showEvent(QShowEvent *event)
{
    SettingsForm::showEvent(event);
    m_data->setShown(true);
}

void DataSettings::hideEvent(QHideEvent *event)
{
    SettingsForm::hideEvent(event);
    m_data->setShown(false);
}
