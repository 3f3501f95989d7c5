#pragma once

#include <vector>

#include "engine/rule/exec/runner.h"
#include "engine/rule/situation/table_writer.h"
#include "model/reads.h"

namespace belvora::engine::rule::situation {

/// Which houses each night's search must cover, and how far down its list, for the columns and
/// tables that the rule reads. What its market functions need shows only when it runs.
std::vector<model::ReadNeed> read_needs(const exec::RecordedReads& reads, const Context& context);

}  // namespace belvora::engine::rule::situation
