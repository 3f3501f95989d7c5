#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/codec.h"
#include "model/market_row.h"

namespace belvora::model {

/// What the site says of an offer beyond the fixed members of an observation. In JSON any value
/// will do: a member that is missing or of another kind reads as not said.
struct OfferDetails {
  std::optional<RoomClass> offer;
  std::optional<std::int64_t> rooms_left;
  bool member_price = false;
  std::optional<std::int64_t> accommodation_type;
  std::optional<std::string> page_name;

  bool operator==(const OfferDetails&) const = default;
};

/// One price seen on the booking platform, with the house that asks it.
struct Observation {
  std::string source;
  std::string source_hotel_id;
  std::string hotel_name;
  /// The name of the house's area.
  std::optional<std::string> district_hint;
  std::optional<double> lat;
  std::optional<double> lon;
  std::optional<double> stars;
  std::optional<double> review_score;
  std::optional<std::int64_t> review_count;
  Date stay_date;
  /// The nights that `price_total` pays for.
  std::uint8_t los = 1;
  /// The guests searched for.
  std::uint8_t occupancy = 2;
  std::optional<std::string> room_name;
  std::optional<std::string> source_room_type;
  std::optional<std::uint8_t> beds;
  MealPlan meal_plan = MealPlan::kUnknown;
  CancelPolicy cancel_policy = CancelPolicy::kUnknown;
  std::optional<std::string> free_cancel_until;
  Cents price_total;
  std::string currency;
  bool taxes_included = true;
  std::optional<Cents> price_before_discount;
  bool is_sold_out = false;
  OfferDetails raw;

  [[nodiscard]] std::string hotel_key() const { return source + ':' + source_hotel_id; }

  bool operator==(const Observation&) const = default;
  static constexpr auto fields() {
    using json::field, json::required;
    using O = Observation;
    return json::record(
        "Observation", required("source", &O::source),
        required("source_hotel_id", &O::source_hotel_id), required("hotel_name", &O::hotel_name),
        field("district_hint", &O::district_hint), field("lat", &O::lat), field("lon", &O::lon),
        field("stars", &O::stars), field("review_score", &O::review_score),
        field("review_count", &O::review_count), required("stay_date", &O::stay_date),
        required("los", &O::los), required("occupancy", &O::occupancy),
        field("room_name", &O::room_name), field("source_room_type", &O::source_room_type),
        field("beds", &O::beds), required("meal_plan", &O::meal_plan),
        required("cancel_policy", &O::cancel_policy),
        field("free_cancel_until", &O::free_cancel_until), required("price_total", &O::price_total),
        required("currency", &O::currency), required("taxes_included", &O::taxes_included),
        field("price_before_discount", &O::price_before_discount),
        required("is_sold_out", &O::is_sold_out), field("raw", &O::raw));
  }
};

/// The outcome of one read: one night, number of guests and set of houses. Its JSON is what the
/// reading computer keeps for the others.
struct ReadResult {
  std::uint64_t id = 0;
  /// None when the read went through.
  std::optional<std::string> error;
  std::vector<Observation> observations;
  /// How many houses the site says the list holds.
  std::optional<std::int64_t> total;
  std::uint32_t listed = 0;
  /// The walk through the list reached its end.
  bool complete = false;
  std::uint32_t pages = 0;
  std::uint32_t tries = 0;
  std::uint64_t bytes = 0;
  /// The site answered with a challenge page.
  bool challenge = false;
  std::vector<std::string> warnings;
  std::uint64_t ms = 0;
  std::optional<UtcTime> read_at;
  bool held = false;
  /// The site's words when it refused.
  std::optional<std::string> refused;

  bool operator==(const ReadResult&) const = default;
  static constexpr auto fields() {
    using json::field, json::required;
    using R = ReadResult;
    return json::record("ReadResult", required("id", &R::id), field("error", &R::error),
                        required("observations", &R::observations), field("total", &R::total),
                        required("listed", &R::listed), required("complete", &R::complete),
                        field("pages", &R::pages), field("tries", &R::tries),
                        field("bytes", &R::bytes), field("challenge", &R::challenge),
                        field("warnings", &R::warnings), field("ms", &R::ms),
                        field("read_at", &R::read_at), field("held", &R::held),
                        field("refused", &R::refused).omit_empty());
  }
};

/// The class that a search for that many guests stands for; none outside 1 to 3.
std::optional<RoomClass> class_of_guests(int guests);

/// The observation as a price for one night. None unless it is for 1 to 3 guests and costs
/// something.
std::optional<Rate> market_rate_of(const Observation& seen);

}  // namespace belvora::model

template <>
struct belvora::json::Codec<belvora::model::OfferDetails> {
  static bool read(Reader& reader, const Node& node, model::OfferDetails& out);
  static void write(Writer& writer, const model::OfferDetails& details);
};
