/*
 * Adds the paths that exist to one QFileSystemWatcher and ties its file and directory signals to
 * the same handler; the paths still watched are read back from it.
 */
#include "QuoteFileWatcher.h"

#include <QFileInfo>

QuoteFileWatcher::QuoteFileWatcher(const QStringList &paths, std::function<void()> handler, QObject *parent)
    : QObject(parent)
{
    for (const QString &path : paths) {
        if (QFileInfo::exists(path))
            m_watcher.addPath(path);
    }
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, handler);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, handler);
}

QStringList QuoteFileWatcher::watchedPaths() const
{
    return m_watcher.files() + m_watcher.directories();
}
