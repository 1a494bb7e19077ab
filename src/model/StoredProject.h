#pragma once

#include "HasTimestamps.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QColor>
#include <QString>
#include <QUuid>
#include <optional>

class StoredClient;
class StoredEntry;
class StoredTask;

// A project of the catalogue. Deleting it deletes its tasks (and their favourites) and leaves its
// entries without a project.
class StoredProject final : public Record, public HasTimestamps
{
public:
    explicit StoredProject(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredProject> init(const QUuid &id, const QString &name, const std::optional<QString> &code,
                                               const std::shared_ptr<StoredClient> &client, bool isActive,
                                               const std::optional<QString> &colorHex);

    QUuid id() const { return m_id; }
    QString name() const { return m_name; }
    void setName(const QString &name) { assign(m_name, name); }
    std::optional<QString> code() const { return m_code; }
    void setCode(const std::optional<QString> &code) { assign(m_code, code); }
    bool isActive() const { return m_isActive; }
    void setIsActive(bool active) { assign(m_isActive, active); }
    std::optional<QString> colorHex() const { return m_colorHex; }
    void setColorHex(const std::optional<QString> &hex) { assign(m_colorHex, hex); }
    QDateTime createdAt() const override { return m_createdAt; }
    void setCreatedAt(const QDateTime &instant) override { assign(m_createdAt, instant); }
    QDateTime updatedAt() const override { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &instant) override { assign(m_updatedAt, instant); }
    std::shared_ptr<StoredClient> client() const { return m_client; }
    void setClient(const std::shared_ptr<StoredClient> &client);

    std::vector<std::shared_ptr<StoredTask>> tasks() const;
    std::vector<std::shared_ptr<StoredEntry>> entries() const;

    // The colour of a project created from its name alone: six upper-case hex digits, no "#".
    static QString defaultColorHex(const QString &name);
    // The project's own colour; none when it has none or the text is malformed.
    std::optional<QColor> displayColor() const;

private:
    StoredProject() = default;

    QUuid m_id;
    QString m_name;
    std::optional<QString> m_code;
    bool m_isActive = true;
    std::optional<QString> m_colorHex;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    std::shared_ptr<StoredClient> m_client;
};
