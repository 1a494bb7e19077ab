#include "SettingsFileDefaults.h"

#include "BundleInfoConstants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <cmath>

namespace {

// JSON values: bool, integer and text are plain; a real is {"real": x}, data {"data": base64},
// a list of texts an array.
QJsonValue encode(const QVariant &value)
{
    switch (value.typeId()) {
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
    case QMetaType::QVariantList:
        return QJsonArray::fromStringList(value.toStringList());
    default:
        return value.toString();
    }
}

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
        QStringList list;
        for (const QJsonValue &item : value.toArray())
            list.append(item.toString());
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        if (object.contains(QStringLiteral("real")))
            return object.value(QStringLiteral("real")).toDouble();
        if (object.contains(QStringLiteral("data")))
            return QByteArray::fromBase64(object.value(QStringLiteral("data")).toString().toLatin1());
        return {};
    }
    default:
        return {};
    }
}

bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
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

SettingsFileDefaults::SettingsFileDefaults(const QString &filePath)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    m_settings = std::make_unique<QSettings>(filePath, jsonFormat());
    m_settings->setFallbacksEnabled(false);
    if (m_settings->status() == QSettings::FormatError) {
        // The next write would replace the damaged file: keep a copy for the user first.
        const QString copy = filePath + QStringLiteral(".damaged");
        QFile::remove(copy);
        QFile::copy(filePath, copy);
        qWarning("Settings file %s is damaged; it reads as empty and a copy was kept as %s", qPrintable(filePath),
                 qPrintable(copy));
    }
}

bool SettingsFileDefaults::isWritable() const
{
    return m_settings->isWritable() && QFileInfo(QFileInfo(m_settings->fileName()).absolutePath()).isWritable();
}

QString SettingsFileDefaults::filePath() const
{
    return m_settings->fileName();
}

QVariant SettingsFileDefaults::value(const QString &key) const
{
    return m_settings->value(key);
}

void SettingsFileDefaults::setValue(const QString &key, const QVariant &value)
{
    if (!m_sealed)
        m_settings->setValue(key, value);
}

void SettingsFileDefaults::remove(const QString &key)
{
    if (!m_sealed)
        m_settings->remove(key);
}

QStringList SettingsFileDefaults::keys() const
{
    return m_settings->allKeys();
}

void SettingsFileDefaults::clear()
{
    if (m_sealed)
        return;
    m_settings->clear();
    m_settings->sync();
}

void SettingsFileDefaults::eraseAndSeal()
{
    clear();
    m_sealed = true;
    QFile::remove(m_settings->fileName());
}

QString SettingsFileDefaults::suiteFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
           + QLatin1String(BundleConstants::identifier);
}
