#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>

// The time of day a settings row edits: a full instant held by the caller, of which the row shows
// and changes only the local hours and minutes.
namespace SettingsTimeValue {

// One minute step of the row's stepper.
constexpr int stepMinutes = 1;

// The instant `minutes` later (or earlier), crossing midnight into the next or previous day; none
// for an invalid selection.
std::optional<QDateTime> stepped(const QDateTime &selection, int minutes);
// The typed clock time on the selection's local day (the next existing time in a daylight-saving
// gap, the first occurrence in a repeated hour); none when either is invalid.
std::optional<QDateTime> withTime(const QDateTime &selection, QTime time);
// The locale's short time format without seconds: the field's display format.
QString displayFormat(const QLocale &locale);
// The selection as the field shows it, for its accessible value.
QString shortText(const QDateTime &selection, const QLocale &locale);

} // namespace SettingsTimeValue
