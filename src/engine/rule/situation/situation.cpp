/*
 * Builds the private database that a rule runs on. The nights, the market side and the calendar
 * are gathered first, since the table writers draw on them through one `Context`. The tables are
 * then created, filled and indexed in a single transaction, and the functions are registered. The
 * rule's reads are recorded last, when the tables and functions that it may name are in place.
 */
#include "engine/rule/situation/situation.h"

#include "engine/rule/exec/runner.h"
#include "engine/rule/functions/registry.h"
#include "engine/rule/price/nights.h"
#include "engine/rule/situation/needs.h"
#include "engine/rule/situation/table_writer.h"
#include "util/text.h"

namespace belvora::engine::rule::situation {
namespace {

// The underscore counts as part of a word, so `night` is not found in `house_night`. A position
// past the end is no word character, so a match may end the text.
bool has_word(std::string_view text, std::string_view word) {
  const auto is_word_char = [&](std::size_t at) {
    return at < text.size() && (util::is_ascii_alnum(text[at]) || text[at] == '_');
  };
  for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    if ((at == 0 || !is_word_char(at - 1)) && !is_word_char(at + word.size())) return true;
  }
  return false;
}

Result<> lay_out(sqlite::Connection& db, std::string (TableSpec::*statements)() const) {
  std::string sql;
  for (const TableSpec& table : tables()) sql += (table.*statements)();
  BV_TRY(db.execute_batch(sql), "laying out the rule's database");
  return {};
}

Result<> fill(sqlite::Connection& db, const Context& context, Tables wanted) {
  // The leading space keeps the rule's last word apart from `night`. Only the rule is lowered, so
  // a table's name must be lower case to be found.
  const std::string named = util::ascii_lower(context.inputs.rule()) + " night hotel";
  BV_TRY(db.execute_batch("BEGIN"), "beginning the situation");
  BV_TRY(lay_out(db, &TableSpec::create_table));
  for (const TableSpec& table : tables()) {
    if (wanted == Tables::kAll || has_word(named, table.name)) BV_TRY(table.fill(db, context));
  }
  // Sorting a finished table once is faster than keeping its indexes in order row by row.
  BV_TRY(lay_out(db, &TableSpec::create_indexes));
  BV_TRY(db.execute_batch("COMMIT"), "finishing the situation");
  return {};
}

}  // namespace

Result<Situation> build(const SituationInputs& inputs, Tables tables) {
  const std::vector<NightToPrice> nights = price::nights_to_price(inputs);
  const auto market = std::make_shared<scopes::MarketSide>(inputs, nights);
  const auto calendar = std::make_shared<const Calendar>(inputs.calendar);
  // The context borrows all four and serves only within this call. The functions get the shared
  // pointers instead, as they go on answering after it.
  const Context context{inputs, nights, *market, *calendar};

  auto db = BV_TRY(exec::open_database());
  BV_TRY(fill(db, context, tables));
  BV_TRY(functions::register_all(db, {market, calendar}));
  auto needs = read_needs(exec::record_reads(db, inputs.rule(), inputs.time_limit), context);
  return Situation{std::move(db), market, std::move(needs)};
}

}  // namespace belvora::engine::rule::situation
