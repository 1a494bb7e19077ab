#pragma once

#include "settings/BackupFileChooser.h"

#include <QStringList>

// Answers every question with `answer` at once and records what was proposed.
struct StubFileChooser final : BackupFileChooser {
    std::optional<QString> answer;
    QStringList suggestedNames;
    int restoreQuestions = 0;
    QStringList restoreFolders;

    void chooseExportFile(const QString &suggestedName, Answer reply) override
    {
        suggestedNames << suggestedName;
        reply(answer);
    }
    void chooseRestoreFile(const QString &startFolder, Answer reply) override
    {
        ++restoreQuestions;
        restoreFolders << startFolder;
        reply(answer);
    }
};
