/*
 * Checks the text forms and small computations of the model types: keys of filters and scopes,
 * merging of read needs, JSON of standings and read results, and the nightly rate derived from an
 * observation. Text forms are mostly tested as round trips, so parser and writer have to agree,
 * and malformed text has to be refused instead of being read halfway.
 */
#include "model/observation.h"
#include "model/reads.h"
#include "model/recommendation.h"
#include "support/testing.h"

namespace belvora::model {
namespace {

using test::must;

TEST(Filter, ReadsBackFromItsKey) {
  for (const auto* key : {"*|*", "k3+17|*", "*|a2+5+9", "k|*"}) {
    EXPECT_EQ(houses_key(filter_from_houses_key(key).value()), key);
  }
  // The key is canonical, so equal filters get equal keys: 17, 3, 3 is sorted and loses its
  // duplicate to become k3+17, and the negative number in the second half is dropped, leaving a4.
  EXPECT_EQ(houses_key(filter_from_houses_key("k17+3+3|a-1+4").value()), "k3+17|a4");
  // Refused are an empty second half, an empty number, a missing letter, a missing bar and a
  // number that is none. A bare "k" is accepted above and stays distinct from "*".
  for (const auto* text : {"k3|", "k+3|*", "3|*", "*", "kx|*"})
    EXPECT_FALSE(filter_from_houses_key(text)) << text;
}

TEST(StatScope, ReadsBackFromItsKey) {
  for (const auto* key : {"city", "core", "compset", "a12"})
    EXPECT_EQ(scope_key(parse_scope_key(key).value()), key);
  // 4294967296 is 2^32, one more than 32 unsigned bits can hold, so it has to be refused rather
  // than wrapped to 0. The letter case counts as well.
  for (const auto* text : {"a0", "a", "A12", "a4294967296", ""})
    EXPECT_FALSE(parse_scope_key(text)) << text;
}

TEST(ReadNeeds, MergeIntoTheFurthestWalk) {
  const Date night = "2026-03-14"_date;
  const auto need = [&](int day, std::optional<PartialWalk> walk) {
    return ReadNeed{.night = night + day, .walk = walk};
  };
  const ReadNeed hotels_only{.night = night, .houses = make_filter({{204}}, {})};
  // Needs for the same night and houses merge, in the order in which each pair first appeared. For
  // the next night the larger of each limit wins, 20 from one walk and 500 cents from the other.
  // For the first night a need without a walk outweighs the partial one, and hotels_only stays
  // apart because its houses differ.
  const std::vector needs = {need(1, PartialWalk{10, 500_ct}), need(0, PartialWalk{1, 1_ct}),
                             hotels_only, need(1, PartialWalk{20, 300_ct}), need(0, {})};
  EXPECT_EQ(merge_read_needs(needs),
            (std::vector{need(1, PartialWalk{20, 500_ct}), need(0, {}), hotels_only}));
}

TEST(Standing, HasEveryMemberWrittenAndFewRequired) {
  // The input holds an unknown member, "new", which is ignored, and leaves out members that the
  // output then shows with their defaults: null for the optional ones, true for "complete" and
  // "certain".
  const auto read = must(json::from_text<Standing>(
      R"({"rank":1,"of_n":2,"reference":"Mitte","new":[1],"market":{"n":3,"sold_out_ratio":1}})"));
  EXPECT_EQ(
      json::to_text(read),
      R"({"reference":"Mitte","rank":1,"of_n":2,"goal":null,"goal_label":null,"limit":null,"ladder":null,)"
      R"("market":{"n":3,"complete":true,"cheapest":null,"p25":null,"median":null,"p75":null,"max":null,)"
      R"("sold_out_ratio":1.0},"certain":true,"scope":null})");
  // The three texts fail for a missing of_n, a rank written as 2.0 instead of an integer, and a
  // market without its sold_out_ratio.
  for (const auto* text :
       {R"({"reference":"","rank":1})", R"({"reference":"","rank":2.0,"of_n":1})",
        R"({"reference":"","rank":1,"of_n":1,"market":{"n":1}})"}) {
    EXPECT_FALSE(json::from_text<Standing>(text)) << text;
  }
}

TEST(Observation, BecomesThePriceOfOneNight) {
  // The total covers the whole stay, so it is divided by los: 10001 cents over two nights are
  // 5000.5, rounded up to 5001, and 120 euros before the discount become 60.
  Observation seen{.los = 2,
                   .occupancy = 3,
                   .source_room_type = "13",
                   .price_total = 10001_ct,
                   .price_before_discount = 120_eur};
  const Rate rate = market_rate_of(seen).value();
  EXPECT_EQ(rate.price, 5001_ct);
  EXPECT_EQ(rate.price_before, 60_eur);
  EXPECT_EQ(rate.room_class, RoomClass::kTriple);
  EXPECT_EQ(rate.offer, RoomClass::kFamily);

  // A former price equal to the current one is no discount, so the rate carries none.
  seen.price_before_discount = seen.price_total;
  EXPECT_FALSE(market_rate_of(seen)->price_before);
  // No rate comes from an occupancy of four or from a price of zero; callers have to expect an
  // empty result.
  EXPECT_FALSE(market_rate_of({.occupancy = 4, .price_total = 80_eur}));
  EXPECT_FALSE(market_rate_of({.price_total = 0_eur}));
}

TEST(ReadResult, CarriesTheOfferDetailsAndToleratesForeignOnes) {
  const ReadResult read{.observations = {{.raw = {RoomClass::kTwin, 2, true, 204, "adler"}}}};
  const auto text = json::to_text(read);
  EXPECT_EQ(must(json::from_text<ReadResult>(text)), read);
  EXPECT_THAT(text, testing::EndsWith(R"("read_at":null,"held":false})"));

  // Details of the wrong shape must not make the whole read fail. An array yields the defaults,
  // and a member of the wrong type is dropped by itself, so rooms_left survives next to the
  // unusable offer.
  EXPECT_EQ(must(json::from_text<OfferDetails>("[1]")), OfferDetails{});
  EXPECT_EQ(must(json::from_text<OfferDetails>(R"({"offer":7,"rooms_left":3})")),
            OfferDetails{.rooms_left = 3});
}

}  // namespace
}  // namespace belvora::model
