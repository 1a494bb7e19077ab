#pragma once

#include "SettingRow.h"
#include "theme/ThemedPickerOptions.h"

#include <QList>
#include <QObject>
#include <optional>

class AppModel;
class QuoteFileService;

// What the appearance tab shows and does: the main window's header, the entry list, breaks and gaps,
// the quotes of empty days and the tray. Every control is a row of the binder; the tab holds no state.
// On Linux the tray draws no text, so its "show time" choice picks the tooltip's time and its text
// size and bold switches are left out (their stored values stay as they are).
class AppearanceSettingsModel : public QObject
{
    Q_OBJECT

public:
    // `quotes` may be none (no quotes service); `homePath` is the user's home folder.
    AppearanceSettingsModel(AppModel &model, QuoteFileService *quotes, QString homePath, QObject *parent = nullptr);
    AppearanceSettingsModel(AppModel &model, QuoteFileService *quotes, QObject *parent = nullptr);

    // The binder's rows, one per control, by object name.
    SettingRow row(const QString &objectName) const;
    static ThemedPickerOptions listTextSizeOptions();
    static ThemedPickerOptions rowSpacingOptions();
    static ThemedPickerOptions quoteSourceOptions();
    static ThemedPickerOptions trayTimeOptions();

    // Disabled states; disabling never changes the stored value.
    bool accentWeekStripEnabled() const;
    bool deficitDotsEnabled() const;
    bool openQuotesFileEnabled() const;
    // While the desktop reduces motion the pulse switch shows off, disabled, with a note.
    bool reducesMotion() const;

    // "The quotes file could not be read: <error>" while the quotes report one: the user's file's
    // error first; the bundled quotes' only with the source "all".
    std::optional<QString> quotesErrorLine() const;
    // The user's quotes file, with a leading home folder written "~"; none without a file.
    std::optional<QString> quotesLocation() const;
    static QString abbreviatedPath(const QString &path, const QString &homePath);

    // Opens the user's quotes file in their editor (never under the test runner); a failure becomes
    // the pending error "quotes.error.open_detail".
    void openQuotesFile();

signals:
    // A disabled state, the quotes' error or location, or reduce motion changed.
    void changed();

private:
    AppModel &m_model;
    QuoteFileService *m_quotes;
    QString m_homePath;
};
