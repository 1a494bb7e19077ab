#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

class AppModel;
class SyncModel;

// The own-server connection that Finish starts: it outlives the flow and holds none of it. After
// the connect it stops unless that profile is still active with the own-server connection pending;
// it then keeps the local data only when the user started fresh and the server allows it. Every
// other pending case is left to the settings window's confirmation, which asks before anything is
// replaced.
struct OnboardingConnection {
    QPointer<AppModel> app;
    QPointer<SyncModel> sync;
    QUuid profileID;
    QUrl address;
    // Trimmed.
    QString token;
    bool tevraHasData = true;
};

QCoro::Task<> connectAfterOnboarding(OnboardingConnection connection);
