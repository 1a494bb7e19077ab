#pragma once

#include "AppModelFixture.h"
#include "FixedClock.h"
#include "RecordingStandInLeave.h"
#include "TemporaryHome.h"
#include "model/StoreRegistry.h"
#include "text/UuidText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <functional>

// A model whose active profile, "Broken", runs on its stand-in store: its file holds bytes that are
// no database, or what `writeBroken` writes at the path. A second profile, "Good", opens. The
// question before the stand-in's work is lost is answered by `leave`.
struct StandInScene {
    static StoreProfile profile(const QString &name, const QDateTime &created)
    {
        return StoreProfile{QUuid::createUuid(), name, SyncProviderKind::local, created, std::nullopt};
    }

    explicit StandInScene(const QDateTime &now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC),
                          const std::function<void(const QString &path, const QUuid &profileID)> &writeBroken = {})
        : clock(now), broken(profile(QStringLiteral("Broken"), now)), good(profile(QStringLiteral("Good"), now))
    {
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Store failed to open")));
        fixture.emplace(
            [this, &writeBroken] {
                QDir().mkpath(home.storesFolder());
                if (writeBroken) {
                    writeBroken(storePath(broken), broken.id);
                } else {
                    QFile file(storePath(broken));
                    if (file.open(QIODevice::WriteOnly))
                        file.write(QByteArray(8192, '\x5a'));
                    file.close();
                }
                StoreRegistry{{broken, good}, broken.id}.write();
                return home.makeStore();
            },
            AppModel::Options{LaunchEnvironment{}});
        model().adoptStoreOpenError();
        AppModelServices services = model().services();
        services.standInLeave = &leave;
        model().setServices(services);
    }

    AppModel &model() { return fixture->model; }
    QString storePath(const StoreProfile &of) const
    {
        return home.storesFolder() + QLatin1Char('/') + uuidUpper(of.id) + QStringLiteral(".store");
    }

    FixedClock clock;
    TemporaryHome home;
    StoreProfile broken;
    StoreProfile good;
    RecordingStandInLeave leave;
    std::optional<AppModelFixture> fixture;
};
