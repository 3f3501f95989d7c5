/*
 * Saves prices one page at a time and settles the fate of each by the page that comes back.
 * `write` keeps the prices from before, collects the fields that differ and posts them, posts new
 * fields again that did not take, and puts back those that show a wrong number. Only then is each
 * item judged, against the state before and the last page. Results gather over all pages, so
 * `outcome` is called once, after the last `write`, and moves them out.
 */
#include "pms/gastrix/price_writer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "logging/log.h"
#include "util/words.h"

namespace belvora::pms::gastrix {
namespace {

using Rows = std::vector<const RateRow*>;

std::optional<Cents> shown(const Window& page, const Set& field) {
  return price_at(page, field.rate_id, field.night);
}

/// The fields that show neither the price that was sent nor what they showed before.
std::vector<Set> mislanded_fields(const Window& before, const Window& page,
                                  const std::vector<Set>& sets) {
  std::vector<Set> mislanded;
  for (const Set& set : sets) {
    const auto now = shown(page, set);
    const auto former = shown(before, set);
    // A field that kept its former number just did not take the price and needs no restoring. With
    // 80 before and 95 sent, 95 and 80 both pass, but 9 or an empty field is mislanded.
    if (now == set.price || now == former) continue;
    BV_ERROR("a price landed as another number; putting the one before back", {"night", set.night},
             {"rate", set.rate_id}, {"sent", set.price}, {"now", now}, {"before", former});
    mislanded.push_back(set);
  }
  return mislanded;
}

/// The price that all of `rows` show for the night; none when they differ.
std::optional<Cents> common_price(const Window& view, const Rows& rows, Date night) {
  if (rows.empty()) return std::nullopt;
  const auto price_in = [&](const RateRow* row) { return price_at(view, *row->rate_id, night); };
  const auto first = price_in(rows.front());
  const bool same = std::ranges::all_of(rows, [&](auto* row) { return price_in(row) == first; });
  // Rows that all lack a price agree too, and the result is then none as well.
  return same ? first : std::nullopt;
}

/// The former price of the first of `fields`, if every one of them shows its former price again.
std::optional<Cents> restored_price(const Window& before, const Window& view,
                                    const std::vector<Set>& fields) {
  const auto is_restored = [&](const Set& field) {
    const auto former = shown(before, field);
    // A field that had no price before never counts as restored, even when it is empty again.
    return former && shown(view, field) == former;
  };
  if (fields.empty() || !std::ranges::all_of(fields, is_restored)) return std::nullopt;
  return shown(before, fields.front());
}

}  // namespace

Task<> PriceWriter::write(Window& page, const std::vector<NightPrice>& items) {
  // Taken before the first save, because `page` is replaced by each answer while the later steps
  // still compare with the old prices.
  const Window before = narrow_window(page, scope_);
  Save save;
  for (const NightPrice& item : items) {
    if (std::ranges::count(before.dates, item.night) > 0) add_to_save(before, item, save);
  }
  if (save.sets.empty()) co_return;

  auto saved = co_await site_.send_window(page.start(), save.sets, {});
  if (!saved) {
    // Without an answer `page` stays as it was, and every item that was to be changed counts as
    // failed.
    for (const auto& item : save.items) outcome_.failed.emplace_back(item, saved.error().chain());
    co_return;
  }
  page = *std::move(saved);
  // Each saved item has at least one field, as one whose rows all show its price is left out, so
  // this cannot go below zero. One item that changes three rows adds 2.
  outcome_.derived += save.sets.size() - save.items.size();

  // The second save comes before the check for wrong numbers, since its answer may show one too.
  co_await save_new_fields_again(before, page, save.sets);
  const auto mislanded = mislanded_fields(before, page, save.sets);
  co_await put_back(before, page, mislanded);

  const Window view = narrow_window(page, scope_);
  for (const NightPrice& item : save.items) judge(item, before, view, mislanded);
}

WriteOutcome PriceWriter::outcome() && {
  // The map and the set hold each missing class or category once, however many nights and pages
  // lacked it.
  for (const auto& [word, room_class] : missing_classes_) {
    outcome_.missing_classes.push_back(room_class);
  }
  outcome_.missing_categories.assign(missing_categories_.begin(), missing_categories_.end());
  return std::move(outcome_);
}

// Adding and judging both choose their rows here, so that an item is judged by the rows it was
// meant for.
Rows PriceWriter::rows_of(const Window& view, const NightPrice& item) const {
  auto rows = candidate_rows(view, item);
  if (!all_occupancies_ && !rows.empty()) rows.resize(1);
  return rows;
}

void PriceWriter::add_to_save(const Window& view, const NightPrice& item, Save& save) {
  const auto rows = rows_of(view, item);
  if (rows.empty()) {
    if (item.unit) {
      missing_categories_.insert(item.unit->category);
    } else {
      const auto room_class = config::priced_class(item.room_class);
      missing_classes_.emplace(util::word_of(room_class), room_class);
    }
    return;
  }
  // One row with a room class is enough to refuse a unit's price, and then none of the item's
  // fields are sent.
  if (item.unit && std::ranges::any_of(rows, [](auto* row) { return !!row->room_class; })) {
    outcome_.failed.emplace_back(item,
                                 "diese Kategorie verkauft ein Einzel-, Doppel- oder "
                                 "Dreibettzimmer; eine weitere Zimmerart braucht eine eigene "
                                 "Kategorie");
    return;
  }
  if (common_price(view, rows, item.night) == item.price) {
    ++outcome_.unchanged;
    return;
  }
  save.items.push_back(item);
  for (const RateRow* row : rows) {
    Set set{*row->rate_id, item.night, item.price};
    // Rows that already show the price are not sent again: with 95 wanted and rows at 95, 80 and
    // 80, two fields go into the save.
    if (shown(view, set) != set.price) save.sets.push_back(std::move(set));
  }
}

/// Gastrix can lose the first price that a field ever gets.
Task<> PriceWriter::save_new_fields_again(const Window& before, Window& page,
                                          const std::vector<Set>& sets) {
  std::vector<Set> lost = sets;
  // What remains had no price before the save and still does not show the one that was sent.
  std::erase_if(
      lost, [&](const Set& set) { return shown(before, set) || shown(page, set) == set.price; });
  if (lost.empty()) co_return;

  BV_INFO("fields saved for the first time are saved once more", {"window", page.start()},
          {"fields", lost.size()});
  if (auto saved = co_await site_.send_window(page.start(), lost, {})) {
    page = *std::move(saved);
  } else {
    // `page` still holds the answer to the first save, and the items are judged by that.
    BV_WARN("the second save of new fields failed", {"window", page.start()},
            {"error", saved.error()});
  }
}

Task<> PriceWriter::put_back(const Window& before, Window& page,
                             const std::vector<Set>& mislanded) {
  std::vector<Set> restores;
  for (const Set& field : mislanded) {
    // A field that was empty before has no number to send back; the loop at the end logs it if it
    // still shows one.
    if (const auto former = shown(before, field)) {
      restores.push_back({field.rate_id, field.night, *former});
    }
  }
  if (!restores.empty()) {
    if (auto saved = co_await site_.send_window(page.start(), restores, {})) {
      page = *std::move(saved);
    } else {
      BV_ERROR("a price could not be put back", {"window", page.start()}, {"error", saved.error()});
    }
  }
  // This looks at the last page received, also after a failed post, because an accepted post alone
  // does not prove that the old price is back.
  for (const Set& field : mislanded) {
    if (const auto now = shown(page, field); now != shown(before, field)) {
      BV_ERROR("a price could not be put back; the night needs a look in the hotel system",
               {"night", field.night}, {"rate", field.rate_id}, {"now", now});
    }
  }
}

void PriceWriter::judge(const NightPrice& item, const Window& before, const Window& view,
                        const std::vector<Set>& mislanded) {
  const auto rows = rows_of(view, item);
  const auto now = common_price(view, rows, item.night);
  // All rows of the item must show the price; a single one that differs makes it a failure.
  if (now == item.price) {
    outcome_.written.push_back(item);
    return;
  }

  // Narrowed to this item's night and rows. If none of its fields was mislanded, the list is
  // empty, `restored_price` gives none, and the message tells what the page shows now.
  std::vector<Set> own = mislanded;
  std::erase_if(own, [&](const Set& field) {
    const auto is_its_row = [&](const RateRow* row) { return row->rate_id == field.rate_id; };
    return field.night != item.night || std::ranges::none_of(rows, is_its_row);
  });
  const auto restored = restored_price(before, view, own);
  outcome_.failed.emplace_back(
      item,
      restored
          ? fmt::format("nicht übernommen - der vorige Preis {} steht wieder dort",
                        util::euro_text(*restored))
          : fmt::format("geschrieben, aber nachher steht dort {} - bitte im Hotelprogramm prüfen",
                        now ? util::euro_text(*now) : "nichts"));
}

}  // namespace belvora::pms::gastrix
