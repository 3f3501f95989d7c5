#pragma once

#include <optional>

/// The distributions of revenue management. Arguments are finite.
namespace belvora::engine::rule::functions {

/// The chance that a normal value is at most `x`, good to about 1.5e-7.
double normal_cdf(double x, double mean, double sd);

/// The chance that a Poisson count is at most `k`; none for a negative mean.
std::optional<double> poisson_cdf(double lambda, double k);
/// The chance that it is at least `k`.
std::optional<double> poisson_tail(double lambda, double k);

/// Littlewood's rule: how many rooms to keep for the `lambda` late guests who are expected to pay
/// `high`, rather than sell them now at `low`. At most 100,000.
double littlewood(double lambda, double low, double high);

}  // namespace belvora::engine::rule::functions
