#pragma once

#include <QList>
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
    struct Piece {
        QUuid profileID;
        QString profileName;
        // What went, as the user reads it ("1 entry and 1 project").
        QString work;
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

    // As kept on disk: each piece's id, name and work in turn. None when the fields are no such list.
    static QStringList encoded(const QList<Piece> &pieces);
    static std::optional<QList<Piece>> decoded(const QStringList &fields);

private:
    void writeLost(const QList<Piece> &pieces);

    Defaults &m_defaults;
};
