#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The names a release archive lists. It must hold one top folder and nothing that could land
// outside the folder it is unpacked into.
namespace ArchiveEntries {

// The one top folder, or none when a name is empty or absolute, holds a backslash or a ".."
// segment, or the names have more than one top entry.
std::optional<QString> topFolder(const QStringList &names);

} // namespace ArchiveEntries
