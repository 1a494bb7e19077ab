/*
 * Builds the kinds of edit target and derives the id that identity rests on. Each factory fills
 * only its own kind's fields and leaves the others at their defaults. Equality compares ids alone,
 * so a restarting target equals another whatever draft it holds.
 */
#include "EditTarget.h"

#include "model/StoredEntry.h"
#include "text/UuidText.h"
#include "time/JsonDate.h"

#include <QLocale>
#include <QtNumeric>

namespace {

// A double's shortest round-trip text, with ".0" on whole numbers ("794188800.0", "794188800.5").
QString doubleText(double value)
{
    // The 'f' format never gives an exponent, so a finite text without a point is a whole number.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (qIsFinite(value) && !text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

EditTarget EditTarget::existing(std::shared_ptr<StoredEntry> entry)
{
    EditTarget target(Kind::existing);
    target.m_entry = std::move(entry);
    return target;
}

EditTarget EditTarget::prefilled(const QDateTime &start, const QDateTime &end)
{
    EditTarget target(Kind::prefilled);
    target.m_start = start;
    target.m_end = end;
    return target;
}

EditTarget EditTarget::restarting(const TaskRestartDraft &draft)
{
    EditTarget target(Kind::restarting);
    target.m_draft = draft;
    return target;
}

EditTarget EditTarget::newEntry()
{
    return EditTarget(Kind::new_);
}

QString EditTarget::id() const
{
    switch (m_kind) {
    case Kind::existing:
        // A null entry leaves just the prefix.
        return QStringLiteral("existing-") + (m_entry ? uuidUpper(m_entry->id()) : QString());
    case Kind::prefilled:
        // An hour's span from 794188800 gives "prefill-794188800.0-794192400.0".
        return QStringLiteral("prefill-%1-%2")
            .arg(doubleText(secondsSinceReferenceDate(m_start)), doubleText(secondsSinceReferenceDate(m_end)));
    case Kind::restarting:
        return QStringLiteral("restarting");
    case Kind::new_:
        return QStringLiteral("new");
    }
    Q_UNREACHABLE();
}
