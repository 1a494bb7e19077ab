#pragma once

#include "AppModelFixture.h"
#include "FixedClock.h"
#include "model/StoredClient.h"
#include "platform/store/StoreContainer.h"
#include "projects/CatalogueAccess.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlQuery>
#include <QTest>

// Pins the default locale to en_US for the guard's lifetime.
class LocaleGuard
{
public:
    explicit LocaleGuard(const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates))
    {
        QLocale::setDefault(locale);
    }
    ~LocaleGuard() { QLocale::setDefault(previous); }
    LocaleGuard(const LocaleGuard &) = delete;
    LocaleGuard &operator=(const LocaleGuard &) = delete;

private:
    QLocale previous;
};

// A model on an in-memory store at a fixed clock, en_US, with the fake provider (every part
// read-write until a test says otherwise) and the access the projects window reads.
struct CatalogueScene {
    CatalogueScene() { f.model.caches().reloadClients(); }

    std::shared_ptr<StoredClient> client(const QString &name, const std::optional<QString> &code = std::nullopt)
    {
        auto record = StoredClient::init(name, code, QUuid::createUuid());
        f.context().insert(record);
        return record;
    }
    std::shared_ptr<StoredProject> project(const QString &name, const std::shared_ptr<StoredClient> &owner = nullptr,
                                           const std::optional<QString> &code = std::nullopt)
    {
        auto record = f.project(name);
        record->setClient(owner);
        record->setCode(code);
        return record;
    }
    // Saves straight through the context and reloads the caches, as a sync pull would.
    void commit()
    {
        f.commit();
        f.model.reloadCaches();
        settle();
    }
    void setAccess(ProfileFeature feature, FeatureAccess value)
    {
        f.provider().capabilitiesValue.setAccess(feature, value);
        emit f.provider().stateChanged();
    }
    // Makes every later read of the record type's table fail.
    void breakTable(const QString &table)
    {
        QSqlQuery query(f.context().container().database());
        QVERIFY(query.exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%1Gone\"").arg(table)));
    }
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }
    static QDateTime at(int day, int hour, int minute = 0)
    {
        return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::UTC);
    }

    LocaleGuard locale;
    FixedClock clock{QDateTime(QDate(2025, 3, 12), QTime(14, 0), Qt::UTC)};
    AppModelFixture f;
    CatalogueAccess access{f.model, nullptr};
};
