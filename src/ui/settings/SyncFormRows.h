#pragma once

#include "settings/SyncScreenRows.h"

#include <QString>
#include <QWidget>

class BusyButton;
class QLabel;
class SettingsSection;
class SymbolView;
class ThemedLabel;

// The system's green, orange and red, or the theme's secondary text colour.
QColor syncTintColor(const QWidget *widget, SyncTint tint);

// A short text after its symbol, in the caption font and one tint; it wraps when long. Read by
// assistive technology as its text.
class SyncValueLabel : public QWidget
{
    Q_OBJECT

public:
    explicit SyncValueLabel(QWidget *parent = nullptr);

    void setValue(const QString &text, const QString &symbol, SyncTint tint);
    QString text() const;

protected:
    bool event(QEvent *event) override;

private:
    void applyLook();

    SymbolView *m_symbol;
    QLabel *m_text;
    SyncTint m_tint = SyncTint::secondary;
};

// A settings row with its label on the left and its value on the right.
QWidget *syncLabelledRow(const QString &label, QWidget *value);
// A row's plain-text value, selectable, named `name`.
ThemedLabel *syncValueText(const QString &name);
// The items one under the other, leading-aligned, `spacing` apart.
QWidget *syncColumn(int spacing, const QList<QWidget *> &items);
// A field's title above it: the callout font, medium weight.
ThemedLabel *syncFieldTitle(const QString &title);

// The bordered sync-now button, named `name`; `showSyncNow` sets its state.
BusyButton *makeSyncNowButton(const QString &name);
// Busy and disabled while the provider syncs, else "sync now" with its symbol.
void showSyncNow(BusyButton *button, bool isSyncing);

// The status section of the connected screens: the provider's state, the last sync and the error.
class SyncStatusSection : public QObject
{
    Q_OBJECT

public:
    explicit SyncStatusSection(SettingsSection *section);

    void show(const SyncStatusRows &rows);

private:
    QLabel *m_state;
    QWidget *m_lastSyncedRow;
    QLabel *m_lastSynced;
    QWidget *m_errorRow;
    SyncValueLabel *m_error;
};
