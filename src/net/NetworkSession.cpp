/*
 * Later calls return the same manager, so requests share its connections.
 */
#include "NetworkSession.h"

#include <QNetworkAccessManager>

QNetworkAccessManager *NetworkSession::manager()
{
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    return m_manager;
}
