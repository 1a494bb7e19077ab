#pragma once

#include "SettingsForm.h"

class AppModel;
class AppearanceSettingsModel;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QuoteFileService;
class SettingsBinder;

// The appearance tab: the main window's header, the entry list, breaks and gaps, the quotes of empty
// days and the tray, every control bound to its setting (AppearanceSettingsModel holds the logic).
class AppearanceSettings : public SettingsForm
{
    Q_OBJECT

public:
    AppearanceSettings(AppModel &model, QuoteFileService *quotes, QWidget *parent = nullptr);
    ~AppearanceSettings() override;

    AppearanceSettingsModel &model() const { return *m_model; }

private:
    void buildWindowSection();
    void buildEntryListSection();
    void buildBreaksSection();
    void buildEmptyDaySection();
    void buildTraySection();
    QCheckBox *toggle(const QString &titleKey, const QString &objectName);
    void refresh();

    AppearanceSettingsModel *m_model;
    SettingsBinder *m_binder;
    QCheckBox *m_weekStrip = nullptr;
    QCheckBox *m_deficitDots = nullptr;
    QCheckBox *m_pulse = nullptr;
    QLabel *m_pulseNote = nullptr;
    QLabel *m_quotesError = nullptr;
    QLabel *m_quotesLocation = nullptr;
    QAbstractButton *m_openQuotes = nullptr;
};
