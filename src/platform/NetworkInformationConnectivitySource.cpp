/*
 * Translates Qt's reachability into the three states of ConnectivitySource and reports them by
 * signal. start() loads a backend, subscribes to its changes and then publishes the current value,
 * so a listener connected before start() hears the first state too.
 */
#include "NetworkInformationConnectivitySource.h"

#include <QNetworkInformation>

namespace {

ConnectivitySource::Reachability reachabilityOf(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Online:
        return ConnectivitySource::Reachability::online;
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
        return ConnectivitySource::Reachability::offline;
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return ConnectivitySource::Reachability::unknown;
}

} // namespace

void NetworkInformationConnectivitySource::start()
{
    // A second run would connect the lambda again and report each change twice.
    if (m_started)
        return;
    // Set before the backend is tried, so a failed load is not repeated by a later call.
    m_started = true;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        qInfo("Connectivity: no network information backend; the network is never reported offline");
        return;
    }
    QNetworkInformation *information = QNetworkInformation::instance();
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) { apply(reachabilityOf(reachability)); });
    apply(reachabilityOf(information->reachability()));
}

void NetworkInformationConnectivitySource::apply(Reachability reachability)
{
    // Stored before the signal, so a listener that calls reachability() reads the new value. The
    // signal is sent even for an equal value: a move from Local to Site reports offline twice.
    m_reachability = reachability;
    emit reachabilityChanged(reachability);
}

// The meta-objects of the source and its interface compiled here, so a program that watches
// connectivity links no other moc output of this library.
#include "moc_ConnectivitySource.cpp"
#include "moc_NetworkInformationConnectivitySource.cpp"
