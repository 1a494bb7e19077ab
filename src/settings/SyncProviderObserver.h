#pragma once

#include <QObject>
#include <QPointer>

class SyncModel;
class SyncProvider;

// Tells the sync screens when anything they read of the sync model or its active provider may
// have changed: a provider swap, the model's status, or the provider's own values. The provider is
// never kept beyond the next swap; screens read it afresh from the model.
class SyncProviderObserver : public QObject
{
    Q_OBJECT

public:
    explicit SyncProviderObserver(SyncModel &sync, QObject *parent = nullptr);

signals:
    void changed();

private:
    void follow();

    SyncModel &m_sync;
    QPointer<SyncProvider> m_followed;
};
