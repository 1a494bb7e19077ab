#pragma once

#include <QString>
#include <optional>

// A release's version: the dotted text (two or three numbers), an optional build number and an
// optional lower-case suffix ("1.4.1-beta,60"). Ordered by the version text first (numbers compare
// by value); the build only decides between equal texts, an absent build counting as 0.
class AppVersion
{
public:
    // A build text that is no 64-bit decimal integer leaves the build absent.
    AppVersion(QString version, const std::optional<QString> &build = std::nullopt,
               std::optional<QString> suffix = std::nullopt);

    // The first version in `text` ("v1.4.0_57", "1.4.0,57", "1.4"); none without one.
    static std::optional<AppVersion> parse(const QString &text);

    const QString &version() const { return m_version; }
    std::optional<qint64> build() const { return m_build; }
    const std::optional<QString> &suffix() const { return m_suffix; }
    // "v{version}_{build}", 0 for an absent build: how the log names a version.
    QString logText() const;

    friend bool operator<(const AppVersion &a, const AppVersion &b);
    // Equal texts and equal builds, an absent build equalling only an absent one.
    friend bool operator==(const AppVersion &a, const AppVersion &b);
    friend bool operator>(const AppVersion &a, const AppVersion &b) { return b < a; }
    friend bool operator<=(const AppVersion &a, const AppVersion &b) { return !(b < a); }
    friend bool operator>=(const AppVersion &a, const AppVersion &b) { return !(a < b); }

private:
    QString m_version;
    std::optional<qint64> m_build;
    std::optional<QString> m_suffix;
};
