#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// "bundle-info.json" at the top of a release archive's folder: which application and version the
// folder holds. Only the release archive carries it, so a folder without one (a distribution
// package, a build tree) is never replaced.
struct InstalledBundle {
    static inline const QString fileName = QStringLiteral("bundle-info.json");

    QString identifier;
    QString shortVersion;
    QString build;

    QByteArray encoded() const;
    static std::optional<InstalledBundle> read(const QString &folder);
};

namespace InstallFolder {

// The folder the application runs from: the parent of the folder holding the executable.
QString ofExecutable(const QString &executablePath);
// Carries "bundle-info.json", and the user may write it and its parent (the swap renames it).
bool isReplaceable(const QString &folder);

} // namespace InstallFolder
