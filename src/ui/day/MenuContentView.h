#pragma once

#include "day/ContentDialogs.h"
#include "day/MenuContentModel.h"
#include "editor/EditTarget.h"
#include "theme/ThemedMenuItem.h"

#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ContentBottomBar;
class ContentHeaderBar;
class DayListView;
class EmptyDayQuoteView;
class EntryEditorHost;
class FutureDayBackground;
class ModeTransitionCover;
class StandInStoreBar;
class QDialog;
class QLabel;
class QStackedWidget;
class SummaryDetailsPopup;
class ThemedEmptyState;

// What the content view asks of the application beyond the model; every part may be absent.
struct ContentViewServices {
    ContentEnvironment environment;
    EntryEditorHost *editorHost = nullptr;
    // The application's one quit path.
    std::function<void()> quit;
    std::function<void()> checkForUpdates;
    // The week strip and the week and month bodies, made by their own views and wired to the
    // content's actions; an empty strip and a placeholder body without them.
    using PartFactory = std::function<QWidget *(MenuContentModel &content, QWidget *parent)>;
    // The week body and the hours button the header shows in week mode (may be none).
    struct WeekParts {
        QWidget *body = nullptr;
        QWidget *hoursButton = nullptr;
    };
    PartFactory weekStrip;
    std::function<WeekParts(MenuContentModel &content, QWidget *parent)> weekContent;
    PartFactory monthContent;
    // The onboarding: whether it waits and its dialog, which cannot be dismissed. None is shown
    // without them.
    std::function<bool()> onboardingPending;
    std::function<QDialog *(QWidget *owner)> onboarding;
    // Whether the main window shows, so the model's questions show in one window only.
    std::function<bool()> mainWindowVisible;
    // Whether another window shows the pending error now (the active settings window).
    std::function<bool()> errorShownElsewhere;
};

// The content of the main window and of the tray's day panel: the header, the stand-in store's bar,
// the day (week strip and list or empty state), week or month content, the offline banner and the
// bottom bar, with the mode-transition cover over everything. It shows the editor, the idle question
// and the alerts one at a time. The logic lives in MenuContentModel.
class MenuContentView : public QWidget
{
    Q_OBJECT

public:
    MenuContentView(AppModel &app, ContentPresentation presentation, ContentViewServices services,
                    QWidget *parent = nullptr);
    ~MenuContentView() override;

    MenuContentModel &model() { return *m_model; }
    ContentHeaderBar *header() const { return m_header; }
    ContentBottomBar *bottomBar() const { return m_bottom; }
    ModeTransitionCover *cover() const { return m_cover; }
    DayListView *dayList() const { return m_dayList; }
    QWidget *offlineBanner() const { return m_banner; }
    StandInStoreBar *standInBar() const { return m_standInBar; }
    // The dialog shown now; none when none is.
    QDialog *currentDialog() const { return m_dialog; }
    std::optional<ContentDialog> currentDialogKind() const { return m_dialogKind; }

    // The window was shown (the main window's did-show, the panel's opening).
    void contentDidShow();
    // Opens the editor on the target (a new id gives a fresh editor).
    void edit(const EditTarget &target);
    // Something the dialogs wait for changed outside the model (an onboarding run began or ended).
    void dialogDemandChanged();
    void toggleSummaryDetails();

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QList<QWidget *> tabStops() const;
    void buildDayPage(QWidget *page);
    void refresh();
    void refreshDayBody();
    void showDayBodyPage(QWidget *page);
    void refreshSummary();
    void refreshStandInBar();
    void applyBodyTheme();
    void applySizeBounds();
    // The height the content has on its screen: the available height less the window manager's
    // frame and what the window shows above the content (its menu bar).
    double roomHeight() const;
    QWidget *modePage(MainWindowViewMode mode);
    QList<ThemedMenuItem> moreMenuItems();
    void presentNextDialog();
    // Finds the backup the recovery alert offers, on the backup writer, then presents the alert.
    QCoro::Task<> lookUpOfferedBackup();
    QDialog *makeDialog(ContentDialog kind);
    // Keeps the dialog centred over this content's window and holding the input focus whenever that
    // window gets it; `takeFocusNow` also at once.
    void keepOverItsWindow(QDialog &dialog, bool takeFocusNow);
    ContentDialogDemand dialogDemand() const;

    AppModel &m_app;
    ContentPresentation m_presentation;
    ContentViewServices m_services;
    std::unique_ptr<MenuContentModel> m_model;
    ContentHeaderBar *m_header;
    StandInStoreBar *m_standInBar;
    QWidget *m_standInDivider;
    QStackedWidget *m_modes;
    QWidget *m_dayPage;
    QWidget *m_dayBodyHost = nullptr;
    QStackedWidget *m_dayBody = nullptr;
    FutureDayBackground *m_future = nullptr;
    DayListView *m_dayList = nullptr;
    ThemedEmptyState *m_emptyProjects = nullptr;
    EmptyDayQuoteView *m_emptyDay = nullptr;
    QWidget *m_weekPage = nullptr;
    QWidget *m_monthPage = nullptr;
    QWidget *m_banner;
    QWidget *m_bannerDivider;
    ContentBottomBar *m_bottom;
    ModeTransitionCover *m_cover;
    SummaryDetailsPopup *m_details;
    std::optional<EditTarget> m_editing;
    QPointer<QDialog> m_dialog;
    std::optional<ContentDialog> m_dialogKind;
    // The backup the next recovery alert offers (an inner none: no backup), once looked up; taken
    // by that alert, so each alert looks again.
    std::optional<std::optional<QString>> m_offeredBackup;
    bool m_lookingUpOfferedBackup = false;
    // The window watched for its frame and size, the frame its window manager gave it last, and
    // the room last applied.
    QPointer<QWidget> m_framedWindow;
    QMargins m_knownFrame;
    // Whether the window has had the focus yet: a dialog raised before it (at launch) takes the focus
    // at once, a later one only from its own window, never from another application.
    bool m_windowWasActive = false;
    double m_appliedRoomHeight = 0;
};
