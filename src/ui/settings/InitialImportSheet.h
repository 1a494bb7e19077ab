#pragma once

#include "settings/InitialImportSheetModel.h"

#include <QDialog>
#include <QHash>

class QHBoxLayout;
class QProgressBar;
class SymbolView;
class ThemedButton;
class ThemedLabel;

// The first import as a window-modal sheet, 400 px wide: the phase's symbol, the title naming the
// service, the provider's status line, the progress bar, and the buttons of a failed (disconnect,
// try again) or finished (done) import; the last button is the default. The user cannot close it
// otherwise: Escape and the window's close do nothing. It follows the import and closes when the
// provider reports none.
class InitialImportSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 400;

    explicit InitialImportSheet(SyncModel &sync, QWidget *parent = nullptr);

    InitialImportSheetModel &model() { return *m_model; }
    ThemedButton *button(InitialImportSheetModel::Button button) const { return m_buttons.value(button); }
    // The settings window closed under it: the import is dismissed and the sheet closes.
    void endFromOutside();

    void reject() override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();
    void tintSymbol();
    void rebuildButtons();
    void fitHeight();

    InitialImportSheetModel *m_model;
    SymbolView *m_symbol;
    ThemedLabel *m_title;
    ThemedLabel *m_status;
    QProgressBar *m_progress;
    QHBoxLayout *m_buttonRow;
    QList<InitialImportSheetModel::Button> m_shownButtons;
    QHash<InitialImportSheetModel::Button, ThemedButton *> m_buttons;
    bool m_ending = false;
};
