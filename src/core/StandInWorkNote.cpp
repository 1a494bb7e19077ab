/*
 * Keeps string lists under three defaults keys: work at risk, work lost and records agreed to
 * lose. holdAtRisk keeps one piece while a session runs, foldAtRisk appends what is left of it to
 * the lost list, and forgetTold and forgetProfile take pieces out again. The object caches none of
 * this, so the defaults are the only state. foldAtRisk must run before the session's first
 * holdAtRisk, which would overwrite the earlier piece.
 */
#include "StandInWorkNote.h"

#include "platform/Defaults.h"
#include "text/UuidText.h"

namespace {

// Both hold a profile's id, its name, what went and how the session ended, for each piece in turn.
const QString lostKey = QStringLiteral("standInWorkLostAtLastEnd");
const QString atRiskKey = QStringLiteral("standInWorkAtRisk");
const QString agreedKey = QStringLiteral("standInWorkAgreedToLose");
constexpr qsizetype fieldsPerPiece = 4;
const QString crashEnd = QStringLiteral("crash");
const QString systemEnd = QStringLiteral("system");

std::optional<QList<StandInWorkNote::Piece>> decodedPieces(const QStringList &fields, qsizetype perPiece)
{
    // An empty list passes and gives no pieces, which differs from the nullopt of a malformed one.
    if (fields.size() % perPiece != 0)
        return std::nullopt;
    QList<StandInWorkNote::Piece> pieces;
    for (qsizetype i = 0; i < fields.size(); i += perPiece) {
        const QUuid id(fields.at(i));
        const QString end = perPiece == fieldsPerPiece ? fields.at(i + 3) : systemEnd;
        // Text that is no UUID gives a null id. One bad piece rejects the whole list, as the
        // fields may be out of step.
        if (id.isNull() || (end != crashEnd && end != systemEnd))
            return std::nullopt;
        pieces.append({id, fields.at(i + 1), fields.at(i + 2),
                       end == systemEnd ? StandInWorkNote::End::system : StandInWorkNote::End::crash});
    }
    return pieces;
}

} // namespace

StandInWorkNote::StandInWorkNote(Defaults &defaults) : m_defaults(defaults) {}

void StandInWorkNote::holdAtRisk(const std::optional<Piece> &piece)
{
    if (!piece) {
        if (m_defaults.contains(atRiskKey))
            m_defaults.remove(atRiskKey);
        return;
    }
    const QStringList fields = encoded({*piece});
    // All four fields are compared, so a new profile name or end is written even when the work
    // reads the same.
    if (m_defaults.stringListValue(atRiskKey) != fields)
        m_defaults.setValue(atRiskKey, fields);
}

void StandInWorkNote::foldAtRisk()
{
    // An agreement holds for one session, so the previous one's is withdrawn even when nothing was
    // at risk.
    holdAgreed({});
    if (!m_defaults.contains(atRiskKey))
        return;
    const auto atRisk = decoded(m_defaults.stringListValue(atRiskKey).value_or(QStringList{}));
    // Appending keeps the oldest first. The at-risk key goes only afterwards, so a stop in between
    // leaves the piece in both lists rather than in neither.
    if (atRisk)
        writeLost(lost() + *atRisk);
    m_defaults.remove(atRiskKey);
}

QList<StandInWorkNote::Piece> StandInWorkNote::lost()
{
    if (!m_defaults.contains(lostKey))
        return {};
    const auto pieces = decoded(m_defaults.stringListValue(lostKey).value_or(QStringList{}));
    if (!pieces)
        m_defaults.remove(lostKey);
    return pieces.value_or(QList<Piece>{});
}

void StandInWorkNote::forgetTold(const QList<Piece> &told)
{
    QList<Piece> left = lost();
    // Takes out one equal piece for each one told: of two identical losses with one told, the
    // other stays.
    for (const Piece &piece : told)
        left.removeOne(piece);
    writeLost(left);
}

void StandInWorkNote::forgetProfile(const QUuid &profileID)
{
    QList<Piece> left = lost();
    left.removeIf([&profileID](const Piece &piece) { return piece.profileID == profileID; });
    writeLost(left);
    const auto atRisk = decoded(m_defaults.stringListValue(atRiskKey).value_or(QStringList{}));
    // Looking at the first piece is enough, because holdAtRisk writes just one.
    if (atRisk && !atRisk->isEmpty() && atRisk->constFirst().profileID == profileID)
        m_defaults.remove(atRiskKey);
}

void StandInWorkNote::holdAgreed(const QSet<QString> &records)
{
    if (records.isEmpty()) {
        if (m_defaults.contains(agreedKey))
            m_defaults.remove(agreedKey);
        return;
    }
    // A QSet has no fixed order, so equal sets may be stored differently; `agreed` reads them back
    // into a set, where order does not count.
    m_defaults.setValue(agreedKey, QStringList(records.cbegin(), records.cend()));
}

QSet<QString> StandInWorkNote::agreed() const
{
    const QStringList records = m_defaults.stringListValue(agreedKey).value_or(QStringList{});
    return QSet<QString>(records.cbegin(), records.cend());
}

QStringList StandInWorkNote::encoded(const QList<Piece> &pieces)
{
    QStringList fields;
    for (const Piece &piece : pieces)
        fields << uuidUpper(piece.profileID) << piece.profileName << piece.work
               << (piece.end == End::system ? systemEnd : crashEnd);
    return fields;
}

std::optional<QList<StandInWorkNote::Piece>> StandInWorkNote::decoded(const QStringList &fields)
{
    // Four fields are tried first. Twelve fields fit both layouts, but in a list of four older
    // pieces the fourth field is an id, not an end, so this reading fails and the three-field one
    // is used.
    if (auto pieces = decodedPieces(fields, fieldsPerPiece))
        return pieces;
    // Notes written before the end was kept hold three fields a piece; that build told every loss as
    // a system end.
    return decodedPieces(fields, fieldsPerPiece - 1);
}

void StandInWorkNote::writeLost(const QList<Piece> &pieces)
{
    if (pieces.isEmpty()) {
        if (m_defaults.contains(lostKey))
            m_defaults.remove(lostKey);
        return;
    }
    const QStringList fields = encoded(pieces);
    if (m_defaults.stringListValue(lostKey) != fields)
        m_defaults.setValue(lostKey, fields);
}
