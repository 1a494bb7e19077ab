#pragma once

#include "settings/ProfileSettingsModel.h"

#include <QWidget>

class QLineEdit;
class QStackedWidget;
class SymbolView;
class ThemedButton;
class ThemedLabel;
class ThemedMenuButton;

// One row of the profiles tab: the active mark and the name, then "Active" or
// the Switch button, and the "⋯" menu (Rename, Delete); in rename mode a name
// field and Save instead. Return in the field commits, Escape leaves rename
// mode with the old name without closing the window.
class ProfileRowView : public QWidget
{
    Q_OBJECT

public:
    ProfileRowView(ProfileSettingsModel &profiles, QWidget *parent = nullptr);

    void setRow(const ProfileSettingsModel::Row &row);
    const ProfileSettingsModel::Row &row() const { return m_row; }
    ThemedButton *switchButton() const { return m_switch; }
    ThemedMenuButton *menuButton() const { return m_menu; }
    QLineEdit *renameField() const { return m_field; }
    ThemedButton *saveButton() const { return m_save; }
    void focusRenameField();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeDisplay();
    QWidget *makeRename();
    void applyAccent();

    ProfileSettingsModel &m_profiles;
    ProfileSettingsModel::Row m_row;
    SymbolView *m_mark;
    QStackedWidget *m_modes;
    ThemedLabel *m_name = nullptr;
    ThemedLabel *m_active = nullptr;
    ThemedButton *m_switch = nullptr;
    ThemedMenuButton *m_menu = nullptr;
    QLineEdit *m_field = nullptr;
    ThemedButton *m_save = nullptr;
};
