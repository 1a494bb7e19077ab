#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <functional>

// Watches a set of locations and calls the handler on every change to any of them. Locations that do not
// exist are skipped quietly; destroying the watcher stops it.
class QuoteFileWatcher : public QObject
{
    Q_OBJECT

public:
    QuoteFileWatcher(const QStringList &paths, std::function<void()> handler, QObject *parent = nullptr);

    QStringList watchedPaths() const;

private:
    QFileSystemWatcher m_watcher;
};
