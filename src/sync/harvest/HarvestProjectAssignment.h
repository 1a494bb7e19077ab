/*
 * Holds a decoded project assignment as plain values. The nested types compare member by member,
 * so two assignments are equal only when every part matches, including the order of their tasks.
 */
#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// One project the user may book time on, with its client and tasks.
struct HarvestProjectAssignment {
    struct Client {
        qint64 id = 0;
        QString name;
        bool operator==(const Client &) const = default;
    };
    struct Project {
        qint64 id = 0;
        QString name;
        std::optional<QString> code;
        bool operator==(const Project &) const = default;
    };
    struct Task {
        qint64 id = 0;
        QString name;
        bool operator==(const Task &) const = default;
    };
    struct TaskAssignment {
        // Separate from the assignment's own flag: a task can be inactive while the project is
        // active.
        bool isActive = false;
        Task task;
        bool operator==(const TaskAssignment &) const = default;
    };

    bool isActive = false;
    Client client;
    Project project;
    QList<TaskAssignment> taskAssignments;

    static HarvestProjectAssignment fromJson(const QJsonValue &value);
    bool operator==(const HarvestProjectAssignment &) const = default;
};
