#include "SettingsFileDefaults.h"

#include "BundleInfoConstants.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <cmath>
#include <optional>

namespace {

// Every change is synced at once (flush). QSettings' own deferred sync, a turn of the event loop
// later, would read a file changed on disk behind the suite's back, and take one it cannot read for
// no values at all: it is left out.
class DeferredSyncBlocker final : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::UpdateRequest; }
};

// JSON values: bool, integer and text are plain; a real is {"real": x}, data {"data": base64}, a list
// an array and a map {"object": {…}}, their elements encoded the same way.
QJsonValue encode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QJsonValue::Null;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return QJsonObject{{QStringLiteral("real"), value.toDouble()}};
    case QMetaType::QByteArray:
        return QJsonObject{{QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(value.toStringList());
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &item : value.toList())
            array.append(encode(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QJsonObject object;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), encode(it.value()));
        return QJsonObject{{QStringLiteral("object"), object}};
    }
    default:
        return value.toString();
    }
}

// An invalid QVariant for null and for objects of no known form.
QVariant decode(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return qlonglong(d);
        return d;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue &item : value.toArray())
            list.append(decode(item));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        if (object.contains(QStringLiteral("real")))
            return object.value(QStringLiteral("real")).toDouble();
        if (object.contains(QStringLiteral("data")))
            return QByteArray::fromBase64(object.value(QStringLiteral("data")).toString().toLatin1());
        if (object.contains(QStringLiteral("object"))) {
            const QJsonObject fields = object.value(QStringLiteral("object")).toObject();
            QVariantMap map;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                map.insert(it.key(), decode(it.value()));
            return map;
        }
        return {};
    }
    default:
        return {};
    }
}

// The settings object of a file's bytes; none when they are not one.
std::optional<QJsonObject> settingsObject(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    if (bytes.trimmed().isEmpty())
        return true;
    const auto parsed = settingsObject(bytes);
    if (!parsed)
        return false;
    const QJsonObject &object = *parsed;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QVariant value = decode(it.value());
        if (value.isValid())
            map.insert(it.key(), value);
    }
    return true;
}

bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), encode(it.value()));
    return device.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0;
}

QSettings::Format jsonFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson, Qt::CaseSensitive);
    return format;
}

} // namespace

SettingsFileDefaults::FileStamp SettingsFileDefaults::FileStamp::of(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? FileStamp{info.size(), info.lastModified()} : FileStamp{};
}

SettingsFileDefaults::FileContent SettingsFileDefaults::contentOf(const QString &path)
{
    QFile file(path);
    if (file.size() > maximumFileSize)
        return FileContent::oversized;
    // A file that cannot be opened is left to QSettings, which reports it as an access error.
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? FileContent::values : FileContent::nothing;
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        return FileContent::nothing;
    return settingsObject(bytes) ? FileContent::values : FileContent::damaged;
}

SettingsFileDefaults::SettingsFileDefaults(const QString &filePath, const QLoggingCategory &log)
    : m_filePath(filePath), m_log(log)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    switch (contentOf(m_filePath)) {
    case FileContent::damaged:
        m_setAside = setFileAside(DefaultsFileSetAside::Reason::damaged);
        break;
    case FileContent::oversized:
        m_setAside = setFileAside(DefaultsFileSetAside::Reason::oversized);
        break;
    case FileContent::nothing:
    case FileContent::values:
        break;
    }
    open();
    m_stamp = FileStamp::of(m_filePath);
}

void SettingsFileDefaults::open()
{
    m_settings = std::make_unique<QSettings>(m_filePath, jsonFormat());
    m_settings->setFallbacksEnabled(false);
    m_settings->installEventFilter(new DeferredSyncBlocker(m_settings.get()));
}

DefaultsFileSetAside SettingsFileDefaults::setFileAside(DefaultsFileSetAside::Reason reason)
{
    // Kept for the user, out of the way of the next write.
    QString copy = m_filePath + QStringLiteral(".damaged");
    QFile::remove(copy);
    bool kept = QFile::rename(m_filePath, copy);
    if (!kept && QFile::copy(m_filePath, copy)) {
        kept = true;
        QFile::remove(m_filePath);
    }
    if (!kept)
        copy.clear();
    const QString problem = reason == DefaultsFileSetAside::Reason::damaged
                                ? QStringLiteral("is damaged")
                                : QStringLiteral("is larger than %1 bytes").arg(maximumFileSize);
    qCCritical(m_log).noquote() << QStringLiteral("Settings file %1 %2; it was set aside and %3")
                                       .arg(m_filePath, problem,
                                            kept ? QStringLiteral("kept as %1").arg(copy)
                                                 : QStringLiteral("no copy could be kept"));
    return DefaultsFileSetAside{reason, m_filePath, copy};
}

QVariantMap SettingsFileDefaults::heldValues() const
{
    QVariantMap values;
    for (const QString &key : m_settings->allKeys())
        values.insert(key, m_settings->value(key));
    return values;
}

void SettingsFileDefaults::reopen(const QVariantMap &values)
{
    open();
    for (const QString &key : m_settings->allKeys()) {
        if (!values.contains(key))
            m_settings->remove(key);
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (m_settings->value(it.key()) != it.value())
            m_settings->setValue(it.key(), it.value());
    }
}

bool SettingsFileDefaults::flush()
{
    // Everything the suite holds, this change included. QSettings merges a file changed on disk into
    // what it holds, but takes one it cannot read, a blank or a missing one for no values at all and
    // then writes back only this change: such a file is replaced by what the suite holds, and one
    // that held anything is kept beside it first.
    const QVariantMap held = heldValues();
    std::optional<DefaultsFileSetAside> setAside;
    // QSettings also keeps its first error for good: each write is judged on a fresh object holding
    // the same values, which also writes again what an earlier failure left unwritten.
    bool rewrite = m_settings->status() != QSettings::NoError;
    if (FileStamp::of(m_filePath) != m_stamp) {
        switch (contentOf(m_filePath)) {
        case FileContent::damaged:
            setAside = setFileAside(DefaultsFileSetAside::Reason::damaged);
            break;
        case FileContent::oversized:
            setAside = setFileAside(DefaultsFileSetAside::Reason::oversized);
            break;
        case FileContent::nothing:
            if (!held.isEmpty())
                qCWarning(m_log).noquote()
                    << QStringLiteral("Settings file %1 was emptied or removed; it is written again").arg(m_filePath);
            rewrite = true;
            break;
        case FileContent::values:
            break;
        }
    }
    if (rewrite || setAside)
        reopen(held);
    m_settings->sync();
    if (m_settings->status() == QSettings::FormatError) {
        // Damaged between the look above and the sync, which then wrote only this change.
        reopen(held);
        m_settings->sync();
    }
    m_stamp = FileStamp::of(m_filePath);
    if (setAside && m_onFileSetAside)
        m_onFileSetAside(*setAside);
    if (m_settings->status() == QSettings::NoError)
        return true;
    qCCritical(m_log).noquote() << "Settings file" << m_filePath << "could not be written"
                                << (m_settings->status() == QSettings::AccessError ? "(access error)"
                                                                                   : "(format error)");
    return false;
}

bool SettingsFileDefaults::isWritable() const
{
    return m_settings->isWritable() && QFileInfo(QFileInfo(m_filePath).absolutePath()).isWritable();
}

QVariant SettingsFileDefaults::value(const QString &key) const
{
    return m_settings->value(key);
}

bool SettingsFileDefaults::setValue(const QString &key, const QVariant &value)
{
    // A sealed suite drops changes on purpose: nothing is left to save.
    if (m_sealed)
        return true;
    // A value the file already holds in the same form is not written again: every launch stores
    // some, and each write syncs the disk.
    if (m_settings->status() == QSettings::NoError && m_settings->contains(key)
        && encode(m_settings->value(key)) == encode(value))
        return true;
    m_settings->setValue(key, value);
    return flush();
}

bool SettingsFileDefaults::remove(const QString &key)
{
    if (m_sealed)
        return true;
    m_settings->remove(key);
    return flush();
}

QStringList SettingsFileDefaults::keys() const
{
    return m_settings->allKeys();
}

bool SettingsFileDefaults::clear()
{
    if (m_sealed)
        return true;
    m_settings->clear();
    return flush();
}

bool SettingsFileDefaults::eraseAndSeal()
{
    // Written empty first, so the QSettings object holds no change it could write back later.
    clear();
    m_sealed = true;
    if (!QFile::exists(m_filePath) || QFile::remove(m_filePath)) {
        // The folder goes with its last file; one that holds anything else (the updater's) stays.
        QDir().rmdir(QFileInfo(m_filePath).absolutePath());
        return true;
    }
    qCCritical(m_log).noquote() << "Settings file" << m_filePath << "could not be removed";
    return false;
}

QString SettingsFileDefaults::suiteFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
           + QLatin1String(BundleConstants::identifier);
}

QString SettingsFileDefaults::userSettingsFile()
{
    return suiteFolder() + QStringLiteral("/settings.json");
}
