#pragma once

#include "settings/ProfileDeletion.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class ThemedButton;
class ThemedLabel;

// The window-modal sheet that deletes a profile: its name, what deletion does, whether its backups
// go too, the last failure in red, Cancel and Delete (never the default: Return does not delete).
// While the deletion runs every control is disabled and Escape and closing are ignored; the sheet
// closes once the profile is gone.
class ProfileDeletionDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 430;

    ProfileDeletionDialog(AppModel &model, const StoreProfile &profile, QWidget *parent = nullptr);
    // With a deletion of the caller's (tests, screenshots).
    ProfileDeletionDialog(ProfileDeletion *deletion, QWidget *parent = nullptr);

    ProfileDeletion &deletion() { return *m_deletion; }
    QCheckBox *backupsToggle() const;
    QLabel *errorLabel() const { return m_error; }
    ThemedButton *cancelButton() const { return m_cancel; }
    ThemedButton *deleteButton() const { return m_delete; }

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refresh();
    void fitHeight();

    ProfileDeletion *m_deletion;
    QWidget *m_content = nullptr;
    class SettingToggle *m_toggle = nullptr;
    QLabel *m_error = nullptr;
    ThemedButton *m_cancel = nullptr;
    ThemedButton *m_delete = nullptr;
};
