#pragma once

#include <QObject>

class QNetworkAccessManager;

// The application's network access manager, made when the first request asks for it: making one
// loads Qt's network access backends, which a launch that sends nothing (a local profile, no update
// check due) does without. The manager is a child of the session. Main thread.
class NetworkSession : public QObject
{
public:
    using QObject::QObject;

    QNetworkAccessManager *manager();

private:
    QNetworkAccessManager *m_manager = nullptr;
};
