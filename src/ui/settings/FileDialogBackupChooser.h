#pragma once

#include "settings/BackupFileChooser.h"

#include <QPointer>

class QWidget;

// The manual backup's files through the desktop's file dialogs, window-modal over `parent`
// (opened with `open()`, so no nested event loop runs while they are up).
class FileDialogBackupChooser final : public BackupFileChooser
{
public:
    explicit FileDialogBackupChooser(QWidget *parent) : m_parent(parent) {}

    void chooseExportFile(const QString &suggestedName, Answer answer) override;
    void chooseRestoreFile(const QString &startFolder, Answer answer) override;

private:
    QPointer<QWidget> m_parent;
};
