/*
 * Builds the files of an existing user on disk: first a store with one entry, then a settings
 * file, and last the damage to that settings file. Store and settings are written through the
 * application's own classes, each closed at the end of its block before the raw bytes are handled.
 * The store itself stays whole in every variant.
 */
#pragma once

#include "TemporaryXdgTree.h"
#include "model/StoreRegistry.h"
#include "model/StoredEntry.h"
#include "model/TevraSchema.h"
#include "platform/SettingsFileDefaults.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "prefs/AppDefaults.h"
#include "prefs/Log.h"
#include "text/UuidText.h"

#include <QDir>
#include <QFile>
#include <QMetaType>
#include <QRandomGenerator>

// Someone who tracked time before: one profile whose store holds one entry of 10 March 2026, and a
// settings file that lists the profile and marks it onboarded, then damaged the way files get
// damaged (or left whole).
namespace EarlierUser {

// wrongTypes and oversized are made by the values put into the settings; truncated and randomBytes
// are made on the finished file's bytes.
enum class Damage { none, truncated, randomBytes, wrongTypes, oversized };

inline const QUuid profileID{QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8")};
inline const QUuid entryID{QStringLiteral("6BA7B811-9DAD-11D1-80B4-00C04FD430C8")};

inline QString storePath(const TemporaryXdgTree &tree)
{
    return tree.storesFolder() + QLatin1Char('/') + uuidUpper(profileID) + QStringLiteral(".store");
}

// Writes the store and the damaged settings file; returns the settings file's bytes.
inline QByteArray write(const TemporaryXdgTree &tree, Damage damage)
{
    QDir().mkpath(tree.storesFolder());
    {
        StoreContainer store(tevraSchemaV3(), storePath(tree));
        store.mainContext().insert(StoredEntry::init(entryID, QStringLiteral("2026-03-10"),
                                                     QDateTime(QDate(2026, 3, 10), QTime(7, 0), Qt::UTC),
                                                     QDateTime(QDate(2026, 3, 10), QTime(7, 30), Qt::UTC),
                                                     QStringLiteral("Quarterly report")));
        store.mainContext().save();
    }
    {
        SettingsFileDefaults settings(tree.settingsFile(), Log::io());
        // A plain string stands where the registry's JSON bytes belong, and a number where the
        // list of profile IDs belongs; hasOnboarded is not written at all.
        if (damage == Damage::wrongTypes) {
            settings.setValue(QStringLiteral("storeRegistry"), QStringLiteral("Work"));
            settings.setValue(QStringLiteral("onboardedProfileIDs"), 5);
        } else {
            const StoreRegistry registry{{StoreProfile{profileID, QStringLiteral("Work"), SyncProviderKind::local,
                                                       QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC),
                                                       std::nullopt}},
                                         profileID};
            settings.setValue(QStringLiteral("storeRegistry"), jsonBytes(registry.toJson()));
            settings.setValue(QStringLiteral("onboardedProfileIDs"), QStringList{uuidUpper(profileID)});
            settings.setValue(QStringLiteral("hasOnboarded"), true);
        }
        // The text alone has maximumFileSize characters, and its key and the other settings come
        // on top, so the file grows past that figure.
        if (damage == Damage::oversized)
            settings.setValue(QStringLiteral("notes"), QString(SettingsFileDefaults::maximumFileSize, u'x'));
    }
    QFile file(tree.settingsFile());
    if (!file.open(QIODevice::ReadWrite))
        return {};
    QByteArray bytes = file.readAll();
    // Integer division rounds down: 301 bytes leave the first 150, so the content breaks off
    // midway.
    if (damage == Damage::truncated)
        bytes.truncate(bytes.size() / 2);
    if (damage == Damage::randomBytes) {
        // The fixed seed yields the same 4096 bytes, each from 0 to 255, on every run, whatever
        // the file's earlier length.
        QRandomGenerator random(77);
        bytes.resize(4096);
        for (char &byte : bytes)
            byte = char(random.bounded(256));
    }
    // Emptied before writing, or a shorter new content would leave the old tail behind it.
    file.resize(0);
    file.seek(0);
    file.write(bytes);
    return bytes;
}

} // namespace EarlierUser

// Must stand outside the namespace; it lets the enum travel in a QVariant, as in a test's data
// column.
Q_DECLARE_METATYPE(EarlierUser::Damage)
