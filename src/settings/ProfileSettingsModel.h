#pragma once

#include "model/StoreProfile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

class AppModel;

// The profiles tab's state and actions: one row per registered profile in registry order, the
// creation field, rename mode (one row at a time) and the profile whose deletion is asked for.
// Every change goes through the model; rows follow its profile signals. Main thread only;
// `changed` after every change.
class ProfileSettingsModel : public QObject
{
    Q_OBJECT

public:
    struct Row {
        StoreProfile profile;
        bool isActive = false;
        bool isBeingDeleted = false;
        bool isRenaming = false;
        // The menu's Delete: never the active profile, never the only one.
        bool canDelete = false;

        bool switchEnabled() const { return !isActive && !isBeingDeleted; }
        bool menuEnabled() const { return !isBeingDeleted; }
        QString switchIdentifier() const { return QStringLiteral("profile.switch"); }
        QString menuIdentifier() const { return QStringLiteral("profile.menu.") + profile.name; }
        QString deleteIdentifier() const { return QStringLiteral("profile.delete.") + profile.name; }
    };

    explicit ProfileSettingsModel(AppModel &model, QObject *parent = nullptr);

    QList<Row> rows() const;

    const QString &newName() const { return m_newName; }
    void setNewName(const QString &name);
    // The text holds more than spaces and tabs.
    bool canCreate() const;
    // Creates a profile of the trimmed name (names need not be unique), empties the field and has
    // the model switch to it; nothing for a blank name.
    void create();

    const std::optional<QUuid> &renamingID() const { return m_renamingID; }
    const QString &renameText() const { return m_renameText; }
    void setRenameText(const QString &text);
    // Moves rename mode to the profile with its current name in the field.
    void startRename(const QUuid &id);
    // Renames to the trimmed text unless it is blank, then leaves rename mode.
    void commitRename();
    // Leaves rename mode keeping the old name.
    void cancelRename();

    void switchTo(const QUuid &id);

    const std::optional<StoreProfile> &pendingDeletion() const { return m_pendingDeletion; }
    void requestDeletion(const QUuid &id);
    void deletionDismissed();

signals:
    void changed();
    // Rename mode began on a row; its field should take the focus.
    void renameStarted(const QUuid &id);

private:
    const StoreProfile *profile(const QUuid &id) const;

    AppModel &m_model;
    QString m_newName;
    std::optional<QUuid> m_renamingID;
    QString m_renameText;
    std::optional<StoreProfile> m_pendingDeletion;
};
