#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/room_class.h"
#include "json/fields.h"
#include "util/cents.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/words.h"

namespace belvora::pms {

/// Why a change is held back.
enum class Verdict { kOutsideBand, kTooBig, kImpossible, kCategoryTaken };
constexpr auto enum_words(Verdict) {
  return util::words("outside_band", "too_big", "impossible", "category_taken");
}

/// A unit, and the category and occupancy that get its price.
struct UnitTarget {
  std::string id;
  std::string name;
  std::string category;
  std::uint8_t guests = 0;

  static constexpr auto fields() {
    using Self = UnitTarget;
    return json::record("UnitTarget", json::field("id", &Self::id),
                        json::field("name", &Self::name), json::field("category", &Self::category),
                        json::field("guests", &Self::guests));
  }
};

/// "ez", "dz" or "tz"; "?" for a class that is never sent.
std::string_view short_text(RoomClass room_class);

/// The new price of one house, night and room class or unit.
struct Change {
  std::string property_key;
  std::string property_name;
  Date date;
  /// Of a unit: the class whose price it follows.
  RoomClass room_class = RoomClass::kDouble;
  /// What the hotel system showed when the transfer read it; none in a plan.
  std::optional<Cents> from;
  /// The hotel system's price as the pricing pass knew it.
  std::optional<Cents> reference;
  Cents to;
  /// The price that one set by hand replaces.
  std::optional<Cents> original;
  std::optional<Verdict> blocked;
  std::optional<UnitTarget> unit;
  /// `to` was set by hand, whether or not it replaces a price. Not part of the JSON.
  bool by_hand = false;

  [[nodiscard]] std::string_view class_text() const { return short_text(room_class); }

  static constexpr auto fields() {
    using Self = Change;
    return json::record(
        "Change", json::field("property_key", &Self::property_key),
        json::field("property_name", &Self::property_name), json::field("date", &Self::date),
        json::computed("class", &Self::class_text), json::field("from", &Self::from),
        json::field("reference", &Self::reference), json::field("to", &Self::to),
        json::field("original", &Self::original).omit_empty(),
        json::field("blocked", &Self::blocked), json::field("unit", &Self::unit).omit_empty());
  }
};

/// A change that the hotel system did not take.
struct Failure {
  Change change;
  std::string error;

  static constexpr auto fields() {
    return json::record("Failure", json::field("change", &Failure::change),
                        json::field("error", &Failure::error));
  }
};

/// What one transfer did, or in a dry run would have done.
struct Report {
  UtcTime started_at;
  UtcTime finished_at;
  bool dry_run = false;
  Date from;
  Date to;
  /// The names of the houses whose prices it tried to read.
  std::vector<std::string> houses;
  /// Stock rows stored, one per night and room class.
  std::uint64_t inventory_nights = 0;
  std::vector<Change> written;
  /// Prices that were right already.
  std::uint64_t unchanged = 0;
  /// Further occupancies that were given the same price.
  std::uint64_t derived = 0;
  std::vector<Change> blocked;
  std::vector<Failure> failed;
  std::uint64_t closed = 0;
  std::uint64_t opened = 0;
  std::optional<std::uint32_t> bookable_days;
  /// For the user, in the order in which they arose.
  std::vector<std::string> notes;
  std::string summary;

  /// The first note that tells of prices which were not even sent. Not part of the JSON.
  std::optional<std::string> setback;

  static constexpr auto fields() {
    using Self = Report;
    return json::record(
        "Report", json::field("started_at", &Self::started_at),
        json::field("finished_at", &Self::finished_at), json::field("dry_run", &Self::dry_run),
        json::field("from", &Self::from), json::field("to", &Self::to),
        json::field("houses", &Self::houses),
        json::field("inventory_nights", &Self::inventory_nights),
        json::field("written", &Self::written), json::field("unchanged", &Self::unchanged),
        json::field("derived", &Self::derived), json::field("blocked", &Self::blocked),
        json::field("failed", &Self::failed), json::field("closed", &Self::closed),
        json::field("opened", &Self::opened), json::field("bookable_days", &Self::bookable_days),
        json::field("notes", &Self::notes), json::field("summary", &Self::summary));
  }
};

/// `report`, finished at `now` and with its summary.
Report summarize_report(Report report, bool dry_run, UtcTime now);

/// How the transfers since the program's start have ended.
struct LastTransfer {
  /// Of the last one that ended with a report.
  std::optional<Report> last;
  /// Of the last one, if it failed.
  std::optional<std::string> last_error;
};

}  // namespace belvora::pms
