/*
 * Declares the client record: its own fields sit in members, while its projects are reached
 * through a store relation. New clients come from init, and later changes go through setters that
 * call assign.
 */
#pragma once

#include "HasTimestamps.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QString>
#include <QUuid>
#include <optional>

// A forward declaration is enough here, as only shared pointers to the type appear.
class StoredProject;

// The top of the catalogue: a client owns projects.
class StoredClient final : public Record, public HasTimestamps
{
public:
    // Sets no id and no stamps: the fields keep their defaults until they are filled.
    explicit StoredClient(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredClient> init(const QString &name, const std::optional<QString> &code, const QUuid &id);

    // Has no matching setter, so code holding a client cannot change its id.
    QUuid id() const { return m_id; }
    QString name() const { return m_name; }
    void setName(const QString &name) { assign(m_name, name); }
    std::optional<QString> code() const { return m_code; }
    void setCode(const std::optional<QString> &code) { assign(m_code, code); }
    QDateTime createdAt() const override { return m_createdAt; }
    void setCreatedAt(const QDateTime &instant) override { assign(m_createdAt, instant); }
    QDateTime updatedAt() const override { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &instant) override { assign(m_updatedAt, instant); }

    // Deleting the client leaves these projects without a client.
    std::vector<std::shared_ptr<StoredProject>> projects() const;

private:
    // Private, so that other code creates a client through init, which fills in the id and both
    // stamps.
    StoredClient() = default;

    QUuid m_id;
    QString m_name;
    std::optional<QString> m_code;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
};
