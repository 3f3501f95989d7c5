/*
 * Holds the built-in public holidays and town events as constant tables and hands them out as
 * views. A date is kept as a rule, not as a day: a fixed day and month, an offset from Easter
 * Sunday, or a weekday placed within a month, so one table serves different years. The country
 * tables give regions without their country, as "BY", while the events, which mix countries, give
 * whole codes, as "DE-BY". The tables last as long as the program, so the spans and the texts in
 * them need no owner.
 */
#include "holidays/tables.h"

namespace belvora::holidays {
namespace {

// The first 13 entries hold everywhere, the rest only in the regions whose digits they list.
// Offsets take Easter Sunday as day 0: with Easter on 20 April 2025, + 39 is 29 May, + 50 is 9
// June and + 60 is 19 June. The entries are not in order of date.
constexpr Occasion kAustria[] = {
    {"Neujahr", fixed(1, kJanuary), 1.15},
    {"Heilige Drei Könige", fixed(6, kJanuary), 1.1},
    {"Ostermontag", kEaster + 1, 1.2},
    {"Staatsfeiertag", fixed(1, kMay), 1.1},
    {"Christi Himmelfahrt", kEaster + 39, 1.15},
    {"Pfingstmontag", kEaster + 50, 1.18},
    {"Fronleichnam", kEaster + 60, 1.12},
    {"Mariä Himmelfahrt", fixed(15, kAugust), 1.05},
    {"Nationalfeiertag", fixed(26, kOctober), 1.2},
    {"Allerheiligen", fixed(1, kNovember), 1.12},
    {"Mariä Empfängnis", fixed(8, kDecember), 1.18},
    {"Christtag", fixed(25, kDecember), 1.1},
    {"Stefanitag", fixed(26, kDecember), 1.1},
    {"Martini (Landesfeiertag)", fixed(11, kNovember), 1.06, "1"},
    {"Josefitag (Landesfeiertag)", fixed(19, kMarch), 1.06, "2 6 7 8"},
    {"Tag der Volksabstimmung (Landesfeiertag)", fixed(10, kOctober), 1.06, "2"},
    {"Leopoldi (Landesfeiertag)", fixed(15, kNovember), 1.06, "3 9"},
    {"Florian (Landesfeiertag)", fixed(4, kMay), 1.06, "4"},
    {"Rupert (Landesfeiertag)", fixed(24, kSeptember), 1.06, "5"},
};

// The nine entries without regions come first. Buß- und Bettag hangs on a date, not on a count of
// Wednesdays: 23 November 2025 is a Sunday, so the last Wednesday before it is the 19th.
constexpr Occasion kGermany[] = {
    {"Neujahr", fixed(1, kJanuary), 1.15},
    {"Karfreitag", kEaster - 2, 1.12},
    {"Ostermontag", kEaster + 1, 1.2},
    {"Tag der Arbeit", fixed(1, kMay), 1.1},
    {"Christi Himmelfahrt", kEaster + 39, 1.15},
    {"Pfingstmontag", kEaster + 50, 1.18},
    {"Tag der Deutschen Einheit", fixed(3, kOctober), 1.15},
    {"1. Weihnachtstag", fixed(25, kDecember), 1.1},
    {"2. Weihnachtstag", fixed(26, kDecember), 1.1},
    {"Heilige Drei Könige", fixed(6, kJanuary), 1.1, "BW BY ST"},
    {"Internationaler Frauentag", fixed(8, kMarch), 1.06, "BE MV"},
    {"Ostersonntag", kEaster, 1.15, "BB"},
    {"Pfingstsonntag", kEaster + 49, 1.12, "BB"},
    {"Fronleichnam", kEaster + 60, 1.12, "BW BY HE NW RP SL"},
    {"Augsburger Friedensfest", fixed(8, kAugust), 1.05, "BY"},
    {"Mariä Himmelfahrt", fixed(15, kAugust), 1.06, "BY SL"},
    {"Weltkindertag", fixed(20, kSeptember), 1.05, "TH"},
    {"Reformationstag", fixed(31, kOctober), 1.1, "BB HB HH MV NI SN ST SH TH"},
    {"Allerheiligen", fixed(1, kNovember), 1.1, "BW BY NW RP SL"},
    {"Buß- und Bettag", last_before(kWednesday, 23, kNovember), 1.06, "SN"},
};

// Four entries hold everywhere; the cantons differ on the rest. Jeûne genevois is the Thursday
// after the first Sunday of September, which no fixed count of Thursdays gives: 5 September in
// 2024 is the first Thursday, 11 September in 2025 the second. Bettagsmontag is reckoned from its
// Sunday for the same reason: in 2025 the third Sunday is the 21st, so it falls on the 22nd,
// although the third Monday is the 15th.
constexpr Occasion kSwitzerland[] = {
    {"Neujahr", fixed(1, kJanuary), 1.15},
    {"Auffahrt", kEaster + 39, 1.15},
    {"Bundesfeier", fixed(1, kAugust), 1.12},
    {"Weihnachten", fixed(25, kDecember), 1.1},
    {"Berchtoldstag", fixed(2, kJanuary), 1.1, "AG BE FR GL JU LU NE OW SH SO TG VD ZG ZH"},
    {"Dreikönigstag", fixed(6, kJanuary), 1.08, "SZ TI UR GR"},
    {"Josefstag", fixed(19, kMarch), 1.06, "GR LU NW SZ SO TI UR VS"},
    {"Karfreitag", kEaster - 2, 1.12,
     "AG AI AR BE BL BS FR GE GL GR JU LU NE NW OW SG SH SO SZ TG UR VD ZG ZH"},
    {"Ostermontag", kEaster + 1, 1.2,
     "AG AI AR BE BL BS FR GE GL GR JU LU NE NW OW SG SH SO SZ TG TI UR VD ZG ZH"},
    {"Näfelser Fahrt", nth(1, kThursday, kApril), 1.05, "GL"},
    {"Sechseläuten", nth(3, kMonday, kApril), 1.08, "ZH"},
    {"Tag der Arbeit", fixed(1, kMay), 1.1, "BL BS JU NE SH SO TG TI ZH"},
    {"Pfingstmontag", kEaster + 50, 1.18,
     "AG AI AR BE BL BS FR GE GL GR JU LU NE NW OW SG SH SO SZ TG TI UR VD ZG ZH"},
    {"Fronleichnam", kEaster + 60, 1.12, "AI FR JU LU NW OW SO SZ TI UR VS ZG AG GR SG"},
    {"Mariä Himmelfahrt", fixed(15, kAugust), 1.06, "AI FR JU LU NW OW SO SZ TI UR VS ZG AG GR SG"},
    {"Jeûne genevois", nth(1, kSunday, kSeptember) + 4, 1.08, "GE"},
    {"Knabenschiessen", nth(2, kMonday, kSeptember), 1.06, "ZH"},
    {"Bettagsmontag", nth(3, kSunday, kSeptember) + 1, 1.08, "VD NE"},
    {"Allerheiligen", fixed(1, kNovember), 1.1, "AI FR JU LU NW OW SO SZ TI UR VS ZG AG GR SG"},
    {"Mariä Empfängnis", fixed(8, kDecember), 1.1, "AI FR LU NW OW SZ TI UR VS ZG AG GR"},
    {"Stephanstag", fixed(26, kDecember), 1.1,
     "AG AI AR BE BL BS FR GL GR LU NE NW OW SG SH SO SZ TG TI UR ZG ZH"},
    {"Restauration de la République", fixed(31, kDecember), 1.3, "GE"},
};

// No entry names a region, so each holds for the whole country. A name is no key across the
// tables: "Staatsfeiertag" is 15 August here and 1 May in Austria.
constexpr Occasion kLiechtenstein[] = {
    {"Neujahr", fixed(1, kJanuary), 1.15},
    {"Heilige Drei Könige", fixed(6, kJanuary), 1.08},
    {"Mariä Lichtmess", fixed(2, kFebruary), 1.05},
    {"Josefstag", fixed(19, kMarch), 1.06},
    {"Karfreitag", kEaster - 2, 1.12},
    {"Ostermontag", kEaster + 1, 1.2},
    {"Tag der Arbeit", fixed(1, kMay), 1.1},
    {"Auffahrt", kEaster + 39, 1.15},
    {"Pfingstmontag", kEaster + 50, 1.18},
    {"Fronleichnam", kEaster + 60, 1.12},
    {"Staatsfeiertag", fixed(15, kAugust), 1.15},
    {"Mariä Geburt", fixed(8, kSeptember), 1.05},
    {"Allerheiligen", fixed(1, kNovember), 1.1},
    {"Mariä Empfängnis", fixed(8, kDecember), 1.1},
    {"Heiligabend", fixed(24, kDecember), 1.05},
    {"Weihnachten", fixed(25, kDecember), 1.1},
    {"Stephanstag", fixed(26, kDecember), 1.1},
    {"Silvester", fixed(31, kDecember), 1.3},
};

// `days` counts the first day, so 42 days from 15 November end on 26 December, and the three of
// Silvester run into 1 January of the next year. An event whose impact changes from day to day has
// an entry for each day under one name: the marathon of Sunday 13 April 2025 gives 1.15 on the
// 11th, 1.35 on the 12th and 1.1 on the 13th. Entries can overlap, as both Silvester ones do in
// AT-9.
constexpr Occasion kEvents[] = {
    {"Weihnachtsmärkte", fixed(15, kNovember), 1.1, "", 42},
    {"Silvester", fixed(30, kDecember), 1.3, "", 3},
    {"Karneval", kEaster - 52, 1.25, "DE-NW DE-RP", 5},
    {"Fasching", kEaster - 52, 1.1, "DE-BY DE-BW DE-HE", 5},
    {"Luzerner Fasnacht", kEaster - 52, 1.25, "CH-LU", 6},
    {"Basler Fasnacht", kEaster - 41, 1.3, "CH-BS CH-BL", 3},
    {"Fasnacht", kEaster - 52, 1.12, "CH-SO CH-AG CH-BE", 5},
    {"Wiener Opernball", kEaster - 53, 1.1, "AT-9"},
    {"Wiener Opernball", kEaster - 52, 1.3, "AT-9"},
    {"Wiener Ballsaison", fixed(20, kJanuary), 1.05, "AT-9", 32},
    {"Vienna City Marathon", nth(2, kSunday, kApril) - 2, 1.15, "AT-9"},
    {"Vienna City Marathon", nth(2, kSunday, kApril) - 1, 1.35, "AT-9"},
    {"Vienna City Marathon", nth(2, kSunday, kApril), 1.1, "AT-9"},
    {"Life-Ball-Wochenende", nth(1, kSaturday, kJune), 1.08, "AT-9"},
    {"Silvester in Wien", fixed(30, kDecember), 1.4, "AT-9", 4},
    {"Salzburger Festspiele", fixed(20, kJuly), 1.2, "AT-5", 42},
    {"Bregenzer Festspiele", fixed(17, kJuly), 1.15, "AT-8", 32},
    {"Christkindlmarkt", fixed(15, kNovember), 1.1, "DE-BY", 42},
    {"Street Parade", nth(2, kSaturday, kAugust), 1.3, "CH-ZH"},
    {"Street Parade", nth(2, kSaturday, kAugust) - 1, 1.1, "CH-ZH"},
    {"Hafengeburtstag", nth(2, kFriday, kMay), 1.15, "DE-HH", 3},
    {"Frankfurter Buchmesse", nth(3, kWednesday, kOctober), 1.35, "DE-HE", 5},
    {"Escalade", fixed(11, kDecember), 1.08, "CH-GE", 3},
    {"Gamescom", nth(3, kTuesday, kAugust), 1.25, "DE-NW", 5},
    {"Weltcup-Wochen", fixed(6, kJanuary), 1.05, "AT-7", 0},
};

}  // namespace

// The codes are compared as they stand, in small letters: "DE" matches no line and gets Austria's
// table. The caller cannot tell from the result whether its country was known.
std::span<const Occasion> public_holidays(std::string_view country) {
  if (country == "de") return kGermany;
  if (country == "ch") return kSwitzerland;
  if (country == "li") return kLiechtenstein;
  return kAustria;
}

// Gives the events of all countries together; choosing by region is left to the caller.
std::span<const Occasion> town_events() {
  return kEvents;
}

}  // namespace belvora::holidays
