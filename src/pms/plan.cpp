/*
 * Works out from the store which prices a transfer would send. plan_changes loads the
 * recommendations, hand prices and links once, then lets one HousePlanner per connected hotel add
 * its class and unit changes to a shared Plan. A change's verdict alone decides whether it lands
 * in `changes` or in `blocked`. The judge functions are public because ready_to_send applies them
 * again just before sending.
 */
#include "pms/plan.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "pms/accounts.h"
#include "pms/category.h"
#include "pms/logins.h"
#include "store/queries/pass.h"
#include "store/queries/results.h"
#include "store/store.h"

namespace belvora::pms {
namespace {

using config::HotelConfig;
using config::UnitConfig;
using model::Recommendation;

// Both ends are allowed: exactly 10 € and exactly 2000 € still pass. judge_change starts with the
// same check, so these bounds hold for a rule's price even with the band and the largest step
// switched off.
constexpr Cents kLowestPlausible = 10_eur;
constexpr Cents kHighestPlausible = 2000_eur;

/// Plans the changes of one connected hotel.
class HousePlanner {
 public:
  // targets_ keeps pointers into `all`, so that vector must outlive the planner and stay
  // unchanged. `plan` needs its `from` and `to` beforehand, since they filter the nights here.
  HousePlanner(const HotelConfig& hotel, const std::vector<Recommendation>& all, Plan& plan)
      : hotel_(hotel), key_(hotel.key()), plan_(plan) {
    // A night that neither the rule nor a hand priced keeps whatever the hotel system holds: its
    // recommendation only repeats the current price, which may be stale by now.
    for (const Recommendation& target : all) {
      if (target.property_key == key_ && config::is_priced(target.room_class) &&
          target.basis != model::PriceBasis::kUnpriced && target.stay_date >= plan.from &&
          target.stay_date <= plan.to) {
        targets_.push_back(&target);
      }
    }
  }

  void plan_classes(const config::PmsConfig& limits) {
    for (const Recommendation* target : targets_) {
      // A class that the hotel does not offer leaves no trace, not even a blocked change.
      if (!hotel_.offers_class(target->room_class)) continue;
      Change change = change_for(*target);
      change.reference = target->current_price;
      change.by_hand = target->basis == model::PriceBasis::kHand;
      if (change.by_hand) {
        change.original = target->rule_price;
        change.blocked = judge_hand_price(change.to);
      } else {
        change.blocked =
            judge_change(change.to, change.reference, change.room_class, hotel_, limits);
      }
      add(std::move(change));
    }
  }

  // The loop runs over targets_, so a hand price for a unit has no effect on a night whose base
  // class has no priced target.
  void plan_units(const link::Link* link, const model::HandPrices& hand_prices) {
    std::set<std::string> categories;
    for (const UnitConfig& unit : hotel_.units) {
      const std::string category = unit_category(unit, link);
      if (category.empty() || unit.count <= 0) continue;
      // The first unit with a category owns it. Later ones still get changes, but blocked, so that
      // two units never compete for one category's price. Units without rooms were skipped above
      // and claim nothing.
      const bool taken = !categories.insert(category_key(category)).second;

      for (const Recommendation* base : targets_) {
        if (base->room_class != unit.base || base->target_price <= 0_ct) continue;
        Change change = change_for(*base);
        change.unit = {unit.id, unit.name, category, unit.guests};
        change.to = unit.price_from_base(base->target_price).price;
        const auto hand = hand_prices.find({key_, change.date.text(), unit.id});
        change.by_hand = hand != hand_prices.end();
        // With a derived price of 120 € and a hand price of 140 €, `to` becomes 140 € and
        // `original` keeps the 120 €.
        if (change.by_hand) change.original = std::exchange(change.to, hand->second);
        change.blocked = taken ? Verdict::kCategoryTaken : judge_hand_price(change.to);
        add(std::move(change));
      }
    }
  }

 private:
  [[nodiscard]] Change change_for(const Recommendation& target) const {
    return {.property_key = key_,
            .property_name = hotel_.name,
            .date = target.stay_date,
            .room_class = target.room_class,
            .to = target.target_price};
  }

  void add(Change change) {
    (change.blocked ? plan_.blocked : plan_.changes).push_back(std::move(change));
  }

  const HotelConfig& hotel_;
  std::string key_;
  Plan& plan_;
  std::vector<const Recommendation*> targets_;
};

void sort_changes(std::vector<Change>& changes) {
  std::ranges::sort(changes, {}, [](const Change& change) {
    using Text = std::string_view;
    // False sorts before true, which puts classes before units. Class texts sort alphabetically,
    // so "dz" precedes "ez". The key comes last to give houses of the same name a fixed order.
    return std::tuple(change.date, Text(change.property_name), change.unit.has_value(),
                      change.class_text(), change.unit ? Text(change.unit->id) : Text(),
                      Text(change.property_key));
  });
}

}  // namespace

Result<Plan> plan_changes(store::Store& store, const config::Config& config,
                          const util::Clock& clock) {
  const auto targets = BV_TRY(store.with_reader(store::queries::current_recommendations),
                              "reading the current recommendations");
  const auto hand_prices =
      BV_TRY(store.with_reader(store::queries::load_hand_prices), "reading the prices set by hand");
  const auto links = load_links(store);

  Plan plan{.generated_at = clock.now(), .from = clock.today()};
  // Today counts as the first night: a horizon of 30 days from 1 June ends on 30 June.
  plan.to = plan.from + config.market.horizon_days - 1;
  for (const HotelConfig* hotel : config.active_hotels()) {
    const link::Link* link = link::find_link(links, hotel->key());
    // A stored link decides alone: if it is not ok, the hotel counts as unconnected even when it
    // has a login. Without a link, a login is enough.
    if (link ? !link->ok : !login_for_hotel(config.hotels, *hotel)) {
      plan.unconnected.push_back(hotel->name);
      continue;
    }
    HousePlanner planner(*hotel, targets, plan);
    planner.plan_classes(config.pms);
    planner.plan_units(link, hand_prices);
  }
  sort_changes(plan.changes);
  sort_changes(plan.blocked);
  return plan;
}

std::optional<Verdict> judge_hand_price(Cents price) {
  if (price < kLowestPlausible || price > kHighestPlausible) return Verdict::kImpossible;
  return std::nullopt;
}

// The order of the checks fixes the verdict: a price that breaks several rules reports the first
// one, from implausible over band to step.
std::optional<Verdict> judge_change(Cents price, std::optional<Cents> current, RoomClass room_class,
                                    const HotelConfig& hotel, const config::PmsConfig& limits) {
  if (const auto verdict = judge_hand_price(price)) return verdict;
  if (limits.respect_band && hotel.band_enforced) {
    const Cents ceiling = hotel.ceiling_of(room_class);
    // A ceiling of zero means that there is none; the floor applies regardless.
    if (price < hotel.floor_of(room_class) || (ceiling > 0_ct && price > ceiling)) {
      return Verdict::kOutsideBand;
    }
  }
  // An empty `current` is not greater than zero, so the step check is skipped and nothing is
  // divided by zero. With a ratio of 0.25 and a current price of 100 €, 125 € passes and 126 € is
  // blocked. A ratio of 0 turns the check off.
  if (limits.max_change_ratio > 0 && current > 0_ct &&
      abs(price - *current).as_double() / current->as_double() > limits.max_change_ratio) {
    return Verdict::kTooBig;
  }
  return std::nullopt;
}

// A usable link with rooms is final: a unit that it lacks, or that has no category there, gets an
// empty string and does not fall back to the settings.
std::string unit_category(const UnitConfig& unit, const link::Link* link) {
  if (!link || !link->ok || link->rooms.empty()) return category_key(unit.pms_category);
  // From the back, since the classes stand first and a unit may be called like one of them.
  const auto room = std::find_if(link->rooms.rbegin(), link->rooms.rend(),
                                 [&](const link::RoomLink& r) { return r.room == unit.id; });
  return room == link->rooms.rend() || room->categories.empty() ? "" : room->categories.front();
}

}  // namespace belvora::pms
