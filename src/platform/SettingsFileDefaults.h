#pragma once

#include "Defaults.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QSettings>
#include <functional>
#include <memory>

// A suite kept in a JSON settings file through QSettings (file locking, atomic rewrite). The JSON
// form keeps each value's type, which an INI file would lose. Every change is written before it
// returns; a write that fails is logged in the given category and reported by the change's result.
// A file that does not parse, or one larger than `maximumFileSize`, is set aside as "<file>.damaged":
// when the suite opens it, the suite starts empty; when a change finds it so (changed behind the
// suite's back), the suite keeps what it holds and writes all of it in the file's place.
class SettingsFileDefaults final : public Defaults
{
public:
    // Settings take a few kilobytes. A file far larger is none of ours, and QSettings would read it
    // whole at every start and write it whole at every change.
    static constexpr qint64 maximumFileSize = 1024 * 1024;

    SettingsFileDefaults(const QString &filePath, const QLoggingCategory &log);

    // Whether the suite's file can be written (its folder exists or could be made).
    bool isWritable() const;
    QString filePath() const { return m_filePath; }

    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    bool remove(const QString &key) override;
    QStringList keys() const override;
    bool clear() override;
    bool eraseAndSeal() override;
    std::optional<DefaultsFileSetAside> setAside() const override { return m_setAside; }
    void setOnFileSetAside(std::function<void(const DefaultsFileSetAside &)> handler) override
    {
        m_onFileSetAside = std::move(handler);
    }

    // The folder of the user's suites: the XDG config folder named after the bundle id.
    static QString suiteFolder();
    // The user's settings file in it.
    static QString userSettingsFile();

private:
    // The file as last read or written, to tell a change made behind the suite's back.
    struct FileStamp {
        qint64 size = -1; // no file
        QDateTime modified;
        bool operator==(const FileStamp &) const = default;
        static FileStamp of(const QString &path);
    };
    enum class FileContent { nothing, values, damaged, oversized };
    static FileContent contentOf(const QString &path);

    void open();
    DefaultsFileSetAside setFileAside(DefaultsFileSetAside::Reason reason);
    QVariantMap heldValues() const;
    // A fresh QSettings over the file, holding `values`.
    void reopen(const QVariantMap &values);
    bool flush();

    QString m_filePath;
    const QLoggingCategory &m_log;
    std::unique_ptr<QSettings> m_settings;
    FileStamp m_stamp;
    bool m_sealed = false;
    std::optional<DefaultsFileSetAside> m_setAside;
    std::function<void(const DefaultsFileSetAside &)> m_onFileSetAside;
};
