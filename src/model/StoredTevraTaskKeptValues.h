#pragma once

#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// What a task deleted here only with its project had of the user's own, for the task to come back
// with should its deletion give way (another client moved it onto another project): a rename the
// server may not hold, and the favourite the deletion took. Kept beside the task's deletion note,
// under the key of the task's bookkeeping row; removed with it and with the store's sync bookkeeping.
class StoredTevraTaskKeptValues final : public Record
{
public:
    explicit StoredTevraTaskKeptValues(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredTevraTaskKeptValues> init(const QUuid &connectionID, const QUuid &taskID);

    // The task's bookkeeping row id.
    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }

    // The name the user gave the task, not known to be on the server: none when the task carried
    // no rename of its own.
    std::optional<QString> editedName() const { return m_editedName; }
    // The name that rename started from, as the server held it; none when not known.
    std::optional<QString> editBaseName() const { return m_editBaseName; }
    // The rename went out without an answer (the server may hold it), rather than not at all.
    bool editSent() const { return m_editSent; }
    void setEdit(const std::optional<QString> &name, const std::optional<QString> &baseName, bool sent);

    // The task's favourite, if it was one: its id and when it was made.
    QUuid favoriteID() const { return m_favoriteID; }
    std::optional<QDateTime> favoriteCreatedAt() const { return m_favoriteCreatedAt; }
    void setFavorite(const QUuid &id, const std::optional<QDateTime> &createdAt);

private:
    StoredTevraTaskKeptValues() = default;

    QString m_id;
    QUuid m_connectionID;
    std::optional<QString> m_editedName;
    std::optional<QString> m_editBaseName;
    bool m_editSent = false;
    QUuid m_favoriteID;
    std::optional<QDateTime> m_favoriteCreatedAt;
};
