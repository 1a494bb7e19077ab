/*
 * Chooses the suite that settings are read from and written to, and turns JSON values into bytes
 * and back. Both accessors try an override first, then a process-wide suite built on first use.
 * Overrides are borrowed pointers: the caller keeps the suites alive until it resets them.
 */
#include "AppDefaults.h"

#include "LaunchSwitches.h"
#include "Log.h"
#include "platform/MemoryDefaults.h"
#include "platform/SettingsFileDefaults.h"
#include "time/JsonDate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

namespace {

constexpr auto ephemeralSuiteName = "com.marovane.tick-well.ephemeral";

Defaults *appOverride = nullptr;
Defaults *standardOverride = nullptr;

std::unique_ptr<Defaults> makeStandardSuite()
{
    if (isRunningUnitTests())
        return std::make_unique<MemoryDefaults>();
    return std::make_unique<SettingsFileDefaults>(SettingsFileDefaults::userSettingsFile(), Log::io());
}

std::unique_ptr<Defaults> makeAppSuite()
{
    if (!usesInMemoryAPI())
        return nullptr; // the standard suite
    if (isRunningUnitTests())
        return std::make_unique<MemoryDefaults>();
    return makeEphemeralDefaults(SettingsFileDefaults::suiteFolder());
}

Defaults &processStandardDefaults()
{
    // Built once, on the first call, so the choice between file and memory is fixed from then on.
    static const std::unique_ptr<Defaults> suite = makeStandardSuite();
    return *suite;
}

Defaults &processAppDefaults()
{
    static const std::unique_ptr<Defaults> suite = makeAppSuite();
    // Outside in-memory mode both accessors give the same object, so a key written through one is
    // seen and overwritten through the other.
    return suite ? *suite : processStandardDefaults();
}

} // namespace

std::unique_ptr<Defaults> makeEphemeralDefaults(const QString &folder)
{
    auto suite = std::make_unique<SettingsFileDefaults>(
        folder + QLatin1Char('/') + QLatin1String(ephemeralSuiteName) + QStringLiteral(".json"), Log::io());
    if (!suite->isWritable())
        return std::make_unique<MemoryDefaults>();
    // The file name is fixed, so values from an earlier run may still be in it and would carry
    // over into this one.
    suite->clear();
    return suite;
}

Defaults &appDefaults()
{
    return appOverride ? *appOverride : processAppDefaults();
}

Defaults &standardDefaults()
{
    return standardOverride ? *standardOverride : processStandardDefaults();
}

void setDefaultsOverride(Defaults *app, Defaults *standard)
{
    appOverride = app;
    standardOverride = standard;
}

QByteArray jsonBytes(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A scalar: write it inside an array and keep what stands between the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For 5 the array text is "[5]" and "5" is kept. This relies on the compact format, which adds
    // no line breaks or indentation around the element.
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<QJsonValue> jsonValueFromBytes(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError) {
        if (document.isObject())
            return QJsonValue(document.object());
        return QJsonValue(document.array());
    }
    // A bare scalar such as 5 parses once wrapped as "[5]". The size test turns away what only the
    // brackets made valid: empty bytes give no element, and "1,2" gives two.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        return std::nullopt;
    return wrapped.array().first();
}

QJsonValue JsonCoding<QDateTime>::encode(const QDateTime &value)
{
    return jsonFromDate(value);
}

std::optional<QDateTime> JsonCoding<QDateTime>::decode(const QJsonValue &json)
{
    return dateFromJson(json);
}
