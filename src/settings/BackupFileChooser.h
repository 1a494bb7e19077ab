#pragma once

#include <QString>
#include <functional>
#include <optional>

// Asks the user for the file of a manual export or restore. The answer comes later, once the
// dialog closes (it is window-modal, never a nested loop); none when the user cancelled.
class BackupFileChooser
{
public:
    using Answer = std::function<void(const std::optional<QString> &path)>;

    virtual ~BackupFileChooser() = default;
    // A JSON file to write, proposed under `suggestedName`.
    virtual void chooseExportFile(const QString &suggestedName, Answer answer) = 0;
    // A backup to read: plain JSON or gzip, looked for first in `startFolder`.
    virtual void chooseRestoreFile(const QString &startFolder, Answer answer) = 0;

protected:
    BackupFileChooser() = default;
    BackupFileChooser(const BackupFileChooser &) = default;
    BackupFileChooser &operator=(const BackupFileChooser &) = default;
};
