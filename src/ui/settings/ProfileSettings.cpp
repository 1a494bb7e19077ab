/*
 * Keeps the profiles tab in step with a ProfileSettingsModel that it creates and owns. Input from
 * the creation field and the rows goes to the model, whose changed signal leads back to refresh.
 * There the row views are matched to the model's rows by position, the creation field is updated
 * and a pending deletion opens its dialog.
 */
#include "ProfileSettings.h"

#include "ProfileDeletionDialog.h"
#include "ProfileRowView.h"
#include "SettingsForm.h"
#include "SettingsSection.h"
#include "platform/LocalizedText.h"
#include "settings/ProfileSettingsModel.h"
#include "ui/theme/AddFieldRow.h"
#include "ui/theme/CentredOverWindow.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedMenuButton.h"

#include <QLineEdit>
#include <QVBoxLayout>

ProfileSettings::ProfileSettings(AppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_profiles(new ProfileSettingsModel(model, this))
{
    setObjectName(QStringLiteral("settings.profiles"));
    m_form = new SettingsForm(this);
    m_section = m_form->addSection(localizedText(QStringLiteral("settings.tab.profiles")));
    m_section->addFooter(localizedText(QStringLiteral("settings.profiles.description")));
    // Takes the height the rows do not need, so they keep theirs.
    auto *filler = new QWidget;
    filler->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_form->addWidget(filler);

    m_create = new AddFieldRow(localizedText(QStringLiteral("settings.profiles.new")), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_form, 1);
    auto *bottom = new QVBoxLayout;
    bottom->setContentsMargins(20, 0, 20, 16);
    bottom->addWidget(m_create);
    layout->addLayout(bottom);

    connect(m_create, &AddFieldRow::textChanged, m_profiles, &ProfileSettingsModel::setNewName);
    connect(m_create, &AddFieldRow::addRequested, m_profiles, &ProfileSettingsModel::create);
    connect(m_profiles, &ProfileSettingsModel::changed, this, &ProfileSettings::refresh);
    // The signal carries only an id, so the row is found by the profile each view currently holds;
    // if none matches, nothing happens.
    connect(m_profiles, &ProfileSettingsModel::renameStarted, this, [this](const QUuid &id) {
        for (ProfileRowView *row : std::as_const(m_rowViews)) {
            if (row->row().profile.id == id)
                row->focusRenameField();
        }
    });
    // Fills the tab for the first time; it uses the section and the creation field, so both must
    // exist by now.
    refresh();
}

QList<ProfileRowView *> ProfileSettings::rowViews() const
{
    return m_rowViews;
}

// Views are added or removed at the end only, then all are bound again by index. With three views
// and two remaining profiles the last view goes and the first two take the remaining rows,
// whichever profile was deleted. Deleting the view's parent removes the view too, as a Qt parent
// owns its children.
void ProfileSettings::refresh()
{
    const QList<ProfileSettingsModel::Row> rows = m_profiles->rows();
    // Each profile is a row of the section, with the hairline between rows. Row widgets are kept
    // while the number of profiles stays, so focus and typed text stay.
    while (m_rowViews.size() > rows.size())
        delete m_rowViews.takeLast()->parentWidget();
    while (m_rowViews.size() < rows.size()) {
        auto *view = new ProfileRowView(*m_profiles);
        m_section->addRow(view);
        // Chains the new row behind the previous one, so Tab goes from that row's menu to this
        // row's Switch and then to its menu.
        if (!m_rowViews.isEmpty()) {
            setTabOrder(m_rowViews.last()->menuButton(), view->switchButton());
            setTabOrder(view->switchButton(), view->menuButton());
        }
        m_rowViews << view;
    }
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_rowViews.at(i)->setRow(rows.at(i));
    // Written only on a difference, so text the user has just typed is not set again over the
    // field.
    if (m_create->text() != m_profiles->newName())
        m_create->setText(m_profiles->newName());
    presentDeletion();
}

// Opens at most one dialog at a time. refresh calls this on each change, and while the dialog
// exists the check on m_sheet stops a second one from appearing.
void ProfileSettings::presentDeletion()
{
    const auto &pending = m_profiles->pendingDeletion();
    if (!pending || m_sheet)
        return;
    m_sheet = new ProfileDeletionDialog(m_model, *pending, window());
    // Closing deletes the dialog, and the QPointer then becomes null by itself, which lets the
    // next pending deletion open a new one.
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    // QDialog emits finished for both accept and reject, so the model hears of the end either way.
    connect(m_sheet, &QDialog::finished, m_profiles, &ProfileSettingsModel::deletionDismissed);
    keepCentredOverItsWindow(*m_sheet);
    // open returns at once instead of blocking, so the model's signals keep arriving while the
    // dialog is up.
    m_sheet->open();
}
