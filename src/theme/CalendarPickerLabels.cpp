/*
 * Turns dates and weekday indexes into the picker's texts. Texts that combine month and year go
 * through formatSkeleton, which takes a cached ICU formatter, feeds it noon of the local day and
 * returns an empty string on failure; the callers then fall back to a fixed QLocale pattern. The
 * other localized texts come straight from QLocale. The cache is filled from const methods, so the
 * first call for a skeleton changes state that later calls share.
 */
#include "CalendarPickerLabels.h"

#include "time/DayKey.h"
#include "time/LocalCalendar.h"
#include "time/Weekday.h"

#include <unicode/udat.h>
#include <unicode/udatpg.h>

#include <map>
#include <memory>
#include <string_view>

namespace {

struct DateFormatClose {
    void operator()(UDateFormat *format) const { udat_close(format); }
};
using DateFormat = std::unique_ptr<UDateFormat, DateFormatClose>;

struct PatternGeneratorClose {
    void operator()(UDateTimePatternGenerator *generator) const { udatpg_close(generator); }
};

constexpr int32_t patternCapacity = 128;

// The local day at 12:00 UTC, in ICU's milliseconds since 1970.
UDate noonOfDay(const QDateTime &date)
{
    // 7 March, 23:30 local time, becomes 7 March, 12:00 UTC: the calendar day is carried over, not
    // the instant, so a formatter in UTC prints the 7th whatever the local offset.
    const QDate day = LocalCalendar::localDate(date);
    return UDate(QDateTime(day, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
}

Qt::DayOfWeek qtWeekday(int index)
{
    // Index 0 is passed on as stored weekday 1 and has to come back as Qt's Sunday, which is 7
    // because Qt counts from Monday = 1.
    return Qt::DayOfWeek(qtDayOfWeekFromStored(index + 1));
}

} // namespace

// One formatter per skeleton (a literal), made on first use; one ICU cannot serve stays null.
struct CalendarPickerLabels::IcuFormats {
    QByteArray localeId;
    // The keys are views that own no text, so a skeleton must outlive this object, as string
    // literals do.
    std::map<std::u16string_view, DateFormat> bySkeleton;

    UDateFormat *formatFor(std::u16string_view skeleton)
    {
        if (const auto found = bySkeleton.find(skeleton); found != bySkeleton.end())
            return found->second.get();
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UDateTimePatternGenerator, PatternGeneratorClose> generator(
            udatpg_open(localeId.constData(), &status));
        UChar pattern[patternCapacity];
        int32_t length = 0;
        // One status runs through the ICU calls: a pattern longer than the buffer sets a failure
        // code, and the formatter is then not opened.
        if (U_SUCCESS(status))
            length = udatpg_getBestPattern(generator.get(), skeleton.data(), int32_t(skeleton.size()), pattern,
                                           patternCapacity, &status);
        DateFormat format;
        if (U_SUCCESS(status) && length > 0)
            format.reset(
                udat_open(UDAT_PATTERN, UDAT_PATTERN, localeId.constData(), u"UTC", -1, pattern, length, &status));
        if (U_FAILURE(status))
            format.reset();
        // A null formatter is stored too, so a skeleton that failed once is not tried again by
        // this object.
        return bySkeleton.emplace(skeleton, std::move(format)).first->second.get();
    }
};

CalendarPickerLabels::CalendarPickerLabels(const QLocale &locale) : m_locale(locale), m_formats(new IcuFormats)
{
    // The picker counts in the Gregorian calendar whatever the locale's own calendar is.
    m_formats->localeId = (locale.name() + QStringLiteral("@calendar=gregorian")).toLatin1();
}

// Defined here because the unique_ptr needs the complete IcuFormats to delete it.
CalendarPickerLabels::~CalendarPickerLabels() = default;

QString CalendarPickerLabels::formatSkeleton(std::u16string_view skeleton, const QDateTime &date) const
{
    UDateFormat *format = m_formats->formatFor(skeleton);
    if (!format || !date.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    UChar text[patternCapacity];
    const int32_t length = udat_format(format, noonOfDay(date), text, patternCapacity, nullptr, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    // The length is passed on because a text that fills the buffer exactly has no terminator.
    return QString::fromUtf16(text, length);
}

QString CalendarPickerLabels::monthAndYear(const QDateTime &date) const
{
    const QString text = formatSkeleton(u"yMMMM", date);
    return text.isEmpty() ? m_locale.toString(LocalCalendar::localDate(date), QStringLiteral("MMMM yyyy")) : text;
}

QString CalendarPickerLabels::year(const QDateTime &date) const
{
    return m_locale.toString(LocalCalendar::localDate(date), QStringLiteral("yyyy"));
}

QString CalendarPickerLabels::dayNumber(const QDateTime &date) const
{
    return m_locale.toString(LocalCalendar::localDate(date), QStringLiteral("d"));
}

QString CalendarPickerLabels::spokenDate(const QDateTime &date) const
{
    return m_locale.toString(LocalCalendar::localDate(date), QLocale::LongFormat);
}

QString CalendarPickerLabels::monthName(const QDateTime &date) const
{
    return m_locale.standaloneMonthName(LocalCalendar::localDate(date).month(), QLocale::LongFormat);
}

QString CalendarPickerLabels::spokenMonth(const QDateTime &date) const
{
    // LLLL asks ICU for the stand-alone month form, where monthAndYear's MMMM asks for the form
    // used inside a date.
    const QString text = formatSkeleton(u"yLLLL", date);
    return text.isEmpty() ? m_locale.toString(LocalCalendar::localDate(date), QStringLiteral("MMMM yyyy")) : text;
}

QString CalendarPickerLabels::shortWeekday(int index) const
{
    return m_locale.standaloneDayName(qtWeekday(index), QLocale::ShortFormat);
}

QString CalendarPickerLabels::longWeekday(int index) const
{
    return m_locale.standaloneDayName(qtWeekday(index), QLocale::LongFormat);
}

QString CalendarPickerLabels::dayIdentifier(const QDateTime &day)
{
    return QStringLiteral("calendar.day.") + dayKey(day);
}

QString CalendarPickerLabels::monthIdentifier(const QDateTime &monthStart)
{
    return QStringLiteral("calendar.month.") + dayKey(monthStart);
}
