#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

class Defaults;

// The note, kept in the application's defaults, of work the user added on a profile's stand-in store
// that went without their word: what the next launch tells. While the stand-in holds such work it is
// kept as at risk, so that whatever ends the session (a crash, a kill, a power loss) leaves it behind.
class StandInWorkNote
{
public:
    // How the session that lost it ended: work held at risk goes in a crash (or a kill, a power
    // loss) unless the end came through the system (a session end, a termination signal).
    enum class End { crash, system };

    struct Piece {
        QUuid profileID;
        QString profileName;
        // What went, as the user reads it ("1 entry and 1 project").
        QString work;
        End end = End::crash;
        bool operator==(const Piece &) const = default;
    };

    explicit StandInWorkNote(Defaults &defaults);

    // The work now at risk on the open stand-in, or none; written only when it changed.
    void holdAtRisk(const std::optional<Piece> &piece);
    // At launch: what the last session left at risk went with it.
    void foldAtRisk();
    // What went, oldest first; a note that cannot be read is dropped.
    QList<Piece> lost();
    // The notice telling `told` was closed: those pieces are forgotten, any noted since stay.
    void forgetTold(const QList<Piece> &told);
    // The profile's data is gone (erased, deleted, replaced): nothing of it is left to tell.
    void forgetProfile(const QUuid &profileID);

    // The records, each marked as it read then, the user last agreed to lose by ending this session
    // from the open stand-in; none to withdraw it. A record added or changed since was never named:
    // deleting one and adding another leaves every count as it was. Held for this session only.
    void holdAgreed(const QSet<QString> &records);
    QSet<QString> agreed() const;

    // As kept on disk: each piece's id, name, work and end in turn. None when the fields are no such list.
    static QStringList encoded(const QList<Piece> &pieces);
    static std::optional<QList<Piece>> decoded(const QStringList &fields);

private:
    void writeLost(const QList<Piece> &pieces);

    Defaults &m_defaults;
};
