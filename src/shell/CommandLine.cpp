/*
 * Sorts the starting arguments into help, version or launch, and builds the texts printed for
 * them. read() only classifies and prints nothing. The options accepted and the options listed by
 * usage() both come from launchOptions() plus the few flags named here, so an option added to that
 * list is recognised and documented together.
 */
#include "CommandLine.h"

#include "InstanceRequest.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "prefs/LaunchSwitches.h"

#include <algorithm>

namespace {

const QString helpFlag = QStringLiteral("--help");
const QString shortHelpFlag = QStringLiteral("-h");
const QString versionFlag = QStringLiteral("--version");

// A link's scheme decides: a malformed link of our scheme is the instance channel's to refuse (and
// never echoed here, since it may carry a token).
bool isOwnLink(const QString &argument, const QSet<QString> &schemes)
{
    // Requiring a position above 0 refuses both a missing colon (-1) and an empty scheme (0). The
    // scheme is lowered to match the set, so "ABC:x" is looked up as "abc".
    const qsizetype colon = argument.indexOf(QLatin1Char(':'));
    return colon > 0 && schemes.contains(argument.left(colon).toLower());
}

bool isKnownOption(const QString &argument)
{
    // Whole arguments are compared, so a known flag with "=value" attached does not match it.
    if (argument == InstanceRequest::quickEntryFlag)
        return true;
    const QList<LaunchOption> &options = launchOptions();
    return std::any_of(options.cbegin(), options.cend(),
                       [&argument](const LaunchOption &option) { return option.flag == argument; });
}

struct UsageLine {
    QString names;
    QString description;
    // The environment variable that turns the switch on too, as a line of its own.
    QString variable;
};

} // namespace

CommandLine CommandLine::read(const QStringList &arguments, const QSet<QString> &schemes)
{
    CommandLine line;
    // Help wins over version wherever the two stand, and both return before unknown arguments are
    // collected.
    if (arguments.contains(helpFlag) || arguments.contains(shortHelpFlag)) {
        line.action = Action::help;
        return line;
    }
    if (arguments.contains(versionFlag)) {
        line.action = Action::version;
        return line;
    }
    for (const QString &argument : arguments) {
        // Unknown arguments keep their order, and one given twice is listed twice.
        if (!isKnownOption(argument) && !isOwnLink(argument, schemes))
            line.unknown << argument;
    }
    return line;
}

QString CommandLine::usage()
{
    // Long options line up after the room a short one takes ("-h, ").
    const QString longOnly(4, QLatin1Char(' '));
    QList<UsageLine> lines{
        {shortHelpFlag + QStringLiteral(", ") + helpFlag, localizedText(QStringLiteral("launch.option.help")), {}},
        {longOnly + versionFlag, localizedText(QStringLiteral("launch.option.version")), {}},
        {longOnly + InstanceRequest::quickEntryFlag, localizedText(QStringLiteral("launch.option.quick_entry")), {}},
    };
    for (const LaunchOption &option : launchOptions()) {
        lines.append({longOnly + option.flag, localizedText(option.helpKey),
                      option.variable.isEmpty()
                          ? QString()
                          : localizedText(QStringLiteral("launch.help.variable"), {option.variable})});
    }
    // The widest name must be known before a line is written. With only "-h, --help" (10) and "
    // --version" (13) the width would be 13, and descriptions would start after 2 + 13 + 2 = 17
    // characters.
    qsizetype width = 0;
    for (const UsageLine &line : lines)
        width = std::max(width, line.names.size());
    const QString indent(2, QLatin1Char(' '));
    QString text = localizedText(QStringLiteral("launch.help.usage"), {command}) + QLatin1Char('\n');
    text += localizedText(QStringLiteral("launch.help.summary"), {appDisplayName()}) + QStringLiteral("\n\n");
    text += localizedText(QStringLiteral("launch.help.options")) + QLatin1Char('\n');
    for (const UsageLine &line : lines) {
        text += indent + line.names.leftJustified(width + 2) + line.description + QLatin1Char('\n');
        // The padding equals the name column, so the variable stands right under the description.
        if (!line.variable.isEmpty())
            text += indent + QString(width + 2, QLatin1Char(' ')) + line.variable + QLatin1Char('\n');
    }
    return text;
}

QString CommandLine::version()
{
    return appDisplayName() + QLatin1Char(' ') + appVersionDescription() + QLatin1Char('\n');
}

QString CommandLine::unknownWarning(const QString &argument)
{
    return localizedText(QStringLiteral("launch.unknown_option"), {command, argument}) + QLatin1Char('\n');
}
