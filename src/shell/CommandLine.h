#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// What the command line asks before anything of the application starts: the usage, the version, or
// a launch. `--help` and `--version` are answered by the starting process alone: nothing runs,
// nothing is written and nothing reaches a running instance. For a launch, `unknown` names each
// argument that is neither an option the application reads nor a link of one of its URL schemes;
// the launch goes on without them.
struct CommandLine {
    enum class Action { launch, help, version };

    // The name the usage and the warnings give the program.
    static inline const QString command = QStringLiteral("tickwell");

    Action action = Action::launch;
    QStringList unknown;

    // `arguments` without the program; `schemes` in lower case.
    static CommandLine read(const QStringList &arguments, const QSet<QString> &schemes);

    // The text `--help` prints: the usage line and one line per option.
    static QString usage();
    // The text `--version` prints: the name and the version.
    static QString version();
    // The one line on standard error for an argument the launch ignores.
    static QString unknownWarning(const QString &argument);
};
