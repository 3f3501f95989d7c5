/*
 * Drives a browser through the booking site and turns what the page script returns into town areas
 * and batches of observations. `open_lanes` starts the browser on first need and adds tabs that
 * have reached the search page; `areas` opens a lane itself, while `read` expects its lane to be
 * open already. Each script call gets its input in an `Order`, and a lane's count of unanswered
 * calls is carried from one batch to the next.
 */
#include "site/reader.h"

#include <map>
#include <utility>

#include <fmt/ranges.h>

#include "browser/launcher.h"
#include "json/value.h"
#include "logging/log.h"
#include "runtime/blocking.h"
#include "site/answers.h"
#include "site/scripts.embedded.h"
#include "util/encoding.h"

namespace belvora::site {
namespace {

namespace cdp = browser::cdp;
using Parameters = std::map<std::string, std::string>;

constexpr std::uint32_t kMostUnanswered = 3;
/// The script limits each call itself. This only bounds the wait for a page that has frozen.
constexpr std::int64_t kPatiencesPerSearch = 4;
constexpr auto kParking = std::chrono::seconds(2);

/// The argument of the script's functions.
struct Order {
  std::string dest;
  std::chrono::milliseconds timeout_ms{};
  std::vector<Parameters> searches;
  std::vector<std::string_view> offer_keys;
  std::uint32_t pages = 0;
  std::uint32_t unanswered = 0;
  std::uint32_t most_unanswered = kMostUnanswered;

  static constexpr auto fields() {
    using json::field;
    return json::record(
        "Order", field("dest", &Order::dest), field("timeout_ms", &Order::timeout_ms),
        field("searches", &Order::searches), field("offer_keys", &Order::offer_keys),
        field("pages", &Order::pages), field("unanswered", &Order::unanswered),
        field("most_unanswered", &Order::most_unanswered));
  }
};

// A filter that is not set leaves its key out, whereas one that is set but empty gives the key
// with an empty text.
Parameters parameters_of(const Search& search, const Destination& destination) {
  Parameters query{{"dest", destination.id},
                   {"night", search.night.text()},
                   {"guests", std::to_string(search.guests)},
                   {"currency", destination.currency}};
  if (const auto& kinds = search.houses.kinds)
    query["kinds"] = fmt::to_string(fmt::join(*kinds, ","));
  if (const auto& areas = search.houses.areas)
    query["areas"] = fmt::to_string(fmt::join(*areas, ","));
  return query;
}

// Sends the script's source along with each call, wrapped in a function so that its declarations
// do not stay in the page and clash with those of the next call. `order` goes in as JSON, which
// JavaScript reads as an object literal.
Task<Result<std::string>> run_script(const cdp::Tab& tab, std::string_view function,
                                     const Order& order, runtime::Duration limit) {
  auto script = fmt::format("(() => {{\n{}\nreturn {}({});\n}})()", scripts::kCallsJs, function,
                            json::to_text(order));
  auto answer = BV_CO_TRY(co_await cdp::evaluate(tab, std::move(script), limit));
  if (!answer.is_string()) co_return fail("the page script gave no text");
  co_return std::move(answer.get_ref<std::string&>());
}

Task<Result<>> enter_search_page(const cdp::Tab& tab, const Reader::Setup& setup) {
  // Comes before the navigation, so that the first page load already goes without images.
  BV_CO_TRY(co_await cdp::block_images(tab, setup.patience));
  auto url = setup.base_url + "/search?dest=" + util::percent_encode(setup.destination.id);
  const auto loaded = co_await cdp::navigate(tab, std::move(url), setup.patience);
  // A challenge comes with an error status, so it is looked for even after a failed load.
  const auto page =
      co_await cdp::evaluate(tab, "document.documentElement.dataset.page", setup.patience);
  if (page && *page == "challenge") {
    co_return fail(Error("the site refused: it asks for a human", kRefusedCode));
  }
  // A failed load is reported ahead of a failed `page`, which may merely follow from it.
  BV_CO_TRY(loaded);
  if (BV_CO_TRY(page) != "search") co_return fail("the site shows another page");
  co_return Result<>();
}

}  // namespace

Reader::Reader(browser::Launcher& launcher, Setup setup)
    : launcher_(launcher), setup_(std::move(setup)) {}

Task<Result<std::vector<model::TownArea>>> Reader::areas() {
  BV_CO_TRY(co_await open_lanes(1));
  const Order order{.dest = setup_.destination.id, .timeout_ms = setup_.patience};
  // Waits twice as long as the script is told to, so that the script's own timeout has room to
  // come first.
  const auto answer =
      BV_CO_TRY(co_await run_script(lanes_.front().tab, "readAreas", order, 2 * setup_.patience));
  co_return parse_areas(answer, setup_.destination);
}

// Lanes that are open already count towards `count`, and a smaller `count` closes none. After a
// failure the lanes opened so far stay, so a later call goes on from there.
Task<Result<>> Reader::open_lanes(std::size_t count) {
  if (!browser_) BV_CO_TRY(co_await start_browser());
  while (lanes_.size() < count) {
    auto lane = BV_CO_TRY(co_await open_lane(), "opening the search page");
    lanes_.push_back(std::move(lane));
  }
  co_return Result<>();
}

Task<Result<Batch>> Reader::read(std::size_t lane, std::span<const Search> searches,
                                 std::uint32_t pages) {
  // `at` throws for a lane that was never opened; the plain indexing further down relies on that.
  Order order{.timeout_ms = setup_.patience,
              .offer_keys = offer_keys(),
              .pages = pages,
              .unanswered = lanes_.at(lane).unanswered};
  for (const Search& search : searches) {
    order.searches.push_back(parameters_of(search, setup_.destination));
  }
  // Grows with the batch: 5 searches at a patience of 10 seconds may take 10 * 4 * 5 = 200
  // seconds.
  const auto limit = setup_.patience * kPatiencesPerSearch * std::ssize(searches);
  const auto answer = BV_CO_TRY(co_await run_script(lanes_[lane].tab, "readBatch", order, limit),
                                "running a batch of searches");
  auto batch =
      co_await runtime::blocking([&] { return parse_batch(answer, searches, setup_.destination); });
  // A batch that failed to run or to parse leaves the lane's count as it was.
  if (batch) lanes_[lane].unanswered = batch->unanswered;
  co_return batch;
}

// The exchanges leave the members empty, so a later `open_lanes` would start a new browser. A tab
// that fails to park is passed over, since the browser is closed next anyway.
Task<> Reader::close() {
  for (const Lane& lane : std::exchange(lanes_, {})) {
    std::ignore = co_await cdp::navigate(lane.tab, "about:blank", kParking);
  }
  if (auto browser = std::exchange(browser_, std::nullopt)) {
    co_await cdp::close_browser(*std::move(browser));
  }
}

Task<Result<>> Reader::start_browser() {
  const auto choice = co_await launcher_.choose(setup_.settings, {.purpose = "market"});
  if (!choice) co_return fail("no browser is installed to read the market with");
  BV_DEBUG("starting the market browser", {"browser", logging::Display{choice->describe()}});
  auto browser = BV_CO_TRY(co_await launcher_.launch(*choice), "starting the market browser");
  browser_.emplace(std::move(browser));
  co_return Result<>();
}

// A tab joins `lanes_` only after this has succeeded; one that cannot enter the search page is
// closed here and its error handed on.
Task<Result<Reader::Lane>> Reader::open_lane() {
  auto tab = BV_CO_TRY(lanes_.empty() ? co_await cdp::open_first_tab(*browser_)
                                      : co_await cdp::open_tab(*browser_));
  if (auto entered = co_await enter_search_page(tab, setup_); !entered) {
    co_await cdp::close_tab(std::move(tab));
    co_return fail(std::move(entered).error());
  }
  co_return Lane{.tab = std::move(tab)};
}

}  // namespace belvora::site
