#pragma once

#include "ProfileDeletionDialog.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class AddFieldRow;
class AppModel;
class ProfileRowView;
class ProfileSettingsModel;
class SettingsForm;
class SettingsSection;

// The profiles tab: one row per profile in a grouped section, the field that
// creates a profile under it, and the deletion sheet of the profile the user
// chose to delete. Rows follow the model's profiles as they change anywhere.
class ProfileSettings : public QWidget
{
    Q_OBJECT

public:
    explicit ProfileSettings(AppModel &model, QWidget *parent = nullptr);

    ProfileSettingsModel &profiles() { return *m_profiles; }
    QList<ProfileRowView *> rowViews() const;
    AddFieldRow *creationRow() const { return m_create; }
    ProfileDeletionDialog *deletionDialog() const { return m_sheet; }

private:
    void refresh();
    void presentDeletion();

    AppModel &m_model;
    ProfileSettingsModel *m_profiles;
    SettingsForm *m_form;
    SettingsSection *m_section;
    QList<ProfileRowView *> m_rowViews;
    AddFieldRow *m_create;
    QPointer<ProfileDeletionDialog> m_sheet;
};
