#pragma once

#include <QString>
#include <optional>

// Damage found in a store file while it was open, noted beside it as "<store>-damage" holding why.
// Until the note goes, every open of the file refuses it as damaged: what the engine would read of
// it next time (a write-ahead log cut to a whole frame reads as a shorter, sound store) may lack
// commits the user saw saved. Whoever settles the damage (a restore, clearing the profile, deleting
// it) moves the note aside or deletes it with the file.
namespace StoreDamageNote {

// The note's name beside `storePath`, as a suffix of it.
QString suffix();
// Why the store at `storePath` was noted damaged; none without a note.
std::optional<QString> read(const QString &storePath);
// Writes the note so that it survives a power loss once this returns. Throws FileAccessError.
void write(const QString &storePath, const QString &description);

} // namespace StoreDamageNote
