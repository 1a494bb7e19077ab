#pragma once

#include "settings/WorkFromHomeRows.h"

#include <QWidget>

class AddNetworkPopup;
class FlowLayout;
class Preferences;
class QCheckBox;
class SettingsBinder;
class SymbolView;
class ThemedButton;
class ThemedLabel;
class WorkFromHomeEditing;

// The work-from-home rows under the tracking switch (settings/WorkFromHomeRows decides): the
// detection switch, then the manual note, the permission rows, or the office chips with their add
// button and the current network (or why there is none, with Refresh and a line to copy). Every
// row is built once and shown or hidden as the preferences and the service change.
class WorkFromHomeRowsView : public QWidget
{
    Q_OBJECT

public:
    WorkFromHomeRowsView(Preferences &prefs, WorkFromHomeEditing &service, SettingsBinder &binder,
                         QWidget *parent = nullptr);

    WorkFromHomeRows &rows() { return m_rows; }
    QCheckBox *autoDetectSwitch() const { return m_autoDetect; }
    ThemedButton *addButton() const { return m_addButton; }
    AddNetworkPopup *addPopup() const { return m_popup; }
    // The chips' names, in order.
    QStringList chipNames() const;
    QString currentNetworkText() const;

private:
    void refresh();
    void rebuildChips();
    void openPopup();

    Preferences &m_prefs;
    WorkFromHomeEditing &m_service;
    WorkFromHomeRows m_rows;
    QCheckBox *m_autoDetect;
    ThemedLabel *m_manualNote;
    ThemedButton *m_allowLocation;
    ThemedLabel *m_locationNote;
    QWidget *m_chips;
    FlowLayout *m_chipLayout;
    ThemedButton *m_addButton;
    QWidget *m_currentRow;
    SymbolView *m_currentSymbol;
    ThemedLabel *m_currentText;
    QWidget *m_unavailableRow;
    ThemedLabel *m_unavailableText;
    ThemedButton *m_refresh;
    ThemedLabel *m_diagnostics;
    AddNetworkPopup *m_popup;
};
