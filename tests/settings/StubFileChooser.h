#pragma once

#include "settings/BackupFileChooser.h"

#include <QStringList>

// Answers every question with `answer` at once and records what was proposed.
struct StubFileChooser final : BackupFileChooser {
    std::optional<QString> answer;
    QStringList suggestedNames;
    int restoreQuestions = 0;

    void chooseExportFile(const QString &suggestedName, Answer reply) override
    {
        suggestedNames << suggestedName;
        reply(answer);
    }
    void chooseRestoreFile(Answer reply) override
    {
        ++restoreQuestions;
        reply(answer);
    }
};
