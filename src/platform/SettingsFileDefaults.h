#pragma once

#include "Defaults.h"

#include <QSettings>
#include <memory>

// A suite kept in a JSON settings file through QSettings (file locking, atomic rewrite).
// The JSON form keeps each value's type, which an INI file would lose.
class SettingsFileDefaults final : public Defaults
{
public:
    explicit SettingsFileDefaults(const QString &filePath);

    // Whether the suite's file can be written (its folder exists or could be made).
    bool isWritable() const;
    QString filePath() const;

    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;
    QStringList keys() const override;
    void clear() override;
    void eraseAndSeal() override;

    // The folder of the user's suites: the XDG config folder named after the bundle id.
    static QString suiteFolder();

private:
    std::unique_ptr<QSettings> m_settings;
    bool m_sealed = false;
};
