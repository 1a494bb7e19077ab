/*
 * Shows undated requests at once through a Notify call and keeps dated ones in a list mirrored to
 * a JSON file, with one timer set for the earliest date. When the timer fires, the due requests
 * leave the list and the file, the timer is set for the rest, and then each due request is shown
 * and reported. Whatever changes the list must set the timer again afterwards. Showing and
 * delivering wait for the server, and the object may be destroyed meanwhile, so both check a
 * guarded pointer before they use members again.
 */
#include "DesktopNotificationCenter.h"

#include "AtomicFile.h"
#include "DBusCall.h"
#include "FileAccessError.h"
#include "NotificationError.h"

#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <algorithm>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

QString describe(const QDBusMessage &reply)
{
    const QDBusError error(reply);
    return error.name() + QStringLiteral(": ") + error.message();
}

} // namespace

DesktopNotificationCenter::DesktopNotificationCenter(QDBusConnection bus, Options options, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_options(std::move(options))
{
    m_scheduled = readScheduled();
    // Connected after the stored requests are read and before the timer is set, so the first
    // firing finds both a filled list and a receiver.
    connect(&m_deliveryTimer, &WallClockTimer::fired, this, [this] { deliverDue(); });
    armDelivery();
}

QCoro::Task<NotificationCenter::Authorization> DesktopNotificationCenter::authorizationStatus()
{
    // The call serves as a probe: its reply's contents are ignored, and an error reply, a timeout
    // included, means denied.
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetServerInformation"));
    const QDBusMessage reply = co_await callDBus(m_bus, call, m_options.timeoutMs);
    co_return reply.type() == QDBusMessage::ReplyMessage ? Authorization::authorized : Authorization::denied;
}

QCoro::Task<bool> DesktopNotificationCenter::requestAuthorization()
{
    co_return co_await authorizationStatus() == Authorization::authorized;
}

QCoro::Task<> DesktopNotificationCenter::add(NotificationRequest request)
{
    if (!request.date) {
        co_await show(std::move(request));
        co_return;
    }
    // The change is made on a copy, which becomes the member only once the file is written, so a
    // throw from storeScheduled leaves the list and the timer as they were. Dropping the same
    // identifier first keeps one pending request for it: adding it again replaces the earlier date
    // and text.
    QList<NotificationRequest> scheduled = m_scheduled;
    scheduled.removeIf([&](const NotificationRequest &pending) { return pending.identifier == request.identifier; });
    scheduled.append(request);
    storeScheduled(scheduled);
    armDelivery();
}

QCoro::Task<QList<NotificationRequest>> DesktopNotificationCenter::pendingRequests()
{
    // A copy: QCoro moves from a non-const lvalue handed to co_return.
    co_return std::as_const(m_scheduled);
}

void DesktopNotificationCenter::removePendingRequests(const QStringList &identifiers)
{
    QList<NotificationRequest> kept = m_scheduled;
    kept.removeIf([&](const NotificationRequest &pending) { return identifiers.contains(pending.identifier); });
    // Nothing matched, so the file is not rewritten. This also lets a removal pass when there is
    // no file path, where storeScheduled would throw.
    if (kept.size() == m_scheduled.size())
        return;
    storeScheduled(kept);
    armDelivery();
}

QCoro::Task<> DesktopNotificationCenter::show(NotificationRequest request)
{
    const QPointer<DesktopNotificationCenter> self(this);
    QVariantMap hints{{QStringLiteral("desktop-entry"), m_options.desktopEntry}};
    if (!request.playsSound)
        hints.insert(QStringLiteral("suppress-sound"), true);
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // The id of what this identifier last showed makes the server replace it; 0 asks for a new
    // notification. The empty list offers no actions, and -1 leaves the expiry time to the server.
    call << m_options.applicationName << m_shownIDs.value(request.identifier, 0) << m_options.iconName << request.title
         << request.body << QStringList() << hints << qint32(-1);
    const QDBusMessage reply = co_await callDBus(m_bus, call, m_options.timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw NotificationError(describe(reply));
    if (self)
        m_shownIDs.insert(request.identifier, reply.arguments().value(0).toUInt());
}

QCoro::Task<> DesktopNotificationCenter::deliverDue()
{
    const QPointer<DesktopNotificationCenter> self(this);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<NotificationRequest> due;
    QList<NotificationRequest> later;
    // One reading of the clock splits the list, so each request lands in exactly one half; a date
    // equal to now is due.
    for (const NotificationRequest &request : std::as_const(m_scheduled))
        (*request.date <= now ? due : later).append(request);
    if (due.isEmpty()) {
        armDelivery();
        co_return;
    }
    try {
        // The due requests leave the file before they are shown, so a process that ends in between
        // does not show them again at its next start.
        storeScheduled(later);
    } catch (const AppError &error) {
        // Shown once here all the same; the next start may show it again.
        qWarning("Delivered notifications could not be removed from the file: %s", qPrintable(error.logDescription()));
        // storeScheduled threw before it changed the list, which still holds the due requests;
        // left there, they would be picked up and shown again at the next firing.
        m_scheduled = later;
    }
    // Set before the first wait, so a request that comes due while a slow server is answering does
    // not have to wait for this loop.
    armDelivery();
    for (const NotificationRequest &request : std::as_const(due)) {
        // A failure is logged and the loop goes on to the next request; the failed one has already
        // left the list and is not tried again.
        try {
            co_await show(request);
        } catch (const AppError &error) {
            qWarning("Showing scheduled notification %s failed: %s", qPrintable(request.identifier),
                     qPrintable(error.logDescription()));
        }
        if (!self)
            co_return;
        emit scheduledRequestDelivered(request.identifier);
    }
}

QList<NotificationRequest> DesktopNotificationCenter::readScheduled() const
{
    QFile file(m_options.scheduledFile);
    if (m_options.scheduledFile.isEmpty() || !file.exists())
        return {};
    QJsonParseError parseError{};
    const QJsonDocument document =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &parseError) : QJsonDocument();
    // A file that cannot be opened, invalid JSON and valid JSON that is not an array all end here,
    // since each leaves a document without an array.
    if (!document.isArray()) {
        qWarning("Scheduled notifications file %s cannot be read; it counts as empty",
                 qPrintable(m_options.scheduledFile));
        return {};
    }
    QList<NotificationRequest> requests;
    for (const QJsonValue &item : document.array()) {
        if (const auto request = NotificationRequest::fromJson(item))
            requests.append(*request);
        else
            qWarning("Skipped a damaged entry of %s", qPrintable(m_options.scheduledFile));
    }
    return requests;
}

void DesktopNotificationCenter::storeScheduled(const QList<NotificationRequest> &requests)
{
    if (m_options.scheduledFile.isEmpty())
        throw FileAccessError(QString(), QStringLiteral("No data folder to keep scheduled notifications in"));
    QJsonArray array;
    for (const NotificationRequest &request : requests)
        array.append(request.toJson());
    QDir().mkpath(QFileInfo(m_options.scheduledFile).absolutePath());
    writeFileAtomically(m_options.scheduledFile, QJsonDocument(array).toJson(QJsonDocument::Compact));
    m_scheduled = requests;
}

void DesktopNotificationCenter::armDelivery()
{
    // An empty list yields cend(), which stops the timer below instead of dereferencing a date
    // that does not exist.
    const auto earliest = std::min_element(m_scheduled.cbegin(), m_scheduled.cend(),
                                           [](const auto &a, const auto &b) { return *a.date < *b.date; });
    if (earliest == m_scheduled.cend())
        m_deliveryTimer.stop();
    else
        m_deliveryTimer.fireAt(*earliest->date);
}
