#pragma once

#include <string>

#include "config/config.h"

namespace belvora::config {

/// Brings every value into its range, tidies texts and lists, gives every house and unit an id of
/// its own and picks the primary house. All settings pass it before they are used. It changes
/// nothing but `config`, and never adds, removes or reorders houses.
void settle_config(Config& config);

/// Takes the white space off the end of a rule and cuts it to the length a rule may have.
void cap_text(std::string& rule);

}  // namespace belvora::config
