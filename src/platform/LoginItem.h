#pragma once

#include <QString>

// Opening the application at login, as an XDG autostart entry: "<autostart folder>/<name>.desktop".
// The entry counts as on while the file exists and neither hides itself ("Hidden=true") nor is
// switched off ("X-GNOME-Autostart-enabled=false"), so a file the desktop's settings changed is read
// as they left it.
class LoginItem
{
public:
    struct Entry {
        // The desktop file's name without ".desktop".
        QString fileName;
        QString displayName;
        QString iconName;
        // The absolute path of the executable to start.
        QString executable;
    };

    LoginItem(QString autostartFolder, Entry entry);

    // "$XDG_CONFIG_HOME/autostart", or its default under the home folder.
    static QString defaultAutostartFolder();

    bool isEnabled() const;
    // Writes the entry all at once, or removes it. Throws FileAccessError.
    void setEnabled(bool enabled);

    QString filePath() const;
    // The file's contents for `entry`.
    static QByteArray desktopEntry(const Entry &entry);
    // The executable as the Exec key needs it: quoted, with the characters the format reserves
    // escaped, so a path with a space, a quote, "$" or a backslash still starts exactly that file.
    static QString execValue(const QString &executable);

private:
    QString m_folder;
    Entry m_entry;
};
