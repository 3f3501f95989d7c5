/*
 * Gives rules mathematical functions for single values and for groups of rows. The scalar ones are
 * plain calculations handed to `scalar`. For an aggregate, SQLite feeds the rows to a `Group`,
 * which collects the numbers and at the end passes them to one of the `Summary` functions. These
 * may reorder or shorten the collected values, which are not needed afterwards.
 */
#include <algorithm>
#include <numeric>

#include "engine/rule/functions/probability.h"
#include "engine/rule/functions/scalar.h"

namespace belvora::engine::rule::functions {
namespace {

/// The step into which the first value falls, by the thresholds after it.
std::optional<std::int64_t> bucket(Numbers values) {
  // `bucket(50, 10, 40, 90)` is 3: one plus the two thresholds reached. A threshold equal to the
  // value counts as reached, a null one is skipped, and their order does not matter.
  if (values.empty() || !values.front()) return std::nullopt;
  return 1 + std::ranges::count_if(values.subspan(1), [&](std::optional<double> threshold) {
           return threshold && threshold <= values.front();
         });
}

double lerp(double x, double x0, double y0, double x1, double y1) {
  // Two points at the same x have no slope to follow, and the division below would fail. Otherwise
  // x may lie outside them, where the nearer end's y holds, and `x0` may be the larger: `lerp(15,
  // 10, 100, 20, 200)` is 150.
  if (std::abs(x1 - x0) < 1e-12) return y0;
  return y0 + (y1 - y0) * std::clamp((x - x0) / (x1 - x0), 0.0, 1.0);
}

/// The numbers of a group; never empty.
using Values = std::vector<double>;
using Summary = std::optional<double> (*)(Values& values, double percent);

double mean_of(std::span<const double> values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

/// Puts the value that sorting would put at `place` there, the smaller ones before it and the
/// larger ones behind. Unlike sorting, this takes less time than collecting the values did.
double select(Values& values, std::size_t place) {
  // `place` counts from 0 and must be less than the number of values.
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(place);
  std::ranges::nth_element(values, at);
  return *at;
}

std::optional<double> median(Values& values, double) {
  // For 1, 3, 5, 10 the places are 2 and 1, so the median is (3 + 5) / 2 = 4. The unnamed percent
  // is there to fit `Summary`.
  const double upper = select(values, values.size() / 2);
  return values.size() % 2 == 1 ? upper : (select(values, values.size() / 2 - 1) + upper) / 2;
}

std::optional<double> percentile(Values& values, double percent) {
  // The place may fall between two values: for 10, 20, 30, 40, 50 at 90 percent it is 3.6, which
  // gives 40 + 0.6 * 10 = 46.
  const double place = static_cast<double>(values.size() - 1) * std::clamp(percent / 100, 0.0, 1.0);
  const double below = select(values, static_cast<std::size_t>(place));
  const double above = select(values, static_cast<std::size_t>(std::ceil(place)));
  return below + (place - std::floor(place)) * (above - below);
}

std::optional<double> stdev(Values& values, double) {
  // The sum of squares is divided by one less than the count, which for a single value would be 0.
  if (values.size() < 2) return std::nullopt;
  const double mean = mean_of(values);
  double squares = 0;
  for (const double value : values) squares += (value - mean) * (value - mean);
  return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

std::optional<double> trimmed_mean(Values& values, double percent) {
  // The percentage goes off at both ends: 20 values at 10 percent lose 2 below and 2 above. At
  // most 49 percent, rounded down, leaves at least one value for the mean.
  const auto cut = static_cast<std::size_t>(static_cast<double>(values.size()) *
                                            std::clamp(percent, 0.0, 49.0) / 100);
  // Moves the largest values to the end, where `resize` drops them; the second `select` then
  // gathers the smallest in front, where `subspan` skips them.
  select(values, values.size() - cut - 1);
  values.resize(values.size() - cut);
  select(values, cut);
  return mean_of(std::span(values).subspan(cut));
}

/// Collects the rows' first arguments. Of their second ones, the last that is a number counts.
class Group final : public sqlite::Aggregate {
 public:
  Group(Summary summary, double percent) : summary_(summary), percent_(percent) {}

  void step(const sqlite::Call& row) override {
    if (const auto value = Argument<double>::read(row.argument(0))) values_.push_back(*value);
    percent_ = Argument<double>::read(row.argument(1)).value_or(percent_);
  }
  void finish(const sqlite::Call& call) override {
    // A group without a number sets no result, which SQLite takes as null. This also keeps the
    // summaries from dividing by a count of 0.
    if (!values_.empty()) answer(call, summary_(values_, percent_));
  }

 private:
  Summary summary_;
  double percent_;
  Values values_;
};

/// With `usual_percent` it takes a second argument.
Function aggregate(std::string_view name, Summary summary,
                   std::optional<double> usual_percent = std::nullopt) {
  // The usual percent does not make the second argument optional; it applies as long as no row has
  // brought a number there. The lambda makes a new `Group` at each call, so groups share no
  // values.
  return {.name = name, .arguments = usual_percent ? 2 : 1, .aggregate = [=] {
            return std::make_unique<Group>(summary, usual_percent.value_or(0));
          }};
}

}  // namespace

std::vector<Function> math_functions() {
  return {
      scalar("sqrt", [](double x) { return std::sqrt(x); }),
      scalar("exp", [](double x) { return std::exp(x); }),
      scalar("ln", [](double x) { return std::log(x); }),
      scalar("log10", [](double x) { return std::log10(x); }),
      scalar("floor", [](double x) { return std::floor(x); }),
      scalar("ceil", [](double x) { return std::ceil(x); }),
      scalar("trunc", [](double x) { return std::trunc(x); }),
      scalar("sign", [](double x) { return x == 0 ? 0.0 : std::copysign(1.0, x); }),
      scalar("power", [](double x, double y) { return std::pow(x, y); }),
      scalar("poisson_cdf", poisson_cdf),
      scalar("poisson_tail", poisson_tail),
      scalar("normal_cdf", normal_cdf),
      scalar("logistic", [](double x) { return 1 / (1 + std::exp(-x)); }),
      scalar("littlewood", littlewood),
      scalar("bucket", bucket),
      scalar("lerp", lerp),
      aggregate("median", median),
      aggregate("percentile", percentile, 50),
      aggregate("stdev", stdev),
      aggregate("trimmed_mean", trimmed_mean, 10),
  };
}

}  // namespace belvora::engine::rule::functions
