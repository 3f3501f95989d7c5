#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "model/town_area.h"
#include "site/search.h"
#include "util/result.h"

/// What the page script hands back, and how far it is believed.
namespace belvora::site {

/// The `Error::code` of a refusal by the site.
inline constexpr int kRefusedCode = 403;

/// The keys of an offer, in the order in which the script is to list their values.
std::vector<std::string_view> offer_keys();

/// The script's answer to `searches`, with every read screened.
Result<Batch> parse_batch(std::string_view text, std::span<const Search> searches,
                          const Destination& destination);

Result<std::vector<model::TownArea>> parse_areas(std::string_view text,
                                                 const Destination& destination);

/// Leaves out, each with a warning, the observations that are not what `search` asked for or whose
/// price cannot be true. A read that listed something and has nothing left becomes a failed one:
/// it would pass for an empty market.
void screen_read(model::ReadResult& read, const Search& search, const Destination& destination);

}  // namespace belvora::site
