/*
 * Builds a fixed, repeatable catalogue in an AppModelFixture by crossing word lists, so that
 * benchmarks search the same names on every run. The constructor fills the store first and reloads
 * the model's caches last, after which the model, the host and the project list are ready for use.
 * The typed lines draw on the same words as the records, so changing a word list also changes what
 * the lines can match. The lists are inline constants shared by the including files and are set up
 * before a catalogue built from main needs them.
 */
#pragma once

// 500 projects (with clients and codes) and 5,000 tasks for the quick-entry benchmarks, with lines
// typed in the project and the task stage.
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "RecordingQuickEntryHost.h"
#include "TimeZoneGuard.h"
#include "model/StoredClient.h"
#include "model/StoredFavorite.h"

namespace bench {

// 25 areas times 20 kinds give the 500 projects, and the ten tasks below give each project its
// share of the 5,000. Adding one area adds 20 projects and 200 tasks.
inline const QStringList areas{
    "Website",   "Mobile",         "Data",   "Cloud",  "Internal", "Analytics", "Support",   "Customer", "Billing",
    "Security",  "Marketing",      "Sales",  "Search", "Payments", "Identity",  "Reporting", "Content",  "Partner",
    "Developer", "Infrastructure", "Design", "Growth", "Platform", "Commerce",  "Onboarding"};
inline const QStringList kinds{"Redesign", "App",         "Migration",  "Tools",    "Pipeline",  "Dashboard", "Portal",
                               "Platform", "Integration", "Audit",      "Refresh",  "Launch",    "Rewrite",   "API",
                               "Service",  "Upgrade",     "Automation", "Research", "Prototype", "Review"};
inline const QStringList clients{"Acme Corp",         "Globex", "Initech", "Umbrella", "Hooli", "Stark Industries",
                                 "Wayne Enterprises", "Wonka",  "Tyrell",  "Cyberdyne"};
inline const QStringList tasks{"Design",   "Development", "Code review", "Meeting",       "QA",
                               "Planning", "Research",    "Support",     "Documentation", "Deployment"};

// Lines of the project stage: project, client and code words with times and notes.
inline const QStringList projectLines{"website redesign 9-10 // kickoff",
                                      "mobile app 9:30+45",
                                      "acme data 14:00-15:30 // sync with the team",
                                      "cloud migration now+2h",
                                      "wr0 design 9am to 5pm",
                                      "internal tools",
                                      "globex platform 10-now",
                                      "data pipeline 8.15-12 // ingestion bugs",
                                      "support portal 1300",
                                      "analytics dashboard 9-99"};
// Lines of the task stage, typed after a project was chosen.
inline const QStringList taskLines{"design 9-10 // mockups",
                                   "code review 14:30",
                                   "meeting 10-11 // weekly sync",
                                   "qa now+90",
                                   "planning 9to5",
                                   "research // competitors",
                                   "support 8-9:15",
                                   "documentation 16:00-17:30 // api docs",
                                   "deployment now-",
                                   "dev 9:30+45 // login bug"};

// The zone and the clock are declared ahead of the fixture, so both are in place when its records
// are made.
struct Catalogue {
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 17), Qt::UTC)};
    AppModelFixture f;
    RecordingQuickEntryHost host;
    // In order of creation, so front() is "Website Redesign", the project made at index 0.
    std::vector<std::shared_ptr<StoredProject>> projects;

    Catalogue()
    {
        std::vector<std::shared_ptr<StoredClient>> owners;
        for (const QString &name : clients) {
            owners.push_back(StoredClient::init(name, std::nullopt, QUuid::createUuid()));
            f.context().insert(owners.back());
        }
        // The remainder picks the area and the quotient the kind, so each pair comes up once. For
        // i = 27 that is area 2 and kind 1, "Data App", with code "DA27" and client 7, "Wonka".
        for (int i = 0; i < areas.size() * kinds.size(); ++i) {
            const QString &area = areas.at(i % areas.size());
            const QString &kind = kinds.at(i / areas.size());
            // Codes are not unique. Index 0, "Website Redesign", and index 300, "Website Rewrite",
            // both get "WR0", so a typed code can stand for several projects.
            const QString code = area.left(1) + kind.left(1) + QString::number(i % 100);
            auto project = StoredProject::init(QUuid::createUuid(), area + u' ' + kind, code,
                                               owners.at(size_t(i) % owners.size()), true, QStringLiteral("3366CC"));
            f.context().insert(project);
            projects.push_back(project);
            for (const QString &task : tasks) {
                auto record = f.task(task, project);
                // Indexes 0, 50 and so on up to 450 pass, which makes ten favorites, each on the
                // project's "Design" task.
                if (i % 50 == 0 && task == tasks.first())
                    f.context().insert(StoredFavorite::init(QUuid::createUuid(), record));
                // Twenty projects pass, with one entry per task, so 200 entries in all. Because 25
                // is also the number of areas, they are all "Website" projects. The entries lie
                // one to seven days back: index 0 gives one day, index 25 gives 25 % 7 + 1 = 5.
                if (i % 25 == 0)
                    f.entry(AppClock::now().addDays(-(i % 7) - 1), 3600, project, record);
            }
        }
        // The records bypassed the model, so its project and favorite caches are reloaded, and
        // that has to follow the commit.
        f.commit();
        f.model.caches().reloadProjects();
        f.model.caches().reloadFavorites();
    }
};

} // namespace bench
