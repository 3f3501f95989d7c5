#include "engine/rule/functions/probability.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace belvora::engine::rule::functions {
namespace {

constexpr double kMaxExactMean = 1'000;
constexpr double kMaxCount = 100'000;

/// The distribution function of a Poisson count with a positive mean. Asked for ascending whole
/// counts, it sums each term once.
class PoissonCdf {
 public:
  explicit PoissonCdf(double lambda)
      : lambda_(lambda), log_term_(-lambda), sum_(std::exp(-lambda)) {}

  double at(double count) {
    if (lambda_ > kMaxExactMean || count > kMaxCount) {
      return normal_cdf(count + 0.5, lambda_, std::sqrt(lambda_));
    }
    // In log space, because the terms' powers and factorials overflow long before their quotient.
    while (summed_ < count) {
      log_term_ += std::log(lambda_) - std::log(++summed_);
      sum_ += std::exp(log_term_);
    }
    return std::min(sum_, 1.0);
  }

 private:
  double lambda_;
  double log_term_;
  double sum_;
  double summed_ = 0;
};

/// Abramowitz and Stegun, formula 7.1.26.
double approximate_erf(double z) {
  const double t = 1 / (1 + 0.3275911 * std::abs(z));
  const double polynomial =
      0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429)));
  const double y = 1 - t * polynomial * std::exp(-z * z);
  return z < 0 ? -y : y;
}

}  // namespace

double normal_cdf(double x, double mean, double sd) {
  if (sd <= 0) return x >= mean ? 1 : 0;
  return std::clamp((1 + approximate_erf((x - mean) / sd / std::numbers::sqrt2)) * 0.5, 0.0, 1.0);
}

std::optional<double> poisson_cdf(double lambda, double k) {
  if (lambda < 0) return std::nullopt;
  if (k < 0) return 0;
  return lambda == 0 ? 1 : PoissonCdf(lambda).at(std::floor(k));
}

std::optional<double> poisson_tail(double lambda, double k) {
  const auto fewer = poisson_cdf(lambda, std::ceil(k) - 1);
  if (!fewer) return std::nullopt;
  return 1 - *fewer;
}

double littlewood(double lambda, double low, double high) {
  if (low >= high || lambda <= 0 || low <= 0) return 0;
  PoissonCdf late_guests(lambda);
  double rooms = 0;
  while (rooms < kMaxCount && 1 - late_guests.at(rooms) >= low / high) ++rooms;
  return rooms;
}

}  // namespace belvora::engine::rule::functions
