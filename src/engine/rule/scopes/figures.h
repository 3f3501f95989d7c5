#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/rule/scopes/coverage.h"
#include "util/cents.h"

namespace belvora::engine::rule::scopes {

/// Ascending prices. Every figure is in whole cents, and none when there are too few prices for it.
class SortedPrices {
 public:
  SortedPrices() = default;
  explicit SortedPrices(std::vector<Cents> ascending)
      : prices_(std::move(ascending)), size_(std::ssize(prices_)) {}
  /// `count` times the same price, at least once. It takes no memory for them.
  static SortedPrices repeated(Cents price, std::int64_t count);

  [[nodiscard]] std::int64_t size() const { return size_; }
  /// Of `repeated` prices, only one.
  [[nodiscard]] const std::vector<Cents>& values() const { return prices_; }

  /// The cheapest is the first.
  [[nodiscard]] std::optional<Cents> nth(std::int64_t place) const;
  [[nodiscard]] std::optional<Cents> cheapest() const { return nth(1); }
  [[nodiscard]] std::optional<Cents> dearest() const { return nth(size_); }
  [[nodiscard]] std::optional<Cents> quantile(double q) const;
  [[nodiscard]] std::optional<Cents> median() const { return quantile(0.5); }
  [[nodiscard]] std::optional<Cents> mean() const;
  /// Of a sample.
  [[nodiscard]] std::optional<Cents> stdev() const;
  [[nodiscard]] std::int64_t count_below(Cents price) const;
  /// The place that `price` would take; equal prices do not push it down.
  [[nodiscard]] std::int64_t rank_of(Cents price) const { return count_below(price) + 1; }

 private:
  std::vector<Cents> prices_;
  std::int64_t size_ = 0;
};

/// One market on one night, for one room class.
struct ScopeFigures {
  /// Of the comparable houses whose price is plausible.
  SortedPrices comparable;
  ReadCoverage comparable_coverage;
  /// Of every house that shows a price.
  SortedPrices every;
  ReadCoverage every_coverage;
  std::int64_t sold_out = 0;

  /// Whether any house shows a price or is sold out.
  [[nodiscard]] bool exists() const { return every.size() > 0 || sold_out > 0; }
  [[nodiscard]] std::optional<double> sold_out_share() const;
};

/// What a question needs of the reads to have a certain answer.
struct Demand {
  enum class Kind : std::uint8_t { kCount, kNthPrice, kEveryHouse, kBelowPrice };

  Kind kind;
  std::int64_t place = 1;
  Cents price;

  /// All comparable houses.
  static Demand count() { return {.kind = Kind::kCount}; }
  /// The comparable houses up to that place, which is at least 1.
  static Demand nth_price(std::int64_t place) { return {.kind = Kind::kNthPrice, .place = place}; }
  static Demand every_house() { return {.kind = Kind::kEveryHouse}; }
  /// Every house that asks less.
  static Demand below(Cents price) { return {.kind = Kind::kBelowPrice, .price = price}; }

  [[nodiscard]] bool is_about_comparable() const {
    return kind == Kind::kCount || kind == Kind::kNthPrice;
  }
  [[nodiscard]] bool is_covered_by(const ScopeFigures& figures) const;
  /// How far to read when it is not; none for the whole list.
  [[nodiscard]] std::optional<model::PartialWalk> walk_after(const ScopeFigures& figures) const;

 private:
  /// The price beyond which the list does not matter, when there is one.
  [[nodiscard]] std::optional<Cents> price_asked(const ScopeFigures& figures) const;
};

}  // namespace belvora::engine::rule::scopes
