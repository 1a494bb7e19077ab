/*
 * Switches starting at login on and off through one .desktop file in the autostart folder:
 * enabling writes the whole file anew, disabling deletes it. The state is read from the file each
 * time and not cached, so a change made by another program shows at the next call.
 */
#include "LoginItem.h"

#include "AtomicFile.h"
#include "FileAccessError.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

LoginItem::LoginItem(QString autostartFolder, Entry entry)
    : m_folder(std::move(autostartFolder)), m_entry(std::move(entry))
{
}

QString LoginItem::defaultAutostartFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString LoginItem::filePath() const
{
    return m_folder + QLatin1Char('/') + m_entry.fileName + QStringLiteral(".desktop");
}

bool LoginItem::isEnabled() const
{
    QFile file(filePath());
    // A missing file and one that cannot be read both count as disabled.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream lines(&file);
    bool inMainGroup = false;
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Keys count only inside the main group, so "Hidden=true" under another heading does
            // not disable the entry.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        // Everything after the first '=' is the value, later '=' signs included; trimming both
        // parts lets "Hidden = true" match as well.
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if ((key == QLatin1String("Hidden") && value == QLatin1String("true"))
            || (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false")))
            return false;
    }
    return true;
}

void LoginItem::setEnabled(bool enabled)
{
    const QString path = filePath();
    if (!enabled) {
        QFile file(path);
        // A file that is already gone is the wanted state, so disabling twice succeeds.
        if (file.exists() && !file.remove())
            throw FileAccessError(path, file.errorString());
        return;
    }
    // A line break would end the Exec line and turn the rest of the path into a line of its own.
    // The check comes before the folder is made, so a refusal changes nothing on disk.
    if (m_entry.executable.contains(QLatin1Char('\n')) || m_entry.executable.contains(QLatin1Char('\r')))
        throw FileAccessError(m_entry.executable,
                              QStringLiteral("A path with a line break cannot be started at login"));
    if (!QDir().mkpath(m_folder))
        throw FileAccessError(m_folder, QStringLiteral("The folder cannot be created"));
    writeFileAtomically(path, desktopEntry(m_entry));
}

QByteArray LoginItem::desktopEntry(const Entry &entry)
{
    QString text;
    QTextStream out(&text);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << entry.displayName << '\n'
        << "Exec=" << execValue(entry.executable) << '\n'
        << "Icon=" << entry.iconName << '\n'
        << "X-GNOME-Autostart-enabled=true\n";
    out.flush();
    return text.toUtf8();
}

QString LoginItem::execValue(const QString &executable)
{
    // Inside a quoted argument, '"', '`', '$' and '\' take a backslash; '%' is doubled (field codes).
    QString quoted;
    // Two escapings follow each other, this one for the quoted argument and the one below for the
    // string value, so backslashes added here are doubled there. A '$' becomes \$ and then \\$, a
    // single backslash ends up as four, and "50%" becomes "50%%".
    for (const QChar c : executable) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    // The Exec value is a string value too, whose own escaping doubles every backslash.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // The outer quotes are added last, so neither escaping touches them, and they keep a path with
    // spaces in one argument.
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
