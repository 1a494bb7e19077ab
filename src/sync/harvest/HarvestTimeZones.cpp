/*
 * Finds the time zone for a name that is either one of Harvest's own or a tz database identifier.
 * The name is first looked up in a fixed table, held as a hash that is built on first use; a name
 * the table lacks is taken as an identifier itself. Both routes end in the same check, which wants
 * a zone file on this machine and a zone that Qt accepts. A failure at any step gives an empty
 * result, not a fallback zone.
 */
#include "HarvestTimeZones.h"

#include <QFile>
#include <QHash>

namespace {

// Harvest's own time-zone names and the tz database zones they stand for.
struct NamedZone {
    // Must end in a zero character, as the literals below do, because QString::fromUtf16 is called
    // without a length.
    const char16_t *name;
    const char *identifier;
};

// Several names may share a zone: "Osaka", "Sapporo" and "Tokyo" all give "Asia/Tokyo". The names
// themselves must stay unique, because a later row with the same name would replace the earlier
// one in the hash. Matching is exact, including case and punctuation: "St. Petersburg" is found,
// while "St Petersburg" is not and gets tried as an identifier.
constexpr NamedZone harvestZoneNames[] = {
    {u"International Date Line West", "Etc/GMT+12"},
    {u"Midway Island", "Pacific/Midway"},
    {u"American Samoa", "Pacific/Pago_Pago"},
    {u"Hawaii", "Pacific/Honolulu"},
    {u"Alaska", "America/Juneau"},
    {u"Pacific Time (US & Canada)", "America/Los_Angeles"},
    {u"Tijuana", "America/Tijuana"},
    {u"Mountain Time (US & Canada)", "America/Denver"},
    {u"Arizona", "America/Phoenix"},
    {u"Chihuahua", "America/Chihuahua"},
    {u"Mazatlan", "America/Mazatlan"},
    {u"Central Time (US & Canada)", "America/Chicago"},
    {u"Saskatchewan", "America/Regina"},
    {u"Alberta", "America/Edmonton"},
    {u"Pacific Time (Canada)", "America/Vancouver"},
    {u"Guadalajara", "America/Mexico_City"},
    {u"Mexico City", "America/Mexico_City"},
    {u"Monterrey", "America/Monterrey"},
    {u"Central America", "America/Guatemala"},
    {u"Eastern Time (US & Canada)", "America/New_York"},
    {u"Indiana (East)", "America/Indiana/Indianapolis"},
    {u"Bogota", "America/Bogota"},
    {u"Lima", "America/Lima"},
    {u"Quito", "America/Lima"},
    {u"Atlantic Time (Canada)", "America/Halifax"},
    {u"Caracas", "America/Caracas"},
    {u"La Paz", "America/La_Paz"},
    {u"Santiago", "America/Santiago"},
    {u"Newfoundland", "America/St_Johns"},
    {u"Brasilia", "America/Sao_Paulo"},
    {u"Buenos Aires", "America/Argentina/Buenos_Aires"},
    {u"Montevideo", "America/Montevideo"},
    {u"Asuncion", "America/Asuncion"},
    {u"Georgetown", "America/Guyana"},
    {u"Puerto Rico", "America/Puerto_Rico"},
    {u"Greenland", "America/Nuuk"},
    {u"Mid-Atlantic", "Atlantic/South_Georgia"},
    {u"Azores", "Atlantic/Azores"},
    {u"Cape Verde Is.", "Atlantic/Cape_Verde"},
    {u"Dublin", "Europe/Dublin"},
    {u"Edinburgh", "Europe/London"},
    {u"Lisbon", "Europe/Lisbon"},
    {u"London", "Europe/London"},
    {u"Casablanca", "Africa/Casablanca"},
    {u"Monrovia", "Africa/Monrovia"},
    {u"UTC", "Etc/UTC"},
    {u"Belgrade", "Europe/Belgrade"},
    {u"Bratislava", "Europe/Bratislava"},
    {u"Budapest", "Europe/Budapest"},
    {u"Ljubljana", "Europe/Ljubljana"},
    {u"Prague", "Europe/Prague"},
    {u"Sarajevo", "Europe/Sarajevo"},
    {u"Skopje", "Europe/Skopje"},
    {u"Warsaw", "Europe/Warsaw"},
    {u"Zagreb", "Europe/Zagreb"},
    {u"Brussels", "Europe/Brussels"},
    {u"Copenhagen", "Europe/Copenhagen"},
    {u"Madrid", "Europe/Madrid"},
    {u"Paris", "Europe/Paris"},
    {u"Amsterdam", "Europe/Amsterdam"},
    {u"Berlin", "Europe/Berlin"},
    {u"Bern", "Europe/Zurich"},
    {u"Zurich", "Europe/Zurich"},
    {u"Rome", "Europe/Rome"},
    {u"Stockholm", "Europe/Stockholm"},
    {u"Vienna", "Europe/Vienna"},
    {u"West Central Africa", "Africa/Algiers"},
    {u"Bucharest", "Europe/Bucharest"},
    {u"Cairo", "Africa/Cairo"},
    {u"Helsinki", "Europe/Helsinki"},
    {u"Kyiv", "Europe/Kyiv"},
    {u"Riga", "Europe/Riga"},
    {u"Sofia", "Europe/Sofia"},
    {u"Tallinn", "Europe/Tallinn"},
    {u"Vilnius", "Europe/Vilnius"},
    {u"Athens", "Europe/Athens"},
    {u"Istanbul", "Europe/Istanbul"},
    {u"Minsk", "Europe/Minsk"},
    {u"Jerusalem", "Asia/Jerusalem"},
    {u"Harare", "Africa/Harare"},
    {u"Pretoria", "Africa/Johannesburg"},
    {u"Kaliningrad", "Europe/Kaliningrad"},
    {u"Moscow", "Europe/Moscow"},
    {u"St. Petersburg", "Europe/Moscow"},
    {u"Volgograd", "Europe/Volgograd"},
    {u"Samara", "Europe/Samara"},
    {u"Kuwait", "Asia/Kuwait"},
    {u"Riyadh", "Asia/Riyadh"},
    {u"Nairobi", "Africa/Nairobi"},
    {u"Baghdad", "Asia/Baghdad"},
    {u"Tehran", "Asia/Tehran"},
    {u"Abu Dhabi", "Asia/Muscat"},
    {u"Muscat", "Asia/Muscat"},
    {u"Baku", "Asia/Baku"},
    {u"Tbilisi", "Asia/Tbilisi"},
    {u"Yerevan", "Asia/Yerevan"},
    {u"Kabul", "Asia/Kabul"},
    {u"Ekaterinburg", "Asia/Yekaterinburg"},
    {u"Islamabad", "Asia/Karachi"},
    {u"Karachi", "Asia/Karachi"},
    {u"Tashkent", "Asia/Tashkent"},
    {u"Chennai", "Asia/Kolkata"},
    {u"Kolkata", "Asia/Kolkata"},
    {u"Mumbai", "Asia/Kolkata"},
    {u"New Delhi", "Asia/Kolkata"},
    {u"Sri Jayawardenepura", "Asia/Colombo"},
    {u"Kathmandu", "Asia/Kathmandu"},
    {u"Almaty", "Asia/Almaty"},
    {u"Astana", "Asia/Almaty"},
    {u"Dhaka", "Asia/Dhaka"},
    {u"Rangoon", "Asia/Yangon"},
    {u"Bangkok", "Asia/Bangkok"},
    {u"Hanoi", "Asia/Bangkok"},
    {u"Jakarta", "Asia/Jakarta"},
    {u"Krasnoyarsk", "Asia/Krasnoyarsk"},
    {u"Novosibirsk", "Asia/Novosibirsk"},
    {u"Beijing", "Asia/Shanghai"},
    {u"Chongqing", "Asia/Chongqing"},
    {u"Hong Kong", "Asia/Hong_Kong"},
    {u"Urumqi", "Asia/Urumqi"},
    {u"Kuala Lumpur", "Asia/Kuala_Lumpur"},
    {u"Singapore", "Asia/Singapore"},
    {u"Taipei", "Asia/Taipei"},
    {u"Perth", "Australia/Perth"},
    {u"Irkutsk", "Asia/Irkutsk"},
    {u"Ulaanbaatar", "Asia/Ulaanbaatar"},
    {u"Seoul", "Asia/Seoul"},
    {u"Osaka", "Asia/Tokyo"},
    {u"Sapporo", "Asia/Tokyo"},
    {u"Tokyo", "Asia/Tokyo"},
    {u"Yakutsk", "Asia/Yakutsk"},
    {u"Darwin", "Australia/Darwin"},
    {u"Adelaide", "Australia/Adelaide"},
    {u"Canberra", "Australia/Canberra"},
    {u"Melbourne", "Australia/Melbourne"},
    {u"Sydney", "Australia/Sydney"},
    {u"Brisbane", "Australia/Brisbane"},
    {u"Hobart", "Australia/Hobart"},
    {u"Vladivostok", "Asia/Vladivostok"},
    {u"Guam", "Pacific/Guam"},
    {u"Port Moresby", "Pacific/Port_Moresby"},
    {u"Magadan", "Asia/Magadan"},
    {u"Srednekolymsk", "Asia/Srednekolymsk"},
    {u"Solomon Is.", "Pacific/Guadalcanal"},
    {u"New Caledonia", "Pacific/Noumea"},
    {u"Fiji", "Pacific/Fiji"},
    {u"Kamchatka", "Asia/Kamchatka"},
    {u"Marshall Is.", "Pacific/Majuro"},
    {u"Auckland", "Pacific/Auckland"},
    {u"Wellington", "Pacific/Auckland"},
    {u"Nuku'alofa", "Pacific/Tongatapu"},
    {u"Tokelau Is.", "Pacific/Fakaofo"},
    {u"Chatham Is.", "Pacific/Chatham"},
    {u"Samoa", "Pacific/Apia"},
};

// Returns the table as a hash, so a lookup need not walk the rows. The hash is not changed after
// it is built, and the reference stays valid for as long as the program runs its normal code.
const QHash<QString, QByteArray> &zoneIdentifiers()
{
    // A local static is initialised once, on the first call, even when several threads arrive
    // together.
    static const QHash<QString, QByteArray> map = [] {
        QHash<QString, QByteArray> identifiers;
        for (const auto &zone : harvestZoneNames)
            identifiers.insert(QString::fromUtf16(zone.name), QByteArray(zone.identifier));
        return identifiers;
    }();
    return map;
}

// Where Qt reads the zone database from, in its own order.
constexpr const char *zoneDatabaseFolders[] = {"/usr/share/zoneinfo/", "/usr/lib/zoneinfo/"};

// True when the zone database holds a zone file of that name. QTimeZone alone cannot tell: it reads any
// word of three or more letters ("Atlantis") as a POSIX rule for a zone at UTC, and its list of zones
// leaves out valid ones such as "Etc/UTC".
bool isZoneDatabaseIdentifier(const QByteArray &identifier)
{
    // The first folder in which the name opens decides. A file there without the right mark gives
    // false and the second folder is not tried; a name that does not open moves on to the next
    // folder.
    for (const char *folder : zoneDatabaseFolders) {
        // The parts are joined as they are, so each folder must end in a slash:
        // "/usr/share/zoneinfo/" and "Europe/Paris" give "/usr/share/zoneinfo/Europe/Paris".
        QFile file(QString::fromLatin1(folder) + QString::fromUtf8(identifier));
        if (file.open(QIODevice::ReadOnly)) // fails for folders such as "Europe"
            return file.read(4) == "TZif";
    }
    return false;
}

// Turns an identifier into a zone in three steps whose order matters: the text is checked before
// it becomes part of a path, and the file is checked before Qt is asked. Identifiers from the
// table take the same steps as those from outside, so a table row gives no zone either when this
// machine lacks its file.
std::optional<QTimeZone> knownZone(const QByteArray &identifier)
{
    // The name comes from the server and names a file of the zone database: no path tricks.
    if (identifier.isEmpty() || identifier.startsWith('/') || identifier.contains(".."))
        return std::nullopt;
    // Has to come before the zone is built, since isValid() below would also accept words that
    // have no zone file.
    if (!isZoneDatabaseIdentifier(identifier))
        return std::nullopt;
    QTimeZone zone(identifier);
    // Finding the file only shows that it starts with the right mark; Qt may still fail to make a
    // zone of it.
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

} // namespace

// Tries the table first and the plain name second. "Tokyo" is found and checked as "Asia/Tokyo";
// "Europe/Oslo" is not a table name and is checked as it stands. An empty text is not in the table
// either, and knownZone turns it away.
std::optional<QTimeZone> harvestTimeZone(const std::optional<QString> &name)
{
    if (!name)
        return std::nullopt;
    const auto &identifiers = zoneIdentifiers();
    // A table hit is final: when its zone cannot be loaded the result is empty, and the name is
    // not tried again as an identifier.
    if (const auto it = identifiers.constFind(*name); it != identifiers.constEnd())
        return knownZone(*it);
    return knownZone(name->toUtf8());
}
