#pragma once

#include "SettingsTabFactories.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class AppModel;
class GlassTabBar;
class InitialImportSheetModel;
class ProfileScope;
class ProfileScopeBanner;

class QVBoxLayout;
class SettingsTabList;
class SyncModel;

// The content of the settings window ("tickwell-settings"): the tab bar over the offered tabs, a
// divider, the profile-scope banner on per-profile tabs and the shown tab's view, exactly 540 px
// wide and at least 520 px high. The selection lives in the model; only the shown tab's view exists,
// built when shown and deleted when left. Follows the profiles and "syncEnabled" without being built
// again. Over it, one at a time and window-modal: the own-server connect confirmation, the sheet of
// a provider's first import (dismissed when the window closes, shown again when it reopens) and,
// while the window is active, the pending error. Escape and Ctrl+W close the window; Ctrl+PageDown/PageUp and
// Ctrl+Tab/Ctrl+Shift+Tab step through the tabs.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 540;
    static constexpr int minimumHeight = 520;

    // `sync` is none without a sync model (no confirmation is asked then).
    SettingsView(AppModel &model, SettingsTabFactories factories, SyncModel *sync, QWidget *parent = nullptr);
    ~SettingsView() override;

    GlassTabBar *tabBar() const { return m_tabBar; }
    QWidget *page() const { return m_page; }
    ProfileScopeBanner *banner() const { return m_banner; }
    QDialog *dialog() const { return m_dialog; }
    // Whether the model's pending error is this window's to show: it (or a dialog over it) is the
    // active window, or the error came while it was and waits here for its turn. The main window and
    // the day panel leave the error alone meanwhile.
    bool showsPendingError() const;

protected:
    bool event(QEvent *event) override;

private:
    void updateTabs();
    void showTab();
    void updateBanner();
    void fixWindowWidth();
    // Opens the next dialog when none is open: the confirmation first, then the error.
    void presentNextDialog();
    void pendingDidChange();
    bool ownsActiveWindow() const;
    QDialog *makeErrorAlert();
    // The first-import sheet, ended with a dismissal of the import when the window hides.
    void endImportSheet();

    AppModel &m_model;
    SettingsTabFactories m_factories;
    QPointer<SyncModel> m_sync;
    // Whether a provider reports a first import; none without a sync model.
    InitialImportSheetModel *m_import = nullptr;
    SettingsTabList *m_tabs;
    ProfileScope *m_scope;
    GlassTabBar *m_tabBar;
    ProfileScopeBanner *m_banner;
    QVBoxLayout *m_pageLayout;
    QPointer<QWidget> m_page;
    QPointer<QDialog> m_dialog;
    // The pending error arrived while this window was active: it is shown here, once.
    bool m_errorClaimed = false;
};
