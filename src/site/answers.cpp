/*
 * Turns the JSON answers about houses, offers and areas into model types. `parse_batch` reads the
 * whole answer, pairs each read with the search at the same position, lets `read_of` and
 * `observation_of` join the offers with the list of houses, and has `screen_read` drop what does
 * not fit the search. An unreadable offer or house costs warnings, not the batch. `parse_areas`
 * handles the list of areas on its own, without that leniency.
 */
#include "site/answers.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "json/codec.h"
#include "util/text.h"

namespace belvora::site {
namespace {

using json::field, json::required;

// Inclusive: a price of exactly this much still passes `fault_of`.
constexpr Cents kDearestPrice = 100'000_eur;

/// An element of a list that may be unreadable without spoiling the others.
template <typename T>
struct Lenient {
  // Holds the error in place of the element, so the list keeps its length and the positions that
  // `Offer::house` refers to stay right.
  Result<T> read;
};

struct AreaName {
  std::string name;

  static constexpr auto fields() { return json::record("Area", required("name", &AreaName::name)); }
};

// Without `id` or `name` the house is unreadable, and each offer that points to it ends as a
// warning.
struct House {
  std::string id;
  std::string name;
  std::optional<std::string> page_name;
  std::optional<std::int64_t> kind;
  std::optional<AreaName> area;
  std::optional<double> lat;
  std::optional<double> lon;
  std::optional<double> stars;
  std::optional<double> review_score;
  std::optional<std::int64_t> review_count;

  static constexpr auto fields() {
    using H = House;
    return json::record("House", required("id", &H::id), required("name", &H::name),
                        field("page_name", &H::page_name), field("kind", &H::kind),
                        field("area", &H::area), field("lat", &H::lat), field("lon", &H::lon),
                        field("stars", &H::stars), field("review_score", &H::review_score),
                        field("review_count", &H::review_count));
  }
};

struct Room {
  std::optional<std::string> name;
  std::optional<std::string> type;
  std::optional<std::uint8_t> beds;

  static constexpr auto fields() {
    return json::record("Room", field("name", &Room::name), field("type", &Room::type),
                        field("beds", &Room::beds));
  }
};

struct Offer {
  // Position in the answer's `houses`, not an id; `observation_of` checks it against the list.
  std::uint32_t house = 0;
  Date night;
  std::uint8_t guests = 0;
  std::string currency;
  std::optional<bool> sold_out;
  std::optional<Cents> price;
  std::optional<Cents> price_before;
  std::optional<bool> taxes_included;
  std::optional<bool> member_price;
  std::optional<Room> room;
  std::optional<std::string> meal_plan;
  std::optional<std::string> cancellation;
  std::optional<std::string> free_cancel_until;
  std::optional<std::int64_t> rooms_left;

  static constexpr auto fields() {
    using O = Offer;
    return json::record(
        "Offer", field("house", &O::house), field("night", &O::night), field("guests", &O::guests),
        field("currency", &O::currency), field("sold_out", &O::sold_out), field("price", &O::price),
        field("price_before", &O::price_before), field("taxes_included", &O::taxes_included),
        field("member_price", &O::member_price), field("room", &O::room),
        field("meal_plan", &O::meal_plan), field("cancellation", &O::cancellation),
        field("free_cancel_until", &O::free_cancel_until), field("rooms_left", &O::rooms_left));
  }
};

struct Walk {
  std::vector<Lenient<Offer>> offers;
  std::optional<std::int64_t> total;
  std::uint32_t pages = 0;
  std::uint32_t tries = 0;
  std::uint64_t bytes = 0;
  std::uint64_t ms = 0;
  std::optional<std::string> error;
  std::optional<std::string> refused;
  bool challenge = false;

  static constexpr auto fields() {
    using W = Walk;
    return json::record("Walk", required("offers", &W::offers), field("total", &W::total),
                        field("pages", &W::pages), field("tries", &W::tries),
                        field("bytes", &W::bytes), field("ms", &W::ms), field("error", &W::error),
                        field("refused", &W::refused), field("challenge", &W::challenge));
  }
};

// The houses are listed once for all reads. `reads` is matched to the searches by position and may
// be shorter than their list.
struct BatchAnswer {
  std::vector<Lenient<House>> houses;
  std::vector<Walk> reads;
  std::optional<Halt> halt;
  std::uint32_t unanswered = 0;

  static constexpr auto fields() {
    using B = BatchAnswer;
    return json::record("Batch", required("houses", &B::houses), required("reads", &B::reads),
                        field("halt", &B::halt), field("unanswered", &B::unanswered));
  }
};

// Adds a reading rule to the model's type but no data of its own, so `parse_areas` can copy the
// base part without losing anything. The answer's `houses` fills `hotels`.
struct Area : model::TownArea {
  static constexpr auto fields() {
    using A = model::TownArea;
    return json::record("Area", required("id", &A::id), required("number", &A::number),
                        required("name", &A::name), required("name_de", &A::name_de),
                        field("houses", &A::hotels), field("lat", &A::lat), field("lon", &A::lon));
  }
};

struct AreasAnswer {
  std::optional<std::vector<Area>> areas;
  std::optional<std::string> refused;
  std::optional<std::string> error;

  static constexpr auto fields() {
    using A = AreasAnswer;
    return json::record("Areas", field("areas", &A::areas), field("refused", &A::refused),
                        field("error", &A::error));
  }
};

}  // namespace
}  // namespace belvora::site

template <typename T>
struct belvora::json::Codec<belvora::site::Lenient<T>> {
  // Reports success even for a bad element: the error waits in `read`, and the list around it goes
  // on.
  static bool read(Reader&, const Node& node, site::Lenient<T>& out) {
    out.read = from_node<T>(node, Origin::kJsonValue);
    return true;
  }
};

namespace belvora::site {
namespace {

/// A studio is sold as a small apartment.
RoomClass class_of_room(std::string_view type) {
  return type == "studio" ? RoomClass::kApartment : config::room_class_from_text(type);
}

Result<model::Observation> observation_of(Lenient<Offer> listed,
                                          std::span<const Lenient<House>> houses) {
  Offer offer = BV_TRY(std::move(listed.read));
  // The bounds check must come first, since the position comes from the answer. A house that could
  // not be read counts as none.
  if (offer.house >= houses.size() || !houses[offer.house].read) return fail("it names no house");
  const House& house = *houses[offer.house].read;
  Room room = std::move(offer.room).value_or(Room{});
  // Worked out before `room.type` is moved into the observation below.
  const auto offered = room.type.transform(class_of_room);
  // House data is copied because several offers can name the same house. A missing price becomes 0
  // ct, which `fault_of` later rejects unless the offer is sold out; taxes count as included
  // unless the answer says otherwise.
  return model::Observation{
      .source = std::string(kSource),
      .source_hotel_id = house.id,
      .hotel_name = house.name,
      .district_hint = house.area.transform([](const AreaName& area) { return area.name; }),
      .lat = house.lat,
      .lon = house.lon,
      .stars = house.stars,
      .review_score = house.review_score,
      .review_count = house.review_count,
      .stay_date = offer.night,
      .occupancy = offer.guests,
      .room_name = std::move(room.name),
      .source_room_type = std::move(room.type),
      .beds = room.beds,
      .meal_plan = from_stored_word(model::MealPlan{}, offer.meal_plan.value_or("")),
      .cancel_policy = from_stored_word(model::CancelPolicy{}, offer.cancellation.value_or("")),
      .free_cancel_until = std::move(offer.free_cancel_until),
      .price_total = offer.price.value_or(0_ct),
      .currency = std::move(offer.currency),
      .taxes_included = offer.taxes_included.value_or(true),
      .price_before_discount = offer.price_before,
      .is_sold_out = offer.sold_out.value_or(false),
      .raw = {.offer = offered,
              .rooms_left = offer.rooms_left,
              .member_price = offer.member_price.value_or(false),
              .accommodation_type = house.kind,
              .page_name = house.page_name}};
}

model::ReadResult read_of(Walk walk, std::span<const Lenient<House>> houses) {
  model::ReadResult read{.error = std::move(walk.error),
                         .total = walk.total,
                         .pages = walk.pages,
                         .tries = walk.tries,
                         .bytes = walk.bytes,
                         .challenge = walk.challenge,
                         .ms = walk.ms,
                         .refused = std::move(walk.refused)};
  // A failed walk keeps its figures and its error, but its offers are not looked at.
  if (read.error) return read;
  read.complete = true;
  // Counts unreadable offers too, so that `screen_read` can tell a list of nothing but unreadable
  // offers from an empty one.
  read.listed = static_cast<std::uint32_t>(walk.offers.size());
  read.observations.reserve(walk.offers.size());
  for (auto& offer : walk.offers) {
    if (auto seen = observation_of(std::move(offer), houses)) {
      read.observations.push_back(*std::move(seen));
    } else {
      read.warnings.push_back("an offer could not be read: " + seen.error().chain());
    }
  }
  return read;
}

// Returns the first fault found, worded to follow the hotel's name in the warning of
// `screen_read`, or none if the offer fits.
std::optional<std::string_view> fault_of(const model::Observation& seen, const Search& search,
                                         const Destination& destination) {
  if (seen.source != kSource || !util::has_text(seen.source_hotel_id)) return "names no house";
  if (seen.stay_date != search.night) return "is for another night";
  if (seen.occupancy != search.guests) return "is for another number of guests";
  if (seen.currency != destination.currency) return "is in another currency";
  // A sold-out offer may come without a price: 0 ct passes for it, while an offer on sale needs at
  // least 1 ct. A missing `price_before_discount` compares as less than the limit and passes.
  const Cents cheapest = seen.is_sold_out ? 0_ct : 1_ct;
  if (seen.price_total < cheapest || seen.price_total > kDearestPrice ||
      seen.price_before_discount > kDearestPrice) {
    return "has an impossible price";
  }
  return std::nullopt;
}

}  // namespace

// Taken from the same list the reader uses, so a field added to `Offer::fields()` shows up here
// too. The keys inside `room` are not included.
std::vector<std::string_view> offer_keys() {
  return std::apply([](const auto&... each) { return std::vector<std::string_view>{each.key...}; },
                    Offer::fields().fields);
}

Result<Batch> parse_batch(std::string_view text, std::span<const Search> searches,
                          const Destination& destination) {
  auto answer = BV_TRY(json::from_text<BatchAnswer>(text), "reading the batch's answer");
  // Fewer reads than searches are accepted: with three searches and two reads, the first two are
  // paired and the third gets no entry in the batch. More reads would index past `searches` below.
  if (answer.reads.size() > searches.size()) return fail("the page answered unasked searches");
  Batch batch{.halt = answer.halt, .unanswered = answer.unanswered};
  for (std::size_t i = 0; i < answer.reads.size(); ++i) {
    batch.reads.push_back(read_of(std::move(answer.reads[i]), answer.houses));
    screen_read(batch.reads.back(), searches[i], destination);
  }
  return batch;
}

Result<std::vector<model::TownArea>> parse_areas(std::string_view text,
                                                 const Destination& destination) {
  const auto answer = BV_TRY(json::from_text<AreasAnswer>(text), "reading the list of areas");
  // Checked before the missing list, so that a refusal keeps its own code for the caller to tell
  // apart. An empty list is a valid answer.
  if (answer.refused) return fail(Error("the site refused: " + *answer.refused, kRefusedCode));
  if (!answer.areas) return fail(Error(answer.error.value_or("the site's answer lists no areas")));
  std::vector<model::TownArea> areas(answer.areas->begin(), answer.areas->end());
  // The answer's areas carry no city, so it comes from the destination.
  for (auto& area : areas) area.city = destination.id;
  return areas;
}

void screen_read(model::ReadResult& read, const Search& search, const Destination& destination) {
  if (read.error) {
    read.observations.clear();
    return;
  }
  // Must be taken before the erasing below. A total of 12 with nothing listed counts as a promise
  // and ends as an error; a total of 0 with an empty list stays a valid result without offers.
  const bool promised_houses = !read.observations.empty() || read.listed > 0 || read.total > 0;
  std::erase_if(read.observations, [&](const model::Observation& seen) {
    const auto fault = fault_of(seen, search, destination);
    if (fault) read.warnings.push_back(fmt::format("the offer of {} {}", seen.hotel_name, *fault));
    return fault.has_value();
  });
  // If 25 offers were listed and all are in another currency, the read ends with 25 warnings and
  // this error.
  if (promised_houses && read.observations.empty()) read.error = "the list holds no usable offer";
}

}  // namespace belvora::site
