/*
 * Writes and reads the two-member JSON note that carries a download address and its digest.
 * encoded() puts the line together by hand, which fixes spacing and member order, and leaves only
 * the escaping to Qt.
 */
#include "ReleaseManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray jsonString(const QString &value)
{
    // QJsonDocument takes only an array or object on top, so the string is wrapped as ["a"] and
    // the two brackets are cut off again.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

QByteArray ReleaseManifest::encoded() const
{
    return "{ \"url\": " + jsonString(url) + ", \"sha256\": " + jsonString(sha256) + " }";
}

std::optional<ReleaseManifest> ReleaseManifest::decode(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue url = object.value(QLatin1String("url"));
    const QJsonValue sha256 = object.value(QLatin1String("sha256"));
    // Only the types are tested; SelfUpdater judges the contents.
    if (!url.isString() || !sha256.isString())
        return std::nullopt;
    return ReleaseManifest{url.toString(), sha256.toString()};
}
