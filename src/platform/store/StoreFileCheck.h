#pragma once

#include <QString>
#include <optional>

class WriteAheadLogScan;

// A store file and its write-ahead log as a crash or a failing disk left them, checked before the
// engine reads them, for damage the engine itself would read past without a word.
namespace StoreFileCheck {

// Why the store at `storePath`, its log read as `log`, is damaged; none when the engine would read
// it whole or tell of the damage itself.
std::optional<QString> damage(const QString &storePath, const WriteAheadLogScan &log);

} // namespace StoreFileCheck
